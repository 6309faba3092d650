/*
 * Converts between RichText and the page's HTML in both directions. Writing puts the first line
 * bare and every further line in its own <div>. Each run is wrapped in nested font, b, i and u
 * elements, which are reopened only where the style changes, and spaces are written as &nbsp;
 * wherever HTML would collapse them. Reading passes the tokenizer's output through a stack of open
 * elements, each holding the style inherited from its parents and refined by its own tag and style
 * attribute. Text, <br> and block boundaries then go to a LineBuilder that follows browser rules
 * for line breaks and white space; neither direction keeps state between calls.
 */
#include "kit/text/page_html.h"

#include "kit/text/html_tokenizer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace kit::text {

// ---- Writing -------------------------------------------------------------------------------------

namespace {

// Compared by its opening text only. Two font elements with different attributes therefore differ,
// and the first is closed before the other opens.
struct OpenElement {
    QString open;
    QString close;
};

// Escapes only what matters inside a double-quoted value. '&' goes first, so the '&' of an
// inserted "&quot;" is not escaped again.
QString attributeEscaped(const QString& value)
{
    QString out = value;
    out.replace(u'&', QStringLiteral("&amp;"));
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

// The elements a run of this style sits in, outermost first.
std::vector<OpenElement> elementsFor(const TextStyle& style)
{
    // One font element carries face, size and colour together, and a style with none of them gets
    // no font element. The order is font, b, i, u, so a bold coloured run becomes <font
    // color=...><b>text</b></font>.
    std::vector<OpenElement> out;
    QString font;
    if (!style.face.isEmpty())
        font += QStringLiteral(" face=\"%1\"").arg(attributeEscaped(style.face));
    if (style.size > 0)
        font += QStringLiteral(" size=\"%1\"").arg(style.size);
    if (style.color)
        font += QStringLiteral(" color=\"%1\"").arg(hexColor(*style.color));
    if (!font.isEmpty())
        out.push_back({QStringLiteral("<font") + font + u'>', QStringLiteral("</font>")});
    if (style.bold)
        out.push_back({QStringLiteral("<b>"), QStringLiteral("</b>")});
    if (style.italic)
        out.push_back({QStringLiteral("<i>"), QStringLiteral("</i>")});
    if (style.underline)
        out.push_back({QStringLiteral("<u>"), QStringLiteral("</u>")});
    return out;
}

// For each character of a line: whether it is written as &nbsp;. A single space between two other
// characters stays a space; in any other run of spaces they alternate, starting with &nbsp; and
// ending with one at the end of the line, so that no space is lost to HTML's white-space collapsing.
std::vector<bool> hardSpaces(const QString& line)
{
    // E.g. "a  b" gives "a&nbsp; b". "a  " gives "a&nbsp;&nbsp;": the alternation leaves the last
    // space plain, and the end-of-line rule then makes it hard. " a" gives "&nbsp;a".
    std::vector<bool> hard(size_t(line.size()), false);
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] != u' ') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < line.size() && line[j] == u' ')
            ++j;
        const bool atStart = i == 0;
        const bool atEnd = j == line.size();
        if (j - i > 1 || atStart || atEnd) {
            for (qsizetype k = i; k < j; ++k)
                hard[size_t(k)] = (k - i) % 2 == 0;
            if (atEnd)
                hard[size_t(j - 1)] = true;
        }
        i = j;
    }
    return hard;
}

QString serializeLine(const TextLine& line)
{
    // hard is indexed by pos, which counts every character of every run in order, so it needs one
    // entry per such character.
    const std::vector<bool> hard = hardSpaces(line.plainText());
    QString out;
    std::vector<OpenElement> open;
    size_t pos = 0;
    for (const TextRun& run : line.runs) {
        const std::vector<OpenElement> wanted = elementsFor(run.style);
        // Keeps the longest prefix of open elements that the new run also wants, closes the rest
        // innermost first, then opens the missing ones. Bold followed by bold-italic only adds
        // <i>. Bold-italic followed by italic closes both and reopens <i>, because <b> sits
        // outside it.
        size_t common = 0;
        while (common < open.size() && common < wanted.size() && open[common].open == wanted[common].open)
            ++common;
        while (open.size() > common) {
            out += open.back().close;
            open.pop_back();
        }
        for (size_t k = common; k < wanted.size(); ++k) {
            out += wanted[k].open;
            open.push_back(wanted[k]);
        }
        // Only '&', '<' and '>' are escaped in text; '"' is written as it is.
        for (const QChar c : run.text) {
            if (c == u'&')
                out += QStringLiteral("&amp;");
            else if (c == u'<')
                out += QStringLiteral("&lt;");
            else if (c == u'>')
                out += QStringLiteral("&gt;");
            else if (c == u' ' && hard[pos])
                out += QStringLiteral("&nbsp;");
            else
                out += c;
            ++pos;
        }
    }
    while (!open.empty()) {
        out += open.back().close;
        open.pop_back();
    }
    return out;
}

} // namespace

QString serializePageHtml(const RichText& text)
{
    // Works on a normalized copy. A result of one line without runs is written as the empty
    // string.
    const RichText t = text.normalized();
    if (t.lines.size() == 1 && t.lines[0].runs.empty())
        return {};
    QString out;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        const QString line = serializeLine(t.lines[i]);
        // The first line is written bare only when it has content. E.g. lines "A", "" and "B" give
        // "A<div><br></div><div>B</div>", and an empty first line followed by others also becomes
        // "<div><br></div>".
        if (i == 0 && !line.isEmpty())
            out += line;
        else
            out += QStringLiteral("<div>") + (line.isEmpty() ? QStringLiteral("<br>") : line) + QStringLiteral("</div>");
    }
    return out;
}

// ---- Reading -------------------------------------------------------------------------------------

namespace {

using html::Token;

// Elements that end the current line both where they open and where they close. Names are compared
// exactly with the tokenizer's lower-case names.
bool isBlockElement(const QString& name)
{
    static const QStringList blocks = {
        QStringLiteral("div"),     QStringLiteral("p"),       QStringLiteral("h1"),      QStringLiteral("h2"),
        QStringLiteral("h3"),      QStringLiteral("h4"),      QStringLiteral("h5"),      QStringLiteral("h6"),
        QStringLiteral("li"),      QStringLiteral("ul"),      QStringLiteral("ol"),      QStringLiteral("dl"),
        QStringLiteral("dt"),      QStringLiteral("dd"),      QStringLiteral("blockquote"), QStringLiteral("pre"),
        QStringLiteral("address"), QStringLiteral("center"),  QStringLiteral("section"), QStringLiteral("article"),
        QStringLiteral("header"),  QStringLiteral("footer"),  QStringLiteral("nav"),     QStringLiteral("aside"),
        QStringLiteral("main"),    QStringLiteral("figure"),  QStringLiteral("figcaption"), QStringLiteral("table"),
        QStringLiteral("thead"),   QStringLiteral("tbody"),   QStringLiteral("tfoot"),   QStringLiteral("tr"),
        QStringLiteral("caption"), QStringLiteral("form"),    QStringLiteral("fieldset"), QStringLiteral("details"),
        QStringLiteral("summary"), QStringLiteral("hr"),
    };
    return blocks.contains(name);
}

// Takes only the first family of a comma-separated list and strips one pair of matching quotes:
// "'My Font', serif" gives My Font.
QString firstFamily(const QString& value)
{
    QString family = value.section(u',', 0, 0).trimmed();
    if (family.size() >= 2 && (family.front() == u'"' || family.front() == u'\'') && family.back() == family.front())
        family = family.mid(1, family.size() - 2).trimmed();
    return family;
}

// A CSS length in pixels; em and % are relative to the inherited size.
std::optional<double> cssPixels(QString value, double inheritedPx)
{
    // A bare number counts as pixels, and pt as 4/3 px: "12pt" gives 16, and "150%" with 25
    // inherited gives 37.5. Zero, negative, non-finite and unparsable values give nothing, and the
    // caller then leaves the size alone.
    value = value.trimmed().toLower();
    double factor = 1.0;
    if (value.endsWith(u"px")) {
        value.chop(2);
    } else if (value.endsWith(u"pt")) {
        value.chop(2);
        factor = 4.0 / 3.0;
    } else if (value.endsWith(u"em")) {
        value.chop(2);
        factor = inheritedPx;
    } else if (value.endsWith(u'%')) {
        value.chop(1);
        factor = inheritedPx / 100.0;
    }
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v * factor;
}

constexpr double kPagePixels = 25; // what unsized text measures, for relative CSS sizes

// The pixel size that relative CSS sizes are based on: the run's own size value converted to
// pixels, or kPagePixels when the run has no size.
double pixelsOf(const TextStyle& style)
{
    return style.size > 0 ? pixelsForFontSizeValue(style.size) : kPagePixels;
}

void applyCssFontSize(TextStyle& style, const QString& value)
{
    static const QStringList keywords = {
        QStringLiteral("x-small"),  QStringLiteral("small"),    QStringLiteral("medium"),
        QStringLiteral("large"),    QStringLiteral("x-large"),  QStringLiteral("xx-large"),
        QStringLiteral("xxx-large"),
    };
    const QString v = value.trimmed().toLower();
    const qsizetype keyword = keywords.indexOf(v == u"-webkit-xxx-large" ? QStringLiteral("xxx-large") : v);
    // Keywords map by position: x-small is 1, medium 3, xxx-large 7, and xx-small is also 1.
    // smaller and larger step one value from the current size, or from the value for kPagePixels
    // when the run has none, and stay within kMinFontSizeValue..kMaxFontSizeValue. Anything not
    // recognised leaves the size as it was.
    const int current = style.size > 0 ? style.size : fontSizeValueForPixels(kPagePixels);
    if (keyword >= 0)
        style.size = int(keyword) + 1;
    else if (v == u"xx-small")
        style.size = 1;
    else if (v == u"smaller")
        style.size = std::max(kMinFontSizeValue, current - 1);
    else if (v == u"larger")
        style.size = std::min(kMaxFontSizeValue, current + 1);
    else if (const auto px = cssPixels(v, pixelsOf(style)))
        style.size = fontSizeValueForPixels(*px);
}

void applyStyleAttribute(TextStyle& style, const QString& css)
{
    // Splits declarations at every ';' and skips any without a colon. Property names are
    // case-insensitive, and "!important" is dropped from values.
    for (const QString& declaration : css.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0)
            continue;
        const QString property = declaration.left(colon).trimmed().toLower();
        QString value = declaration.mid(colon + 1).trimmed();
        value.remove(QStringLiteral("!important"), Qt::CaseInsensitive);
        value = value.trimmed();
        const QString lower = value.toLower();
        if (property == u"font-weight") {
            bool numeric = false;
            const int weight = lower.toInt(&numeric);
            // A numeric weight of 600 or more means bold, and a lower one clears bold. Of the
            // keywords, only bold and bolder set it, so normal or lighter clears bold inherited
            // from a <b>.
            style.bold = numeric ? weight >= 600 : (lower == u"bold" || lower == u"bolder");
        } else if (property == u"font-style") {
            style.italic = lower == u"italic" || lower == u"oblique";
        } else if (property == u"text-decoration" || property == u"text-decoration-line") {
            // Only underline is tracked. A value containing it sets underline, none clears it, and
            // other values such as line-through leave it unchanged.
            if (lower.contains(u"underline"))
                style.underline = true;
            else if (lower == u"none")
                style.underline = false;
        } else if (property == u"color") {
            // A colour that parseCssColor rejects keeps the inherited one; an empty family below
            // is handled the same way.
            if (const auto c = parseCssColor(value))
                style.color = c;
        } else if (property == u"font-family") {
            const QString family = firstFamily(value);
            if (!family.isEmpty())
                style.face = family;
        } else if (property == u"font-size") {
            applyCssFontSize(style, value);
        }
    }
}

void applyFontAttributes(TextStyle& style, const Token& tag)
{
    if (tag.hasAttribute(QStringLiteral("face"))) {
        QString face = tag.attribute(QStringLiteral("face")).trimmed();
        if (face.size() >= 2 && (face.front() == u'"' || face.front() == u'\'') && face.back() == face.front())
            face = face.mid(1, face.size() - 2);
        if (!face.isEmpty())
            style.face = face;
    }
    if (tag.hasAttribute(QStringLiteral("size"))) {
        const QString size = tag.attribute(QStringLiteral("size")).trimmed();
        bool ok = false;
        const int n = size.toInt(&ok);
        if (ok) {
            // A signed size is relative to 3: "+1" gives 4 and "-2" gives 1. Every value is
            // clamped to kMinFontSizeValue..kMaxFontSizeValue, so "9" gives the maximum.
            const bool relative = size.startsWith(u'+') || size.startsWith(u'-');
            style.size = std::clamp(relative ? 3 + n : n, kMinFontSizeValue, kMaxFontSizeValue);
        }
    }
    if (tag.hasAttribute(QStringLiteral("color"))) {
        if (const auto c = parseCssColor(tag.attribute(QStringLiteral("color"))))
            style.color = c;
    }
}

// Takes the parent's style by value and refines it: first the element's own meaning, then its
// style attribute. Inline CSS therefore wins, so <b style="font-weight:normal"> is not bold. h1 to
// h6 add only bold.
TextStyle styleOfElement(const Token& tag, TextStyle style)
{
    const QString& n = tag.name;
    if (n == u"b" || n == u"strong" || (n.size() == 2 && n[0] == u'h' && n[1] >= u'1' && n[1] <= u'6'))
        style.bold = true;
    else if (n == u"i" || n == u"em" || n == u"cite" || n == u"var" || n == u"dfn")
        style.italic = true;
    else if (n == u"u" || n == u"ins")
        style.underline = true;
    else if (n == u"font")
        applyFontAttributes(style, tag);
    if (tag.hasAttribute(QStringLiteral("style")))
        applyStyleAttribute(style, tag.attribute(QStringLiteral("style")));
    return style;
}

// Builds lines the way a browser lays out an editable element: block elements and <br> end lines,
// a <br> that ends a block adds no empty line, and white space collapses.
class LineBuilder {
public:
    // With AreBreaks, every '\n' in text is a line break; otherwise it is white space. A fragment
    // keeps white space at the outer ends of the text and a final unfinished line.
    LineBuilder(LineBreaks lineBreaks, HtmlScope scope)
        : newlineIsBreak_(lineBreaks == LineBreaks::AreBreaks), fragment_(scope == HtmlScope::Fragment)
    {
    }

    void text(const QString& s, const TextStyle& style)
    {
        for (const QChar c : s) {
            // Every other white-space character becomes one plain space that does not mark the
            // line open, so a line holding only white space is dropped at a block boundary.
            if (c == u'\n' && newlineIsBreak_) {
                lineBreak();
            } else if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
                append(u' ', style); // collapsible
            } else {
                append(c, style);
                open_ = true;
            }
        }
    }

    // <br>: ends the current line, even an empty one.
    void lineBreak()
    {
        finishLine(false);
        endsWithBreak_ = true;
    }

    // The start or end of a block element: ends the current line unless nothing has been put on it.
    void blockBoundary()
    {
        // E.g. in "<div>a<br></div>" the <br> finishes "a" and leaves nothing open, so </div>
        // discards the empty pending line instead of adding one.
        if (open_)
            finishLine(false);
        else
            current_ = {};
        endsWithBreak_ = false;
    }

    RichText finish()
    {
        // At the end, a line with content is always kept. A fragment also keeps a trailing line
        // after a <br>, and a line of only spaces together with its trailing spaces. So "a<br>"
        // reads as one line in a document, but as "a" plus an empty line in a fragment.
        if (open_ || (fragment_ && (endsWithBreak_ || !current_.runs.empty())))
            finishLine(fragment_);
        RichText out = std::move(out_);
        out.normalize();
        return out;
    }

private:
    void append(QChar c, const TextStyle& style)
    {
        endsWithBreak_ = false;
        // Characters of the same style merge into one run, so runs change only where the style
        // does.
        if (!current_.runs.empty() && current_.runs.back().style == style)
            current_.runs.back().text += c;
        else
            current_.runs.push_back({QString(c), style});
    }

    // Collapses white space (a collapsible space after another space, or at either end of the line,
    // goes; a fragment keeps one at its own start and end) and stores the line.
    void finishLine(bool keepTrailing)
    {
        // Leading spaces are kept only on the first line of a fragment, and last starts as a null
        // character, not a space. E.g. "  a   b  " becomes "a b" in a document.
        const bool keepLeading = fragment_ && out_.lines.empty();
        TextLine line;
        QChar last;
        bool any = false;
        for (const TextRun& run : current_.runs) {
            QString kept;
            for (const QChar c : run.text) {
                if (c == u' ' && ((!any && !keepLeading) || last == u' '))
                    continue;
                kept += c;
                last = c;
                any = true;
            }
            if (!kept.isEmpty())
                line.runs.push_back({kept, run.style});
        }
        // Trailing spaces can span runs. A run emptied by the chop is removed, and the run before
        // it is checked next.
        while (!keepTrailing && !line.runs.empty() && line.runs.back().text.endsWith(u' ')) {
            line.runs.back().text.chop(1);
            if (line.runs.back().text.isEmpty())
                line.runs.pop_back();
        }
        out_.lines.push_back(std::move(line));
        current_ = {};
        open_ = false;
    }

    bool newlineIsBreak_;
    bool fragment_;
    bool endsWithBreak_ = false; // the last thing read was a line break
    RichText out_;
    TextLine current_;
    bool open_ = false; // something other than collapsible white space is on the current line
};

struct Element {
    QString name;
    TextStyle style;
};

// Start tags beyond this depth are not pushed, so their style is not applied. Their end tags close
// an outer element of the same name if there is one, and are ignored otherwise.
constexpr size_t kMaxNesting = 256;

} // namespace

RichText parsePageHtml(const QString& html, LineBreaks lineBreaks, HtmlScope scope)
{
    LineBuilder lines(lineBreaks, scope);
    std::vector<Element> stack;
    // Text outside every element gets the default style.
    const auto currentStyle = [&stack] { return stack.empty() ? TextStyle{} : stack.back().style; };

    for (const Token& token : html::tokenize(html)) {
        switch (token.kind) {
        case Token::Kind::Text:
            lines.text(token.text, currentStyle());
            break;
        case Token::Kind::RawText:
            break; // scripts, style sheets and titles are not text of the page
        case Token::Kind::StartTag:
            if (token.name == u"br") {
                lines.lineBreak();
            } else if (isBlockElement(token.name)) {
                lines.blockBoundary();
            }
            // Void and self-closing elements are never pushed, since no end tag would pop them. A
            // self-closing block such as <div/> gets a second boundary for its end.
            if (html::isVoidElement(token.name) || token.selfClosing) {
                if (token.selfClosing && isBlockElement(token.name))
                    lines.blockBoundary();
                break;
            }
            if (stack.size() < kMaxNesting)
                stack.push_back({token.name, styleOfElement(token, currentStyle())});
            break;
        case Token::Kind::EndTag: {
            if (token.name == u"br") { // browsers read </br> as <br>
                lines.lineBreak();
                break;
            }
            // The nearest open element of that name closes together with everything opened inside
            // it, so in "<div><b>x</div>" the </div> also ends the bold. keep is that element's
            // index: with [div, b] and a match on div, rend - it is 1 and keep is 0.
            const auto it = std::find_if(stack.rbegin(), stack.rend(),
                                         [&token](const Element& e) { return e.name == token.name; });
            if (it == stack.rend())
                break; // an end tag with nothing to close
            bool block = false;
            const size_t keep = size_t(stack.rend() - it) - 1;
            for (size_t k = keep; k < stack.size(); ++k)
                block = block || isBlockElement(stack[k].name);
            stack.resize(keep);
            // Popping several blocks at once adds only one boundary; a second one would find
            // nothing open and change nothing.
            if (block)
                lines.blockBoundary();
            break;
        }
        }
    }
    return lines.finish();
}

// Only right-to-left gives an attribute; left-to-right gives an empty string.
QString pageDirectionAttribute(bool rightToLeft)
{
    return rightToLeft ? QStringLiteral(R"(dir="rtl")") : QString();
}

} // namespace kit::text
