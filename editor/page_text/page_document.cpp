/*
 * Builds the page document's HTML by concatenation: the head template, then the page HTML, then
 * the closing tags. The two "%@" placeholders in the template are filled in order with the
 * direction attribute and the script block. fill scans only the template, never the inserted
 * values, so a "%@" inside a value stays as written.
 */
#include "editor/page_text/page_document.h"

#include "kit/text/page_html.h"

namespace page_document {

namespace {
// Replaces each "%@" in turn by the next value.
QString fill(const QString& text, std::initializer_list<QString> values)
{
    QString out;
    qsizetype from = 0;
    for (const QString& value : values) {
        // The search runs over the template from just past the previous placeholder, so inserted
        // text is never searched.
        const qsizetype at = text.indexOf(QStringLiteral("%@"), from);
        // When there are fewer placeholders than values, the remaining values are dropped.
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += value;
        // Example: the text "a%@b%@c" with values x and y gives at 1, out "ax", from 3; then at 4,
        // out "axby", from 6; the tail "c" makes "axbyc".
        from = at + 2;
    }
    // A placeholder left without a value is copied into the output as is, along with the rest of
    // the tail.
    out += QStringView(text).mid(from);
    return out;
}
} // namespace

QString headTemplate()
{
    // The first placeholder sits inside the html start tag, the second inside the inline script
    // element.
    return QStringLiteral(
        R"page(<html %@><head><meta name="viewport" content="user-scalable=no, width=692, height=952" /><script type="text/javascript" src="jquery-1.9.1.minjs"></script><script type="text/javascript" src="jquery.highlight-3.js"></script><script>%@</script><style>body {margin: 0px; background-color: transparent; } #content {width: 692px; height: 952px; line-height:30px; vertical-align:bottom; font-family: Arial; font-size:25; -webkit-tap-highlight-color:rgba(0,0,0,0);} #contenttest { width: 692px; line-height:30px; vertical-align:bottom; font-family: Arial; font-size:25; position: relative; left: 1000px;} .highlight { background-color: yellow; } font.Apple-style-span { line-height:30px; vertical-align:bottom; } span.Apple-style-span { line-height:30px; vertical-align:bottom; }</style></head><body><div id="content" contenteditable="true" >)page");
}

QString scriptBlock()
{
    return QStringLiteral(
        R"page(function getRectForSelectedText() {var range = window.getSelection().getRangeAt(0).cloneRange();range.setStart(range.commonAncestorContainer, 1);range.setEnd(range.commonAncestorContainer, 2);var rect = range.getBoundingClientRect();return "{{" + rect.left + "," + rect.top + "}, {" + rect.width + "," + rect.height + "}}";}function getCaretCharacterOffsetWithin(element) {var caretOffset = 0;var range = window.getSelection().getRangeAt(0);var preCaretRange = range.cloneRange();preCaretRange.selectNodeContents(element);preCaretRange.setEnd(range.endContainer, range.endOffset);caretOffset = preCaretRange.toString().length;return caretOffset;}function pasteHtmlAtCaret(html) {var sel, range;if (window.getSelection) {sel = window.getSelection();if (sel.getRangeAt && sel.rangeCount) {range = sel.getRangeAt(0);range.deleteContents();var el = document.createElement("div");el.innerHTML = html;var frag = document.createDocumentFragment(), node, lastNode;while ( (node = el.firstChild) ) {lastNode = frag.appendChild(node);}range.insertNode(frag);if (lastNode) {range = range.cloneRange();range.setStartAfter(lastNode);range.collapse(true);sel.removeAllRanges();sel.addRange(range);}}}})page");
}

QString closing()
{
    return QStringLiteral(R"page(</div><div id="contenttest"></div></body></html>)page");
}

QString directionValue(bool rightToLeft)
{
    return kit::text::pageDirectionAttribute(rightToLeft);
}

QString head(bool rightToLeft)
{
    return fill(headTemplate(), {directionValue(rightToLeft), scriptBlock()});
}

QString build(const std::optional<QString>& pageHtml, bool rightToLeft)
{
    // A missing page HTML adds nothing, giving the same text as an empty one.
    return head(rightToLeft) + pageHtml.value_or(QString()) + closing();
}

} // namespace page_document
