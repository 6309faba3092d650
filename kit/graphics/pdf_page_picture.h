#pragma once
// The picture of an imported PDF page: 768 x 960 pixels, one pixel per page point, transparent
// wherever the PDF page paints nothing. Notebook pages show it stretched over the whole page.
//
// How a page lands in the picture. The page's visible area (see PdfDocument::pageSize) is fitted
// into a 640 x 830 point frame: centred, its aspect kept, scaled down when it is larger than the
// frame and never scaled up. The frame is then laid over the picture scaled by 1.2 with y turned
// downwards, so a frame point (x, y), y counted up from the frame's bottom, becomes the pixel
// (1.2 x, 960 - 1.2 y). The frame is 768 pixels wide, exactly the picture, but 996 pixels tall, so
// its top 36 pixel rows fall above the picture and whatever the page has there is cut off.
//
// Example: a 612 x 792 letter page is not scaled; it lies at (14, 19) in the frame and covers
// pixel columns 16.8 to 751.2 and rows -13.2 to 937.2.

#include <QImage>
#include <QRectF>
#include <QSizeF>

namespace kit {

class PdfDocument;

namespace pdf_picture {
inline constexpr int kWidth = 768;
inline constexpr int kHeight = 960;
inline constexpr double kFrameWidth = 640;
inline constexpr double kFrameHeight = 830;
inline constexpr double kFrameScale = 1.2;
} // namespace pdf_picture

// Where a box of the given size lands when fitted into frame: centred, aspect kept, scaled down
// to fit and never up. The result is in frame's own coordinates. An empty box gives an empty rect.
QRectF fitPdfBox(QSizeF box, const QRectF& frame);

// The pixel rectangle of the picture that a page of the given visible size covers (it may reach
// beyond the picture's top edge, see above).
QRectF pdfPagePictureRect(QSizeF pageSize);

// Draws page index of document into a new transparent 768 x 960 picture (ARGB32 premultiplied).
// Only this one page is rendered and held. A null image when the index is out of range or the page
// has no visible area; a page the PDF library fails to draw leaves the picture transparent.
QImage drawPdfPagePicture(const PdfDocument& document, int index);

} // namespace kit
