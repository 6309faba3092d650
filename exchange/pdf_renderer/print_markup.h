#pragma once
// How a page's typed text is marked up for printing into the notebook PDF: a head of its own (the
// print template: no scripts, no editing, the content division opened inside the head), then the
// page HTML with its plain line breaks turned into empty lines. The print layout reads the text's
// width, line height, font and direction from this head, as the text view reads them from the page
// document's.

#include <QString>

namespace exchange {

// "<html %@><head><meta name="viewport" ... <div id="content"></head><body>", 474 characters; the
// placeholder takes the direction attribute.
QString printTemplate();

// The template with dir="rtl" for right-to-left text, otherwise with the empty text.
QString printHead(bool rightToLeft);

// The page HTML as printed: every "\n" becomes one empty line block "<div><br /></div>".
QString printPageHtml(const QString& pageHtml);

} // namespace exchange
