// Notebook PDFs written from a real store and read back with the PDF reader: pages, their order and
// size, and what lands where on them.
#include "exchange/pdf_renderer/notebook_pdf_renderer.h"
#include "exchange/pdf_renderer/pdf_render_job.h"
#include "kit/graphics/pdf_document.h"
#include "kit/ui/application.h"
#include "shell/store/model.h"
#include "tests/shell_store/shell_store_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

#include <optional>

namespace {

namespace fs = std::filesystem;
namespace model = shell::store;
using exchange::NotebookPDFRenderer;
using exchange::PageSelection;
using exchange::RenderResult;

const QString kPad = QStringLiteral("Dec 14, 2026, 5:43:05 PM");

// An image of the given size, transparent but for rect filled with color.
QImage picture(QSize size, QRect rect, QColor color)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(rect, color);
    return image;
}

// Page ink: 768 x 960, a black 20 x 20 mark whose place tells the page apart.
QImage inkMark(int pageNumber)
{
    return picture(QSize(768, 960), QRect(40 * pageNumber, 100, 20, 20), Qt::black);
}

bool dark(QRgb p) { return qAlpha(p) == 255 && qGray(p) < 100; }

// How many dark pixels lie in rect.
int darkPixels(const QImage& page, QRect rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += dark(page.pixel(x, y));
    return n;
}

bool near(QRgb a, QColor b, int tolerance = 8)
{
    return qAlpha(a) == 255 && std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
           && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

class NotebookPdf : public shelltest::NotebookStore {
protected:
    kit::store::Object addPage(int number, std::optional<QString> text = std::nullopt, const QString& pad = kPad)
    {
        auto page = store.create(model::entity::Page);
        page.setText(model::page::pagePadID, pad);
        page.setInteger(model::page::pageNO, number);
        if (text)
            page.setText(model::page::text, *text);
        return page;
    }
    void addImage(int pageNumber, QRectF frame, const QImage& image)
    {
        auto row = store.create(model::entity::Image);
        row.setText(model::image::imagePadID, kPad);
        row.setInteger(model::image::imagePageNO, pageNumber);
        row.setReal(model::image::xPos, frame.x());
        row.setReal(model::image::yPos, frame.y());
        row.setReal(model::image::width, frame.width());
        row.setReal(model::image::height, frame.height());
        if (!image.isNull())
            row.setImage(model::image::image, image);
    }

    RenderResult render(const PageSelection& selection = PageSelection::wholeNotebook(), bool rightToLeft = false)
    {
        EXPECT_TRUE(store.save().ok());
        return NotebookPDFRenderer(store.context(), [rightToLeft] { return rightToLeft; })
            .render(kPad, selection, QStringLiteral("Note.pdf"));
    }

    // The written document's pages drawn at one pixel a point.
    std::vector<QImage> pages(const RenderResult& result)
    {
        std::vector<QImage> out;
        auto document = kit::PdfDocument::open(result.path);
        EXPECT_TRUE(document) << result.path;
        if (!document)
            return out;
        for (int i = 0; i < document->pageCount(); ++i) {
            EXPECT_NEAR(document->pageSize(i).width(), 608, 0.01);
            EXPECT_NEAR(document->pageSize(i).height(), 760, 0.01);
            out.push_back(document->render(i, QSize(608, 760)));
        }
        return out;
    }
    QImage onlyPage(const RenderResult& result)
    {
        auto all = pages(result);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? QImage() : all.front();
    }

    // The page number whose ink mark a PDF page shows (0 for none): the mark of page n lies at
    // 40n..40n+20 ink pixels, 31.7n..31.7n+15.8 points.
    static int markedPage(const QImage& page)
    {
        int found = 0;
        for (int n = 1; n <= 12; ++n)
            if (dark(page.pixel(int(40 * n * 0.7916 + 8), 87)))
                found = found ? -1 : n;
        return found;
    }
};

TEST_F(NotebookPdf, OnePdfPagePerNotebookPageInAscendingOrderSkippingZeroAndBelow)
{
    for (int n : {3, 0, 1, -2, 5, 2})
        addPage(n).setImage(model::page::drawdata, inkMark(std::abs(n) + 6));
    addPage(4, QString(), QStringLiteral("another notebook")).setImage(model::page::drawdata, inkMark(4));

    const RenderResult result = render();
    ASSERT_TRUE(result.written());
    EXPECT_EQ(result.path, documents() / "Note.pdf");
    EXPECT_EQ(result.pageCount, 4);
    std::vector<int> order;
    for (const QImage& page : pages(result))
        order.push_back(markedPage(page) - 6);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(NotebookPdf, ShareRangeTakesTheWholePartsOfItsEnds)
{
    for (int n = 1; n <= 6; ++n)
        addPage(n).setImage(model::page::drawdata, inkMark(n));
    const RenderResult result = render(PageSelection::range(2.9, 4.2));
    std::vector<int> order;
    for (const QImage& page : pages(result))
        order.push_back(markedPage(page));
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4}));
}

TEST_F(NotebookPdf, WhiteGroundAndInkStretchedOverTheWholePageAtEitherCanvasScale)
{
    struct Case {
        QSize ink;
    } cases[] = {{QSize(768, 960)}, {QSize(1643, 2054)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ink.width());
        // A red block over page points (400, 480)-(440, 520), in the ink's own pixels.
        const double s = c.ink.width() / 768.0;
        addPage(1).setImage(model::page::drawdata,
                            picture(c.ink, QRect(int(400 * s), int(480 * s), int(40 * s), int(40 * s)), Qt::red));
        const QImage page = onlyPage(render());
        ASSERT_FALSE(page.isNull());
        // (400, 480) x 0.7916 = (316.6, 380.0); (440, 520) x 0.7916 = (348.3, 411.6).
        EXPECT_TRUE(near(page.pixel(318, 382), Qt::red));
        EXPECT_TRUE(near(page.pixel(346, 409), Qt::red));
        EXPECT_TRUE(near(page.pixel(314, 382), Qt::white));
        EXPECT_TRUE(near(page.pixel(351, 409), Qt::white));
        EXPECT_EQ(page.pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(page.pixel(607, 759), qRgb(255, 255, 255));
        for (const auto& row : store.fetchAll(model::entity::Page))
            store.remove(row);
    }
}

TEST_F(NotebookPdf, TypedTextIsPrintedInTheTextRectangle)
{
    // Text bands on the PDF page: line k (from 0) of the page text lies at 46 + 23.75k points.
    const QRect firstLine(53, 46, 300, 23);
    const QRect secondLine(53, 71, 300, 21);
    const QRect thirdLine(53, 95, 300, 21);
    const QString word = QStringLiteral("<b>MMMMMMMM</b>");

    addPage(1, word);
    addPage(2, word + QStringLiteral("\n") + word);
    addPage(3, QString());
    addPage(4);
    const auto all = pages(render());
    ASSERT_EQ(all.size(), 4u);

    EXPECT_GT(darkPixels(all[0], firstLine), 200);
    // Eight bold M of 25 points are 166.6 points wide in the editor, 131.9 here: they end at 184.9.
    EXPECT_GT(darkPixels(all[0], QRect(175, 46, 9, 23)), 10);
    EXPECT_EQ(darkPixels(all[0], QRect(190, 46, 400, 23)), 0);
    EXPECT_EQ(darkPixels(all[0], QRect(0, 0, 608, 45)), 0);
    EXPECT_EQ(darkPixels(all[0], QRect(0, 0, 52, 760)), 0);
    EXPECT_EQ(darkPixels(all[0], secondLine), 0);

    // A plain line break prints as an empty line between the two.
    EXPECT_GT(darkPixels(all[1], firstLine), 200);
    EXPECT_EQ(darkPixels(all[1], secondLine), 0);
    EXPECT_GT(darkPixels(all[1], thirdLine), 200);

    // An empty text and a missing one both print nothing visible.
    for (int i : {2, 3})
        EXPECT_EQ(darkPixels(all[size_t(i)], QRect(0, 0, 608, 760)), 0) << i;
}

TEST_F(NotebookPdf, RightToLeftTextStartsAtTheRightOfTheTextRectangle)
{
    addPage(1, QStringLiteral("<b>MMMM</b>"));
    const QImage page = onlyPage(render(PageSelection::wholeNotebook(), true));
    EXPECT_EQ(darkPixels(page, QRect(53, 46, 300, 23)), 0);
    EXPECT_GT(darkPixels(page, QRect(400, 46, 200, 23)), 100);
}

TEST_F(NotebookPdf, TextTallerThanThePrintedPageEndsAtThePageBottom)
{
    QString text = QStringLiteral("<b>MMMM</b>");
    for (int i = 1; i < 60; ++i)
        text += QStringLiteral("<div><b>MMMM</b></div>");
    addPage(1, text);
    const RenderResult result = render();
    EXPECT_EQ(result.pageCount, 1);
    const QImage page = onlyPage(result);
    EXPECT_GT(darkPixels(page, QRect(53, 700, 200, 50)), 100);
}

TEST_F(NotebookPdf, PlacedImagesLandOnFramesRoundedUpToWholePoints)
{
    addPage(1);
    // x 10.2 -> 9, y 20 -> 16 (15.83), width 100 -> 80, height 50 -> 40 (39.58).
    const QImage blue = picture(QSize(50, 25), QRect(0, 0, 50, 25), Qt::blue);
    addImage(1, QRectF(10.2, 20, 100, 50), blue);
    addImage(1, QRectF(300, 300, 50, 50), QImage());            // a row without a picture
    addImage(2, QRectF(300, 400, 50, 50), blue);                 // another page's image
    const QImage page = onlyPage(render());

    EXPECT_TRUE(near(page.pixel(9, 16), Qt::blue));
    EXPECT_TRUE(near(page.pixel(88, 55), Qt::blue));
    EXPECT_TRUE(near(page.pixel(8, 30), Qt::white));
    EXPECT_TRUE(near(page.pixel(30, 15), Qt::white));
    EXPECT_TRUE(near(page.pixel(89, 30), Qt::white));
    EXPECT_TRUE(near(page.pixel(30, 56), Qt::white));
    EXPECT_TRUE(near(page.pixel(260, 340), Qt::white));
}

// Pictures go into the document in the form that needs no transparency mask when they have no
// transparency: an opaque photo (stored with an alpha channel) gets none, half-transparent ink keeps
// its soft mask and still blends with the page.
TEST_F(NotebookPdf, OnlyPicturesWithTransparencyCarryAMask)
{
    QImage ink(768, 960, QImage::Format_RGBA8888_Premultiplied);
    ink.fill(Qt::transparent);
    QPainter(&ink).fillRect(QRect(400, 480, 40, 40), QColor(0, 0, 255, 128));
    addPage(1).setImage(model::page::drawdata, ink);
    addImage(1, QRectF(0, 0, 100, 100), picture(QSize(50, 50), QRect(0, 0, 50, 50), Qt::red));
    const RenderResult result = render();
    ASSERT_TRUE(result.written());

    QFile file(QString::fromStdString(result.path.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    auto count = [&](const char* pattern) {
        int n = 0;
        for (auto it = QRegularExpression(pattern).globalMatch(text); it.hasNext(); it.next())
            ++n;
        return n;
    };
    EXPECT_EQ(count("/Subtype /Image"), 3) << "photo, ink and the ink's soft mask";
    EXPECT_EQ(count("/SMask \\d+ 0 R"), 1);
    EXPECT_EQ(count("/Mask \\d+ 0 R"), 0);

    const QImage page = onlyPage(render());
    EXPECT_TRUE(near(page.pixel(40, 40), Qt::red));
    EXPECT_TRUE(near(page.pixel(332, 396), QColor(127, 127, 255), 12)) << "half blue over white";
}

TEST_F(NotebookPdf, ImportedPictureCoversTextAndImagesButItsNearWhiteLetsThemThrough)
{
    addPage(1).setImage(model::page::drawdata, picture(QSize(768, 960), QRect(600, 600, 40, 40), Qt::green));
    // A blue image under the whole upper half of the page.
    addImage(1, QRectF(0, 0, 768, 480), picture(QSize(8, 8), QRect(0, 0, 8, 8), Qt::blue));
    QImage pdfPicture(768, 960, QImage::Format_RGBA8888_Premultiplied);
    pdfPicture.fill(Qt::transparent);
    {
        QPainter p(&pdfPicture);
        p.fillRect(QRect(0, 0, 100, 100), QColor(255, 252, 250));   // near white: cleared
        p.fillRect(QRect(100, 0, 100, 100), QColor(255, 249, 255)); // stays
        p.fillRect(QRect(200, 0, 100, 100), QColor(250, 250, 249)); // stays
        p.fillRect(QRect(300, 0, 100, 100), Qt::red);
        p.fillRect(QRect(560, 560, 120, 120), Qt::red);               // under the ink
    }
    store.fetchFirst(model::entity::Page).setImage(model::page::pdfdata, pdfPicture);
    const QImage page = onlyPage(render());

    // Picture blocks at picture x 0, 100, 200, 300 land at PDF x 0, 79, 158, 237 (y 0 to 79).
    EXPECT_TRUE(near(page.pixel(40, 40), Qt::blue));
    EXPECT_TRUE(near(page.pixel(119, 40), QColor(255, 249, 255), 2));
    EXPECT_TRUE(near(page.pixel(198, 40), QColor(250, 250, 249), 2));
    EXPECT_TRUE(near(page.pixel(277, 40), Qt::red));
    EXPECT_TRUE(near(page.pixel(400, 40), Qt::blue)) << "transparent picture pixels show what is below";
    // The ink is drawn over the picture: (620, 620) -> (490.8, 490.8).
    EXPECT_TRUE(near(page.pixel(490, 490), Qt::green));
    EXPECT_TRUE(near(page.pixel(450, 450), Qt::red));
}

TEST_F(NotebookPdf, NothingToRenderWritesNoFileAndLeavesAnOldOneAlone)
{
    addPage(0);
    addPage(-1);
    ASSERT_TRUE(store.save().ok());
    {
        QFile old(QString::fromStdString((documents() / "Note.pdf").string()));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const RenderResult result = render();
    EXPECT_EQ(result.status, RenderResult::Status::NoPages);
    EXPECT_FALSE(result.written());
    EXPECT_EQ(fs::file_size(documents() / "Note.pdf"), 3u);

    EXPECT_EQ(exchange::renderAccountBackup(store.context(), "me@example.org", "no such notebook").status,
              RenderResult::Status::NoPages);
    EXPECT_FALSE(fs::exists(documents() / "me@example.org-no such notebook.pdf"));
}

// Waits for a job's end, running what its worker posts to the main thread (a job on the main loop
// ends within one runPosted()).
RenderResult waitFor(kit::VirtualClock& clock, std::optional<RenderResult>& result)
{
    if (exchange::PdfRenderJob::threading() == exchange::PdfRenderJob::Threading::MainLoop) {
        clock.runPosted();
        EXPECT_TRUE(result) << "a job on the main loop did not end with the calls it posted";
        return result.value_or(RenderResult{});
    }
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    while (!result && !giveUp.hasExpired()) {
        clock.runPosted();
        std::this_thread::yield();
    }
    EXPECT_TRUE(result) << "the job never ended";
    return result.value_or(RenderResult{});
}

// Runs a test body once on a worker thread and once on the main loop, as the callers' tests do.
template <typename Body>
void onBothThreadings(Body body)
{
    using T = exchange::PdfRenderJob::Threading;
    for (const T threading : {T::Worker, T::MainLoop}) {
        SCOPED_TRACE(threading == T::Worker ? "worker thread" : "main loop");
        exchange::PdfRenderJob::setThreading(threading);
        body();
    }
    exchange::PdfRenderJob::setThreading(T::Worker);
}

// The job draws on a worker thread what render() draws on the main one, page by page, and says
// how far it has got.
TEST_F(NotebookPdf, AJobWritesTheSameDocumentOffTheMainThreadAndTellsItsProgress)
{
    for (int n : {3, 1, 5, 2, 4, 6})
        addPage(n, QStringLiteral("page %1").arg(n)).setImage(model::page::drawdata, inkMark(n + 6));
    ASSERT_TRUE(store.save().ok());
    onBothThreadings([&] {
    std::vector<int> progress;
    std::optional<RenderResult> result;
    auto job = exchange::PdfRenderJob::start(
        store.context(), kPad, PageSelection::range(2, 5.5), "Note.pdf", {},
        [&](int done, int total) {
            EXPECT_EQ(total, 4);
            progress.push_back(done);
        },
        [&](const RenderResult& r) { result = r; }, [] { return false; });
    EXPECT_FALSE(result) << "told before start() returned";
    ASSERT_TRUE(waitFor(clock, result).written());
    EXPECT_EQ(result->pageCount, 4);
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
    std::vector<int> order;
    for (const QImage& page : pages(*result))
        order.push_back(markedPage(page) - 6);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 5}));
    });
}

// A cancelled export leaves no file behind, and an earlier file of that name as it was.
TEST_F(NotebookPdf, AnExportCancelledHalfWayLeavesNoFile)
{
    for (int n = 1; n <= 12; ++n)
        addPage(n, QStringLiteral("page %1").arg(n)).setImage(model::page::drawdata, inkMark(n % 6 + 1));
    ASSERT_TRUE(store.save().ok());
    onBothThreadings([&] {
    std::error_code ignored;
    fs::remove(documents() / "Note.pdf", ignored);
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile);
        if (earlierFile) {
            QFile old(QString::fromStdString((documents() / "Note.pdf").string()));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        std::unique_ptr<exchange::PdfRenderJob> job;
        std::optional<RenderResult> result;
        int told = 0;
        job = exchange::PdfRenderJob::start(
            store.context(), kPad, PageSelection::wholeNotebook(), "Note.pdf", {},
            [&](int done, int) {
                told = done;
                if (done == 3)
                    job->cancel();
            },
            [&](const RenderResult& r) { result = r; });
        EXPECT_EQ(waitFor(clock, result).status, RenderResult::Status::Cancelled);
        EXPECT_GE(told, 3);
        EXPECT_LT(told, 12);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(documents()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, earlierFile ? std::vector<std::string>{"Note.pdf"} : std::vector<std::string>{});
        if (earlierFile) {
            EXPECT_EQ(fs::file_size(documents() / "Note.pdf"), 3u);
        }
    }
    });
}

// Closing the window while a PDF is made: the rendering stops, its thread gone, before the
// application object goes; nothing is told afterwards and no file is left.
TEST_F(NotebookPdf, AJobStillRunningWhenTheApplicationEndsStopsWithIt)
{
    struct Quiet : kit::ui::ApplicationDelegate {
        bool didFinishLaunchingWithOptions(const kit::ui::LaunchOptions&) override { return true; }
    } delegate;
    for (int n = 1; n <= 12; ++n)
        addPage(n, QStringLiteral("page %1").arg(n)).setImage(model::page::drawdata, inkMark(n % 6 + 1));
    ASSERT_TRUE(store.save().ok());
    exchange::PdfRenderJob::setThreading(exchange::PdfRenderJob::Threading::Worker);
    auto application = std::make_unique<kit::ui::Application>(delegate);
    int told = 0;
    std::optional<RenderResult> result;
    auto job = exchange::PdfRenderJob::start(
        store.context(), kPad, PageSelection::wholeNotebook(), "Note.pdf", {}, [&](int done, int) { told = done; },
        [&](const RenderResult& r) { result = r; });
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    while (told == 0 && !giveUp.hasExpired()) {
        clock.runPosted();
        std::this_thread::yield();
    }
    EXPECT_NE(told, 0) << "no page was ever told";

    application.reset();
    EXPECT_FALSE(job->isRunning());
    clock.runPosted();
    EXPECT_FALSE(result);
    EXPECT_LT(told, 12);
    EXPECT_FALSE(fs::exists(documents() / "Note.pdf"));
    job.reset();
    clock.runPosted();
    EXPECT_FALSE(result);
}

TEST_F(NotebookPdf, FailuresAreReportedNotPassedOffAsWritten)
{
    addPage(1, QStringLiteral("text"));
    ASSERT_TRUE(store.save().ok());
    NotebookPDFRenderer renderer(store.context(), [] { return false; });
    for (const char* name : {"", "..", "../escape.pdf", "a\nb.pdf"}) {
        const RenderResult result = renderer.render(kPad, PageSelection::wholeNotebook(), QString::fromUtf8(name));
        EXPECT_EQ(result.status, RenderResult::Status::BadFileName) << name;
        EXPECT_TRUE(result.path.empty());
    }
    EXPECT_FALSE(fs::exists(homePath() / "escape.pdf"));

    // The Documents folder cannot hold files.
    fs::remove_all(documents());
    QFile blocker(QString::fromStdString(documents().string()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const RenderResult result = renderer.render(kPad, PageSelection::wholeNotebook(), QStringLiteral("Note.pdf"));
    EXPECT_EQ(result.status, RenderResult::Status::CannotWrite);
    EXPECT_EQ(result.path, documents() / "Note.pdf");
}

TEST_F(NotebookPdf, CallersNameTheirFiles)
{
    addPage(1);
    addPage(2);
    ASSERT_TRUE(store.save().ok());
    const RenderResult shared = exchange::renderPageRange(store.context(), kPad, "a/b", 1.5, 1.5);
    ASSERT_TRUE(shared.written());
    EXPECT_EQ(shared.path, documents() / "a-b.pdf");
    EXPECT_EQ(shared.pageCount, 1);

    // The automatic sync of a notebook with the same title replaces the export.
    const RenderResult synced = exchange::renderNotebook(store.context(), kPad, "a-b");
    ASSERT_TRUE(synced.written());
    EXPECT_EQ(synced.path, shared.path);
    EXPECT_EQ(kit::PdfDocument::open(synced.path)->pageCount(), 2);

    const RenderResult backup = exchange::renderAccountBackup(store.context(), "me@example.org", kPad);
    ASSERT_TRUE(backup.written());
    EXPECT_EQ(backup.path, documents() / "me@example.org-Dec 14, 2026, 5-43-05 PM.pdf");
}

} // namespace
