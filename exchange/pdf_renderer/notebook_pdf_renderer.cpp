/*
 * Turns a notebook's stored pages into one PDF file. render() checks the name with destination(),
 * fetches and sorts the page rows with selectedPages(), then, one page at a time, reads the row's
 * store values (readPage), decodes and merges its pictures (preparePage) and draws the layers on a
 * new writer page (drawPage), committing the writer after the last page. Only readPage and
 * selectedPages touch the store context; preparePage and drawPage are static and use only their
 * arguments. The three free render functions differ only in the selection and file name they pass.
 */
#include "exchange/pdf_renderer/notebook_pdf_renderer.h"

#include "exchange/pdf_renderer/picture_filters.h"
#include "exchange/pdf_renderer/print_markup.h"
#include "kit/foundation/log.h"
#include "kit/graphics/pdf_writer.h"
#include "kit/text/page_layout.h"
#include "kit/text/page_look.h"
#include "kit/text/text_environment.h"
#include "shell/store/identifiers.h"
#include "shell/store/model.h"
#include "shell/store/page_order.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace exchange {

namespace store = shell::store;
using kit::store::Object;
using kit::store::Predicate;

namespace {

// The page in points; the text clip and the full-page picture and ink layers use it.
const QRectF kWholePage(0, 0, NotebookPDFRenderer::kPageWidth, NotebookPDFRenderer::kPageHeight);

// Truncates toward zero and clamps to the int range; NaN and infinities give 0, so 2.9 gives 2,
// -0.5 gives 0 and 1e12 gives INT_MAX.
int wholePart(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::trunc(value), double(INT_MIN), double(INT_MAX)));
}

// The image in the form the PDF engine embeds as it is: RGB32 when every pixel is opaque (no
// transparency mask goes into the document), else ARGB32. Any other format would be converted
// while the page is written, on the one thread that writes the document.
QImage embeddable(QImage image)
{
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(1);
    if (image.format() == QImage::Format_RGB32)
        return image;
    // With no alpha channel at all the pixels need no scan.
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // The first pixel with alpha below 255 returns the ARGB32 image; only a fully opaque image
    // reaches the end and loses its alpha, so an opaque image is read in full.
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(row[x]) != 255)
                return image;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

void drawStretched(QPainter& painter, const QRectF& target, const QImage& image)
{
    // QRectF::isEmpty is true for a width or height of zero or below, so such frames draw nothing.
    if (image.isNull() || target.isEmpty())
        return;
    // The whole source is scaled into target without keeping its aspect ratio.
    painter.drawImage(target, image, QRectF(image.rect()));
}

} // namespace

PageSelection PageSelection::wholeNotebook()
{
    return {};
}

PageSelection PageSelection::range(double start, double end)
{
    PageSelection selection;
    // range(2.9, 4.2) stores (2, 4); a start above the end matches no row, which ends as NoPages.
    selection.range_ = std::pair(wholePart(start), wholePart(end));
    return selection;
}

Predicate PageSelection::predicate(const QString& padId) const
{
    if (!range_)
        return Predicate("(pagePadID == %@)", {padId});
    return Predicate("(pagePadID == %@) AND (pageNO >= %i) AND (pageNO <= %i)",
                     {padId, range_->first, range_->second});
}

// An empty function falls back to the machine's first input language.
NotebookPDFRenderer::NotebookPDFRenderer(kit::store::Context& context, std::function<bool()> rightToLeft)
    : context_(context),
      rightToLeft_(rightToLeft ? std::move(rightToLeft) : std::function<bool()>(kit::text::firstInputLanguageIsRightToLeft))
{
}

// 100 gives 79.16 and so 80; NaN and infinities pass through ceil unchanged, and readPage then
// skips that frame.
double NotebookPDFRenderer::scaledFrameValue(double value)
{
    // Single precision in and out, the product in double precision: 10.2 is 10.19999981 as a
    // float, which gives 8.07 and so 9.
    const float scaled = float(double(float(value)) * kScale);
    return std::ceil(double(scaled));
}

std::optional<std::filesystem::path> NotebookPDFRenderer::destination(const QString& fileName,
                                                                     const std::filesystem::path& folder)
{
    auto path = store::documentsChild(fileName);
    // The refusal becomes BadFileName in render() and in PdfRenderJob::start().
    if (!path) {
        // Names may hold the account's user name, which stays out of the log.
        kit::log(QStringLiteral("PDF: refused a file name that is not one plain name"));
        return std::nullopt;
    }
    // Only the last component of the checked path is joined to the folder, so the name check still
    // applies there.
    if (!folder.empty())
        path = folder / path->filename();
    return path;
}

std::vector<Object> NotebookPDFRenderer::selectedPages(const QString& padId, const PageSelection& selection,
                                                       RenderResult::Status* status) const
{
    std::vector<Object> pages = context_.fetch(store::entity::Page, selection.predicate(padId));
    // A failed fetch yields no pages and StoreFailed, so no file is created.
    if (!context_.lastStatus().ok()) {
        *status = RenderResult::Status::StoreFailed;
        return {};
    }
    // Rows numbered 0 or below go before sorting; when only such rows exist the status is NoPages.
    std::erase_if(pages, [](const Object& page) { return page.integer(store::page::pageNO) <= 0; });
    store::sortByPageNumber(pages);
    *status = pages.empty() ? RenderResult::Status::NoPages : RenderResult::Status::Written;
    return pages;
}

RenderResult NotebookPDFRenderer::render(const QString& padId, const PageSelection& selection,
                                         const QString& fileName, const std::filesystem::path& folder) const
{
    RenderResult result;
    const auto path = destination(fileName, folder);
    if (!path) {
        result.status = RenderResult::Status::BadFileName;
        return result;
    }
    result.path = *path;

    // An empty list means NoPages or StoreFailed, already in result.status, and result.path is
    // already set.
    std::vector<Object> pages = selectedPages(padId, selection, &result.status);
    if (pages.empty())
        return result;

    kit::PdfWriter::Status status = kit::PdfWriter::Status::Ok;
    // When the writer cannot be made, the loop and commit are skipped and status carries the
    // failure.
    auto writer = kit::PdfWriter::create(*path, kWholePage.size(), &status);
    if (writer) {
        for (Object& page : pages) {
            drawPage(writer->beginPage(), preparePage(readPage(page, padId)));
            // Let go of the page's decoded pictures before the next page loads its own.
            page = Object();
        }
        status = writer->commit();
    }
    if (status != kit::PdfWriter::Status::Ok) {
        result.status = RenderResult::Status::CannotWrite;
        kit::log(QStringLiteral("PDF: could not write the document"));
        return result;
    }
    result.status = RenderResult::Status::Written;
    // The rows were reset, not removed, so size() still counts the drawn pages.
    result.pageCount = int(pages.size());
    return result;
}

PageSource NotebookPDFRenderer::readPage(const Object& page, const QString& padId) const
{
    PageSource source;
    // hasValue separates a missing text from an empty one: an empty string still gets a text
    // layer.
    if (page.hasValue(store::page::text))
        source.text = page.text(store::page::text);
    // The direction as it is now, for every page.
    source.rightToLeft = source.text && rightToLeft_();
    // Images match by notebook and page number; each frame value passes through scaledFrameValue.
    const std::vector<Object> images = context_.fetch(
        store::entity::Image,
        Predicate("(imagePadID == %@) AND (imagePageNO == %i)", {padId, qint64(page.integer(store::page::pageNO))}));
    for (const Object& row : images) {
        const QRectF frame(scaledFrameValue(row.real(store::image::xPos)), scaledFrameValue(row.real(store::image::yPos)),
                           scaledFrameValue(row.real(store::image::width)),
                           scaledFrameValue(row.real(store::image::height)));
        // A frame from a damaged store (not a number, endless) is not drawn.
        if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width())
            || !std::isfinite(frame.height()))
            continue;
        // A row without a stored picture is kept here; preparePage drops it when decoding gives a
        // null image.
        source.images.emplace_back(frame, row.storedImage(store::image::image));
    }
    source.picture = page.storedImage(store::page::pdfdata);
    source.ink = page.storedImage(store::page::drawdata);
    return source;
}

PageContent NotebookPDFRenderer::preparePage(const PageSource& source)
{
    PageContent content;
    content.text = source.text;
    content.rightToLeft = source.rightToLeft;
    for (const auto& [frame, stored] : source.images) {
        QImage image = stored.decode();
        if (!image.isNull())
            content.images.emplace_back(frame, embeddable(std::move(image)));
    }
    QImage ink = source.ink.decode();
    const QImage picture = source.picture.decode();
    // Without a picture only the ink is kept; the null picture layer is skipped by drawStretched.
    if (picture.isNull()) {
        content.ink = embeddable(std::move(ink));
        return content;
    }
    // The near-white of the picture is made transparent before the ink goes on top.
    QImage top = replaceColor(Qt::white, picture, 10.0f);
    // With different sizes the ink stays its own layer, drawn right after the picture, which
    // stacks the same way.
    if (!ink.isNull() && ink.size() == top.size()) {
        // The picture and the ink cover the same whole page at the same resolution: one picture
        // of the two in the document draws the same and is encoded once, not twice.
        QPainter over(&top);
        over.drawImage(0, 0, ink);
        over.end();
        // The null ink then makes drawPage skip that layer.
        ink = QImage();
    }
    content.picture = embeddable(std::move(top));
    content.ink = embeddable(std::move(ink));
    return content;
}

void NotebookPDFRenderer::drawPage(QPainter& painter, const PageContent& content)
{
    // The calls below run bottom to top; reordering them changes what covers what.
    painter.fillRect(kWholePage, Qt::white);
    if (content.text)
        drawText(painter, *content.text, content.rightToLeft);
    for (const auto& [frame, image] : content.images)
        drawStretched(painter, frame, image);
    drawStretched(painter, kWholePage, content.picture);
    drawStretched(painter, kWholePage, content.ink);
}

void NotebookPDFRenderer::drawText(QPainter& painter, const QString& pageHtml, bool rightToLeft)
{
    // A fresh layout for every page, with the direction as it is now.
    const kit::text::PageLayout layout(kit::text::readPageLook(printHead(rightToLeft)), printPageHtml(pageHtml));
    // The printable rectangle (53, 46, 547, 753) cut by the 608 x 760 page gives (53, 46, 547,
    // 714).
    const QRectF printable = QRectF(kTextLeft, kTextTop, kTextWidth, kTextHeight).intersected(kWholePage);
    painter.save();
    painter.setClipRect(printable);
    painter.translate(kTextLeft, kTextTop);
    painter.scale(kScale, kScale);
    // The layout works in unscaled units: 547 / 0.7916 is about 691.0 wide and 714 / 0.7916 about
    // 901.97 high.
    layout.draw(painter, QRectF(0, 0, printable.width() / kScale, printable.height() / kScale));
    // Undoes the clip and transform so the later layers draw in page points.
    painter.restore();
}

QString notebookPdfFileName(const QString& title)
{
    // Works on a copy since replace() changes the string in place: "a/b" gives "a-b.pdf".
    return QString(title).replace(u'/', u'-') + QStringLiteral(".pdf");
}

QString accountBackupPdfFileName(const QString& user, const QString& padId)
{
    QString id = padId;
    id.replace(u'/', u'-').replace(u':', u'-');
    // User "u" and padId "x:y/z" give "u-x-y-z.pdf"; only the padId is changed.
    return QStringLiteral("%1-%2.pdf").arg(user, id);
}

RenderResult renderPageRange(kit::store::Context& context, const QString& padId, const QString& title,
                             double start, double end)
{
    // Each call builds a new renderer with the default direction source.
    return NotebookPDFRenderer(context).render(padId, PageSelection::range(start, end), notebookPdfFileName(title));
}

RenderResult renderNotebook(kit::store::Context& context, const QString& padId, const QString& title)
{
    return NotebookPDFRenderer(context).render(padId, PageSelection::wholeNotebook(), notebookPdfFileName(title));
}

RenderResult renderAccountBackup(kit::store::Context& context, const QString& user, const QString& padId,
                                 const std::filesystem::path& folder)
{
    return NotebookPDFRenderer(context).render(padId, PageSelection::wholeNotebook(),
                                               accountBackupPdfFileName(user, padId), folder);
}

} // namespace exchange
