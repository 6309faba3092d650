#pragma once
// The page document: the fixed HTML text that hosts a page's typed text. Its head (the template
// below, filled with the root direction and the script block) defines how the text looks: the
// 692-point width, 30-point lines, Arial 25, the transparent background, the yellow search
// highlight and the editable `content` element; then comes the page HTML itself; then the closing.
//
// The text view takes its look from this head (kit::text::readPageLook), so these texts are the one
// place those values are written down. The script block and the two script files the head names
// are kept as part of the document's text, but nothing in a page ever runs: the view answers the
// same questions with typed operations.

#include <QString>

#include <optional>

namespace page_document {

// "<html %@><head>...<div id="content" contenteditable="true" >": first placeholder the direction,
// second the script block.
QString headTemplate();
// The script block put into the head.
QString scriptBlock();
// "</div><div id="contenttest"></div></body></html>"
QString closing();

// dir="rtl" for a right-to-left first input language, otherwise the empty text.
QString directionValue(bool rightToLeft);
// The head template filled with the direction value and the script block.
QString head(bool rightToLeft);
// Head, page HTML (left out when there is none; an empty text is kept as empty), closing.
QString build(const std::optional<QString>& pageHtml, bool rightToLeft);

} // namespace page_document
