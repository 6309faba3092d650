#pragma once
// A forgiving HTML tokenizer for the page HTML and the page document: it never fails, whatever the
// input. Tag and attribute names come lower-case; text and attribute values come with their
// character references decoded. Comments, doctypes and processing instructions are dropped. The
// content of script, style, title and textarea elements comes as one raw token, undecoded, so that
// nothing inside them is ever taken for mark-up.

#include <QString>
#include <QStringView>

#include <vector>

namespace kit::text::html {

struct Attribute {
    QString name;
    QString value;
};

struct Token {
    enum class Kind { Text, RawText, StartTag, EndTag };
    Kind kind = Kind::Text;
    QString name;                   // tags: lower-case element name
    QString text;                   // Text: decoded; RawText: as written
    std::vector<Attribute> attributes;
    bool selfClosing = false;       // written as <x ... />

    bool hasAttribute(const QString& attributeName) const;
    // The value of the first attribute of that (lower-case) name, or an empty text.
    QString attribute(const QString& attributeName) const;
};

std::vector<Token> tokenize(QStringView html);

// Replaces character references (&amp; &nbsp; &#233; &#xE9; and the common named ones). A
// reference that is not known stays as written; an invalid code point becomes U+FFFD.
QString decodeEntities(QStringView text);

// Elements that never have content or an end tag.
bool isVoidElement(const QString& name);

} // namespace kit::text::html
