#pragma once
// The share panel's decisions, in plain C++: the page range its two sliders keep, the texts shown
// for it, the name of the file it writes, the mail it makes, where the panel and the print dialog
// open, and the messages of the Box results. The screens and the share controller call these;
// tests call them directly.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace editor {

// The range of pages the panel's two sliders hold, as their values (whole or not). The renderer
// and the labels take the whole parts (truncation).
struct PageRange {
    double lower = 1;
    double upper = 1;
    friend bool operator==(const PageRange&, const PageRange&) = default;
};

// The start slider moved to value: when start >= end, the end slider takes the start value.
PageRange moveLower(PageRange range, double value);
// The end slider moved to value: when start >= end, the start slider takes the end value.
PageRange moveUpper(PageRange range, double value);
// Every page: 1 to the page count.
PageRange allPages(int pageCount);

// The whole page a slider value names.
int wholePage(double value);
// Whether the range names one page (2.2 to 2.9 does).
bool isOnePage(const PageRange& range);

// "%@: %i" of the text of labelKey ("StartPage", "EndPage") and a page.
QString rangeLabel(const QString& labelKey, int page);

// ---- the exported file ----
// The name a new PDF takes beside the files already there: fileName while taken(fileName) is false,
// else the first free of "<stem> 2<suffix>", "<stem> 3<suffix>", ... ("a.pdf", "a 2.pdf"), so an
// export never replaces one the user made before.
QString unusedFileName(const QString& fileName, const std::function<bool(const QString& name)>& taken);

// ---- mail ----
inline constexpr const char* kMailAttachmentName = "InkwrightNotebook.pdf";
inline constexpr const char* kPdfMimeType = "application/pdf";
// The subject's key: "PageFromMy" for one page, "PagesFromMy" otherwise.
QString mailSubjectKey(const PageRange& range);
// The body: for a one-page range that is the page open in the editor (currentPage), that page's
// plain text (empty when it cannot be read); else empty, since the text shown belongs to no other
// page.
QString mailBody(const PageRange& range, int currentPage, const std::optional<QString>& pagePlainText);

// ---- where things open ----
enum class PanelArrow { Up, Left, Right };
struct PanelPlacement {
    QSizeF contentSize;
    QRectF anchor; // a 1 x 1 rectangle of the editor's view
    PanelArrow arrow;
    friend bool operator==(const PanelPlacement&, const PanelPlacement&) = default;
};
inline constexpr QSizeF kSharePanelSize{280, 590};
// The share panel: from (740, 0) pointing up in portrait; in landscape from (90, 360) pointing left
// when the tool menu is on the left (toolSide 1), else from (820, 360) pointing right.
PanelPlacement sharePanelPlacement(bool landscape, int toolSide);
// The print dialog's anchor, a 1 x 1 rectangle of the editor's view: (600, 520) in portrait; in
// landscape (320, 600) with the tool menu on the left, else (620, 600).
QRectF printAnchor(bool landscape, int toolSide);

// ---- Box ----
// The message shown for a Box result code (the codes of kit/services/box_client.h); empty for a
// code that names no known result.
QString boxResultMessage(int code);
// "Success!" for the success code, else "Error".
QString boxResultTitle(int code);

} // namespace editor
