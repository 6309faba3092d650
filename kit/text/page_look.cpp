/*
 * Reads a page's look from the head of a page document by walking its HTML tokens once. The html
 * start tag gives the direction. Raw text after a style start tag is split into CSS declarations,
 * and the #content, .highlight and body rules among them set the sizes, font, highlight and
 * background. The start tag whose id is content gives editability and ends the walk, so style
 * rules after it are never read. A value that does not parse keeps the default or an earlier
 * value.
 */
#include "kit/text/page_look.h"

#include "kit/text/html_tokenizer.h"
#include "kit/text/rich_text.h"

#include <cmath>

namespace kit::text {

namespace {

// Accepts a bare number or one ending in px, in any case: " 24PX" gives 24 and "1.5" gives 1.5.
// "0", "-3" and "2em" give nothing, so the caller keeps its value.
std::optional<double> pixels(QString value)
{
    value = value.trimmed().toLower();
    if (value.endsWith(u"px"))
        value.chop(2);
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

// Takes the first entry of a font-family list and strips one matching pair of quotes: "'My Font',
// serif" gives My Font. An empty first entry gives the empty text, which the caller ignores.
QString firstFamily(const QString& value)
{
    QString family = value.section(u',', 0, 0).trimmed();
    if (family.size() >= 2 && (family.front() == u'"' || family.front() == u'\'') && family.back() == family.front())
        family = family.mid(1, family.size() - 2).trimmed();
    return family;
}

// Calls apply(selector, property, value) for every declaration of a style sheet.
template <typename Apply>
void forEachDeclaration(const QString& css, Apply apply)
{
    QString sheet = css;
    // Comments carry nothing we read.
    for (qsizetype c = sheet.indexOf(QStringLiteral("/*")); c >= 0; c = sheet.indexOf(QStringLiteral("/*"), c)) {
        const qsizetype end = sheet.indexOf(QStringLiteral("*/"), c + 2);
        sheet.remove(c, end < 0 ? sheet.size() - c : end + 2 - c);
    }
    // Each pass reads one rule: the selectors before the next "{" and the body up to the next "}".
    // A body with no "}" runs to the end and is the last rule. Text after the last "}" that has no
    // "{" is ignored.
    qsizetype i = 0;
    while (i < sheet.size()) {
        const qsizetype open = sheet.indexOf(u'{', i);
        if (open < 0)
            return;
        const qsizetype close = sheet.indexOf(u'}', open);
        const QString selectors = sheet.mid(i, open - i);
        const QString body = sheet.mid(open + 1, (close < 0 ? sheet.size() : close) - open - 1);
        // With a selector list such as "#content, p", each declaration is applied to each
        // selector. Property names are lowercased, while selectors and values are passed only
        // trimmed.
        for (const QString& selector : selectors.split(u',')) {
            for (const QString& declaration : body.split(u';', Qt::SkipEmptyParts)) {
                const qsizetype colon = declaration.indexOf(u':');
                if (colon < 0)
                    continue;
                apply(selector.trimmed(), declaration.left(colon).trimmed().toLower(), declaration.mid(colon + 1).trimmed());
            }
        }
        if (close < 0)
            return;
        i = close + 1;
    }
}

} // namespace

PageLook readPageLook(const QString& documentHead)
{
    PageLook look;
    // Remembers the last start tag so that raw text is read as CSS only when it belongs to a style
    // element.
    QString lastStartTag;
    for (const html::Token& token : html::tokenize(documentHead)) {
        if (token.kind == html::Token::Kind::StartTag)
            lastStartTag = token.name;
        if (token.kind == html::Token::Kind::StartTag && token.name == u"html") {
            // Only dir="rtl", in any case, sets right to left; any other or missing dir clears it.
            look.rightToLeft = token.attribute(QStringLiteral("dir")).trimmed().compare(u"rtl", Qt::CaseInsensitive) == 0;
        } else if (token.kind == html::Token::Kind::StartTag && token.attribute(QStringLiteral("id")) == u"content") {
            const QString editable = token.attribute(QStringLiteral("contenteditable")).trimmed().toLower();
            // An attribute with any value except false, including an empty one, makes the page
            // editable. A missing attribute does not.
            look.editable = token.hasAttribute(QStringLiteral("contenteditable")) && editable != u"false";
            break;
        } else if (token.kind == html::Token::Kind::RawText && lastStartTag == u"style") {
            forEachDeclaration(token.text, [&look](const QString& selector, const QString& property, const QString& value) {
                if (selector == u"#content") {
                    if (property == u"width") {
                        // A later declaration overrides an earlier one, while an unreadable value
                        // keeps what was there.
                        look.width = pixels(value).value_or(look.width);
                    } else if (property == u"height") {
                        look.height = pixels(value).value_or(look.height);
                    } else if (property == u"line-height") {
                        look.lineHeight = pixels(value).value_or(look.lineHeight);
                    } else if (property == u"font-size") {
                        look.fontPixelSize = pixels(value).value_or(look.fontPixelSize);
                    } else if (property == u"font-family") {
                        const QString family = firstFamily(value);
                        if (!family.isEmpty())
                            look.fontFamily = family;
                    }
                } else if (selector == u".highlight" && property == u"background-color") {
                    if (const auto c = parseCssColor(value))
                        look.highlight = QColor(*c);
                } else if (selector == u"body" && (property == u"background-color" || property == u"background")) {
                    // Only the value transparent keeps the body transparent; any other background
                    // value makes the look opaque.
                    look.transparent = value.trimmed().compare(u"transparent", Qt::CaseInsensitive) == 0;
                }
            });
        }
    }
    return look;
}

} // namespace kit::text
