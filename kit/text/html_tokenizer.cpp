/*
 * Turns an HTML string into a flat list of text, raw-text, start-tag and end-tag tokens in one
 * left-to-right pass, with no tree and no error state. Reader keeps a position in the input and a
 * pending text buffer. Plain characters collect in that buffer and become one decoded Text token
 * only when a tag starts or the input ends, so a stray '<' joins the text around it. After a start
 * tag of a raw-text element, everything up to its end tag becomes one RawText token.
 * decodeEntities serves both text and attribute values, and looks named references up in a fixed
 * table.
 */
#include "kit/text/html_tokenizer.h"

#include <QHash>
#include <QStringList>

namespace kit::text::html {

namespace {

// Built once, on first use, and shared by every call. Keys are case-sensitive, so "AMP" is not
// found and stays as written.
const QHash<QString, char32_t>& namedEntities()
{
    static const QHash<QString, char32_t> table = {
        {QStringLiteral("amp"), U'&'},       {QStringLiteral("lt"), U'<'},
        {QStringLiteral("gt"), U'>'},        {QStringLiteral("quot"), U'"'},
        {QStringLiteral("apos"), U'\''},     {QStringLiteral("nbsp"), 0xa0},
        {QStringLiteral("copy"), 0xa9},      {QStringLiteral("reg"), 0xae},
        {QStringLiteral("trade"), 0x2122},   {QStringLiteral("euro"), 0x20ac},
        {QStringLiteral("pound"), 0xa3},     {QStringLiteral("yen"), 0xa5},
        {QStringLiteral("cent"), 0xa2},      {QStringLiteral("sect"), 0xa7},
        {QStringLiteral("deg"), 0xb0},       {QStringLiteral("plusmn"), 0xb1},
        {QStringLiteral("times"), 0xd7},     {QStringLiteral("divide"), 0xf7},
        {QStringLiteral("middot"), 0xb7},    {QStringLiteral("bull"), 0x2022},
        {QStringLiteral("hellip"), 0x2026},  {QStringLiteral("ndash"), 0x2013},
        {QStringLiteral("mdash"), 0x2014},   {QStringLiteral("lsquo"), 0x2018},
        {QStringLiteral("rsquo"), 0x2019},   {QStringLiteral("ldquo"), 0x201c},
        {QStringLiteral("rdquo"), 0x201d},   {QStringLiteral("laquo"), 0xab},
        {QStringLiteral("raquo"), 0xbb},     {QStringLiteral("lsaquo"), 0x2039},
        {QStringLiteral("rsaquo"), 0x203a},  {QStringLiteral("larr"), 0x2190},
        {QStringLiteral("rarr"), 0x2192},    {QStringLiteral("harr"), 0x2194},
        {QStringLiteral("ne"), 0x2260},      {QStringLiteral("le"), 0x2264},
        {QStringLiteral("ge"), 0x2265},      {QStringLiteral("sum"), 0x2211},
        {QStringLiteral("int"), 0x222b},     {QStringLiteral("part"), 0x2202},
        {QStringLiteral("infin"), 0x221e},   {QStringLiteral("radic"), 0x221a},
        {QStringLiteral("shy"), 0xad},       {QStringLiteral("zwj"), 0x200d},
        {QStringLiteral("zwnj"), 0x200c},    {QStringLiteral("lrm"), 0x200e},
        {QStringLiteral("rlm"), 0x200f},
    };
    return table;
}

bool isAsciiAlpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameEnd(QChar c)
{
    return isSpace(c) || c == u'/' || c == u'>';
}

// Zero, values past the Unicode maximum and surrogate code points all become U+FFFD. fromUcs4 then
// writes one UTF-16 unit, or a surrogate pair for a code point above U+FFFF.
void appendCodePoint(QString& out, char32_t cp)
{
    if (cp == 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        cp = 0xfffd;
    out += QString::fromUcs4(&cp, 1);
}

// The value of c as a digit of the given base, or -1.
int digitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Compared exactly, so the name must already be lower-case, as readMarkup makes it.
bool isRawTextElement(const QString& name)
{
    return name == u"script" || name == u"style" || name == u"title" || name == u"textarea";
}

// i_ only moves forward, and every branch of run's loop advances it, so the pass ends on any
// input. run() moves the tokens out, so each Reader serves one run.
class Reader {
public:
    explicit Reader(QStringView s) : s_(s) {}

    std::vector<Token> run()
    {
        while (i_ < s_.size()) {
            if (s_[i_] == u'<' && readMarkup())
                continue;
            readText();
        }
        flushText();
        return std::move(tokens_);
    }

private:
    // At a '<': consumes a tag, comment or declaration and answers true, or answers false when the
    // '<' is just a character.
    bool readMarkup()
    {
        // The search for "-->" starts after "<!--", so "<!-->" does not end the comment. An
        // unclosed comment swallows the rest of the input.
        if (s_.mid(i_).startsWith(u"<!--")) {
            const qsizetype end = s_.indexOf(u"-->", i_ + 4);
            i_ = end < 0 ? s_.size() : end + 3;
            return true;
        }
        // Doctypes and processing instructions end at the first '>', whatever quotes they hold.
        if (i_ + 1 < s_.size() && (s_[i_ + 1] == u'!' || s_[i_ + 1] == u'?')) {
            const qsizetype end = s_.indexOf(u'>', i_);
            i_ = end < 0 ? s_.size() : end + 1;
            return true;
        }
        const bool closing = i_ + 1 < s_.size() && s_[i_ + 1] == u'/';
        const qsizetype nameStart = i_ + (closing ? 2 : 1);
        // A '<' not followed by a letter (or "</" not followed by one) is ordinary text, e.g. "a <
        // b" or "<3"; readText then consumes it.
        if (nameStart >= s_.size() || !isAsciiAlpha(s_[nameStart]))
            return false;
        // Text gathered so far is emitted before the tag, so tokens keep document order.
        flushText();
        i_ = nameStart;
        Token tag;
        tag.kind = closing ? Token::Kind::EndTag : Token::Kind::StartTag;
        while (i_ < s_.size() && !isNameEnd(s_[i_]))
            ++i_;
        // The name runs to white space, '/' or '>'. So "<br/>" gives "br" and leaves "/>" for
        // readAttributes to mark the tag self-closing.
        tag.name = s_.mid(nameStart, i_ - nameStart).toString().toLower();
        readAttributes(tag);
        // End-tag attributes are read only to step over them.
        if (closing)
            tag.attributes.clear();
        tokens_.push_back(tag);
        // Only a start tag that is not self-closing switches to raw text; after "<script/>",
        // normal tokenizing goes on.
        if (!closing && !tag.selfClosing && isRawTextElement(tag.name))
            readRawText(tag.name);
        return true;
    }

    // Leaves i_ just past the tag's '>' or at the end of input. A '/' not directly before '>' is
    // skipped, and an attribute written without '=' gets an empty value. Duplicate attributes are
    // all kept, and Token::attribute answers the first.
    void readAttributes(Token& tag)
    {
        while (i_ < s_.size()) {
            while (i_ < s_.size() && isSpace(s_[i_]))
                ++i_;
            if (i_ >= s_.size())
                return;
            if (s_[i_] == u'>') {
                ++i_;
                return;
            }
            if (s_[i_] == u'/') {
                ++i_;
                if (i_ < s_.size() && s_[i_] == u'>') {
                    tag.selfClosing = true;
                    ++i_;
                    return;
                }
                continue;
            }
            const qsizetype nameStart = i_;
            while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != u'>' && s_[i_] != u'=' && s_[i_] != u'/')
                ++i_;
            if (i_ == nameStart) { // a stray '=' or similar
                ++i_;
                continue;
            }
            Attribute attr;
            attr.name = s_.mid(nameStart, i_ - nameStart).toString().toLower();
            qsizetype j = i_;
            while (j < s_.size() && isSpace(s_[j]))
                ++j;
            // White space is allowed on both sides of '=', so "a = 1" gives a="1". When no '='
            // follows, i_ stays at the end of the name and the next loop turn reads on from there.
            if (j < s_.size() && s_[j] == u'=') {
                i_ = j + 1;
                while (i_ < s_.size() && isSpace(s_[i_]))
                    ++i_;
                attr.value = readAttributeValue();
            }
            tag.attributes.push_back(std::move(attr));
        }
    }

    // A quoted value runs to the matching quote, or to the end of input if there is none. An
    // unquoted value stops only at white space or '>', so in "<img src=a/>" the value is "a/" and
    // the tag is not self-closing.
    QString readAttributeValue()
    {
        if (i_ >= s_.size())
            return {};
        const QChar quote = s_[i_];
        if (quote == u'"' || quote == u'\'') {
            const qsizetype end = s_.indexOf(quote, i_ + 1);
            const qsizetype stop = end < 0 ? s_.size() : end;
            const QString value = decodeEntities(s_.mid(i_ + 1, stop - i_ - 1));
            i_ = end < 0 ? s_.size() : end + 1;
            return value;
        }
        const qsizetype start = i_;
        while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != u'>')
            ++i_;
        return decodeEntities(s_.mid(start, i_ - start));
    }

    // The content runs to the first "</name" in any letter case, or to the end of input, and is
    // stored undecoded. i_ is left on that '<', so the main loop reads the end tag as markup. An
    // empty element still yields an empty RawText token.
    void readRawText(const QString& name)
    {
        const QString endTag = QStringLiteral("</") + name;
        const qsizetype end = s_.indexOf(endTag, i_, Qt::CaseInsensitive);
        const qsizetype stop = end < 0 ? s_.size() : end;
        Token raw;
        raw.kind = Token::Kind::RawText;
        raw.text = s_.mid(i_, stop - i_).toString();
        tokens_.push_back(std::move(raw));
        i_ = stop;
    }

    // The search starts one past i_ because readText is also called on a '<' that readMarkup
    // refused; that '<' is kept as text and progress is guaranteed. Text is only buffered here, so
    // text broken up by refused '<' characters still becomes one token.
    void readText()
    {
        const qsizetype next = s_.indexOf(u'<', i_ + 1);
        const qsizetype stop = next < 0 ? s_.size() : next;
        pending_ += s_.mid(i_, stop - i_);
        i_ = stop;
    }

    // An empty buffer emits nothing, so two adjacent tags produce no empty Text token.
    void flushText()
    {
        if (pending_.isEmpty())
            return;
        Token t;
        t.kind = Token::Kind::Text;
        t.text = decodeEntities(pending_);
        pending_.clear();
        tokens_.push_back(std::move(t));
    }

    QStringView s_;
    qsizetype i_ = 0;
    QString pending_;
    std::vector<Token> tokens_;
};

} // namespace

// Both lookups scan the attributes in order and compare names exactly. Tokens store names
// lower-case, so callers must pass lower-case names.
bool Token::hasAttribute(const QString& attributeName) const
{
    for (const Attribute& a : attributes) {
        if (a.name == attributeName)
            return true;
    }
    return false;
}

QString Token::attribute(const QString& attributeName) const
{
    for (const Attribute& a : attributes) {
        if (a.name == attributeName)
            return a.value;
    }
    return {};
}

std::vector<Token> tokenize(QStringView html)
{
    return Reader(html).run();
}

// A named reference is replaced only when it ends with ';', while a numeric one may omit it:
// "&amp" stays as written, but "&#65 " is decoded. Everything that is not a recognised reference
// is copied character by character.
QString decodeEntities(QStringView text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'&') {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        if (j < text.size() && text[j] == u'#') {
            ++j;
            const bool hex = j < text.size() && (text[j] == u'x' || text[j] == u'X');
            if (hex)
                ++j;
            const qsizetype digitsStart = j;
            char32_t cp = 0;
            while (j < text.size()) {
                const int d = digitValue(text[j], hex);
                if (d < 0)
                    break;
                // Once the value passes the Unicode maximum it stops growing, though the remaining
                // digits are still consumed. Its largest possible value, 0x10ffff * 16 + 15, fits
                // in char32_t. For "&#1114112;" the value is 0x110000, one past the maximum, and
                // appendCodePoint writes U+FFFD.
                if (cp <= 0x10ffff)
                    cp = cp * (hex ? 16 : 10) + char32_t(d);
                ++j;
            }
            // E.g. "&#x;": the '&' is copied and the scan resumes at '#', so "#x;" follows as
            // plain text.
            if (j == digitsStart) { // "&#" without digits
                out += c;
                ++i;
                continue;
            }
            if (j < text.size() && text[j] == u';')
                ++j;
            appendCodePoint(out, cp);
            i = j;
            continue;
        }
        // Scans at most ten letters or digits after the '&'. A longer name never reaches the ';'
        // check, so its '&' is kept as written.
        while (j < text.size() && j - i <= 10 && (isAsciiAlpha(text[j]) || (text[j] >= u'0' && text[j] <= u'9')))
            ++j;
        // The name must be non-empty and end with ';'. An unknown name such as "&foo;" falls
        // through: only the '&' is copied, and "foo;" follows as text.
        if (j < text.size() && text[j] == u';' && j > i + 1) {
            const auto it = namedEntities().constFind(text.mid(i + 1, j - i - 1).toString());
            if (it != namedEntities().constEnd()) {
                appendCodePoint(out, it.value());
                i = j + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// An exact, case-sensitive match against lower-case names, as tokenize produces them.
bool isVoidElement(const QString& name)
{
    static const QStringList voids = {
        QStringLiteral("br"),   QStringLiteral("hr"),    QStringLiteral("img"),   QStringLiteral("meta"),
        QStringLiteral("link"), QStringLiteral("input"), QStringLiteral("wbr"),   QStringLiteral("col"),
        QStringLiteral("area"), QStringLiteral("base"),  QStringLiteral("embed"), QStringLiteral("param"),
        QStringLiteral("source"), QStringLiteral("track"),
    };
    return voids.contains(name);
}

} // namespace kit::text::html
