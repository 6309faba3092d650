// The desktop hand-overs of a PDF and a picture: printing every page of a real PDF (read back from
// what the printer side received), "Open in" handing only files over and telling whether an
// application took them, and the tweet sheet keeping its picture and text without replacing anything.
#include "kit/foundation/clock.h"
#include "kit/graphics/pdf_document.h"
#include "kit/services/open_in.h"
#include "kit/services/printing.h"
#include "kit/services/tweet_sheet.h"

#include "kit/ui/activity_overlay.h"
#include "kit/ui/button.h"
#include "kit/ui/strings.h"

#include "event_loop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace kit::services;

// A PDF of pageCount 608 x 760 point pages, each with a black square whose place tells it apart.
QString writePdf(const QTemporaryDir& dir, int pageCount)
{
    // Every call writes "range.pdf" in dir, so a second call in the same dir replaces the first
    // file.
    const QString path = dir.filePath(QStringLiteral("range.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(608, 760), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    // At 72 dpi one device unit is one point, so page i's square starts at x = 100·i. For example,
    // page 0 is at 0 and page 2 at 200, and even a fourth page at 300 fits the 608-point width.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pageCount; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRectF(100 * i, 100, 50, 50), Qt::black);
    }
    painter.end();
    return path;
}

TEST(Printing, EveryPageOfThePdfReachesTheDeviceInItsOrder)
{
    QTemporaryDir dir;
    const QString source = writePdf(dir, 3);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPdfWriter device(printed);
        // The device is A4 while the source pages are 608×760 points, so pages are drawn onto a
        // sheet of a different size.
        device.setPageSize(QPageSize(QPageSize::A4));
        ASSERT_EQ(printPdfPages(source, device), PrintOutcome::Printed);
    }
    const auto document = kit::PdfDocument::open(printed.toStdString());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 3);
    // Page 3's square lies further right than page 1's: the pages kept their order.
    auto darkestColumn = [&](int page) {
        // Each page is rendered at 210×297 pixels. The scan goes column by column from the left
        // and returns the first column holding an opaque dark pixel, or -1 if there is none. Page
        // 2's square starts 200 points right of page 0's, so its column is larger.
        const QImage image = document->render(page, QSize(210, 297)).convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 60)
                    return x;
        return -1;
    };
    EXPECT_GE(darkestColumn(0), 0);
    EXPECT_GT(darkestColumn(2), darkestColumn(0));
}

TEST(Printing, AFileThatIsNoPdfPrintsNothing)
{
    QTemporaryDir dir;
    const QString notPdf = dir.filePath(QStringLiteral("x.pdf"));
    QFile file(notPdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a pdf");
    file.close();
    QPdfWriter device(dir.filePath(QStringLiteral("out.pdf")));
    // Both a file with no PDF content and a path with no file give Failed.
    EXPECT_EQ(printPdfPages(notPdf, device), PrintOutcome::Failed);
    EXPECT_EQ(printPdfPages(dir.filePath(QStringLiteral("missing.pdf")), device), PrintOutcome::Failed);
}

TEST(Printing, TellsEachPageAndStopsBeforeTheNextWhenCancelled)
{
    QTemporaryDir dir;
    const QString source = writePdf(dir, 3);
    std::vector<std::pair<int, int>> told;
    {
        QPdfWriter device(dir.filePath(QStringLiteral("all.pdf")));
        // The callback receives the count of pages drawn so far and the total after each page.
        EXPECT_EQ(printPdfPages(source, device, [&](int drawn, int total) { told.emplace_back(drawn, total); }),
                  PrintOutcome::Printed);
    }
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    told.clear();
    QPdfWriter device(dir.filePath(QStringLiteral("one.pdf")));
    // The cancel check answers true once the first page has been reported. Printing stops before
    // page two, only (1,3) is told, and the outcome is Cancelled.
    EXPECT_EQ(printPdfPages(
                  source, device, [&](int drawn, int total) { told.emplace_back(drawn, total); },
                  [&] { return !told.empty(); }),
              PrintOutcome::Cancelled);
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 3}}));
}

// A PDF writer that holds each new sheet until the test lets it go: the printing thread is then
// known to be between two pages.
class HeldWriter : public QPdfWriter {
public:
    // newPage blocks on the shared future until the test sets the promise. A page can therefore be
    // finished while the printing thread waits at the start of the next one.
    HeldWriter(const QString& path, std::shared_future<void> go) : QPdfWriter(path), go_(std::move(go)) {}
    bool newPage() override
    {
        go_.wait();
        return QPdfWriter::newPage();
    }

private:
    std::shared_future<void> go_;
};

class BackgroundPrinting : public ::testing::Test {
protected:
    // The virtual clock is installed globally for the test; the destructor undoes things in a
    // fixed order.
    BackgroundPrinting() { kit::setClock(&clock); }
    ~BackgroundPrinting() override
    {
        // Releasing first lets a thread blocked in newPage run on. Otherwise the controller would
        // be destroyed while its thread still waits.
        release();
        controller.reset(); // its thread ends before the clock goes
        kit::setClock(nullptr);
    }

    // Lets the main loop take what the printing thread posts until done answers true (a hung
    // thread: false after a minute).
    bool waitUntil(const std::function<bool()>& done)
    {
        // The deadline is real time. Each turn advances the virtual clock 50 ms and handles events
        // for up to 5 ms, so timed work and whatever the thread posts both move on.
        QDeadlineTimer giveUp(std::chrono::minutes(1));
        while (!done() && !giveUp.hasExpired()) {
            clock.advance(0.05);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return done();
    }
    // Lets the held sheets go (once; a test that failed early may not have).
    void release()
    {
        // Setting a promise's value a second time throws std::future_error, so the flag lets both
        // the test and the destructor call this.
        if (!released)
            go.set_value();
        released = true;
    }
    kit::ui::ActivityOverlay* overlay() const
    {
        // Gives the last of the visible overlays, or nullptr when none is shown.
        const auto shown = kit::ui::ActivityOverlay::visibleOverlays();
        return shown.empty() ? nullptr : shown.back();
    }

    kit::VirtualClock clock;
    QTemporaryDir dir;
    QWidget host;
    std::promise<void> go;
    bool released = false;
    // Held by unique_ptr so a test, or the destructor, can end the controller at a chosen moment.
    std::unique_ptr<DesktopPrintController> controller = std::make_unique<DesktopPrintController>();
    std::optional<PrintOutcome> outcome;
};

TEST_F(BackgroundPrinting, PagesAreDrawnOffTheMainThreadUnderAnOverlayThatTellsHowFar)
{
    const QString source = writePdf(dir, 3);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    // The test keeps a shared reference to the device and drops it at the end before reading the
    // file back.
    auto device = std::make_shared<HeldWriter>(printed, go.get_future().share());
    controller->printInBackground(device, source, &host, [&](PrintOutcome o) { outcome = o; });

    // The first page is drawn while the main loop runs on; the overlay shows it.
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->text(), kit::localized(QStringLiteral("PrintingPages")));
    EXPECT_NE(overlay()->cancelButton(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return overlay() && overlay()->progress() > 0; }));
    // One of three pages is done while page two is held, so progress is 1/3.
    EXPECT_NEAR(overlay()->progress(), 1.0 / 3, 1e-9);
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(controller->isPrinting());

    release();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, PrintOutcome::Printed);
    EXPECT_FALSE(controller->isPrinting());
    // The overlay is checked gone only after half a second of virtual time has passed.
    clock.advance(0.5);
    EXPECT_EQ(overlay(), nullptr);
    device.reset();
    const auto document = kit::PdfDocument::open(printed.toStdString());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 3);
}

TEST_F(BackgroundPrinting, CancelStopsThePrintingBetweenTwoPages)
{
    const QString source = writePdf(dir, 4);
    auto device = std::make_shared<HeldWriter>(dir.filePath(QStringLiteral("stopped.pdf")), go.get_future().share());
    controller->printInBackground(device, source, &host, [&](PrintOutcome o) { outcome = o; });
    ASSERT_TRUE(waitUntil([&] { return overlay() && overlay()->progress() > 0; }));
    // Cancel is clicked while the thread is held between pages one and two. The release then lets
    // it reach its cancel check, and the outcome is Cancelled.
    overlay()->cancelButton()->click();
    release();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, PrintOutcome::Cancelled);
}

TEST_F(BackgroundPrinting, APrintingStillRunningStopsWithItsController)
{
    const QString source = writePdf(dir, 3);
    auto device = std::make_shared<HeldWriter>(dir.filePath(QStringLiteral("left.pdf")), go.get_future().share());
    controller->printInBackground(device, source, &host, [&](PrintOutcome o) { outcome = o; });
    ASSERT_TRUE(waitUntil([&] { return overlay() && overlay()->progress() > 0; }));
    release();
    controller.reset(); // joins the thread; what it posted finds no controller
    // Running what was posted shows that no outcome is delivered once its controller is gone.
    clock.runPosted();
    EXPECT_FALSE(outcome);
}

TEST(OpenIn, OnlyAnExistingFileGoesToTheOpenerByItsPath)
{
    kit::VirtualClock clock;
    kit::setClock(&clock);
    QTemporaryDir dir;
    const QString pdf = writePdf(dir, 1);
    QList<QStringList> launched;
    // The stub launcher records the program and its arguments and reports success at once, so only
    // the opener's own choice of what to launch is tested.
    DesktopDocumentOpener opener(QStringLiteral("sh"), [&](const QString& program, const QStringList& arguments,
                                                          std::function<void(bool)> finished) {
        launched << (QStringList{program} << arguments);
        finished(true);
    });
    std::vector<std::pair<QString, bool>> told;
    // Five paths are tried: the existing PDF, a missing file, an https URL, a folder and an empty
    // string. Only the PDF is launched, yet each path gets exactly one answer once runPosted
    // delivers them, and only the PDF's answer is true.
    for (const QString& path : {pdf, dir.filePath(QStringLiteral("missing.pdf")), QStringLiteral("https://example.com/a.pdf"),
                                dir.path(), QString()})
        opener.open(path, [&told, path](bool opened) { told.emplace_back(path, opened); });
    clock.runPosted();
    kit::setClock(nullptr);
    ASSERT_EQ(launched.size(), 1);
    // The program name is resolved to an absolute path ending in "/sh", and the one argument is
    // the file's absolute path.
    EXPECT_TRUE(launched[0][0].endsWith(QStringLiteral("/sh")));
    EXPECT_EQ(launched[0].mid(1), QStringList{QFileInfo(pdf).absoluteFilePath()});
    ASSERT_EQ(told.size(), 5u);
    for (const auto& [path, opened] : told)
        EXPECT_EQ(opened, path == pdf) << path.toStdString();
}

// The opener's exit status decides, as the desktop's xdg-open reports it: one that ends with a
// failure (3: no application for the file) opened nothing. The path reaches it as one argument,
// whatever it holds.
TEST(OpenIn, TheOpenersExitStatusTellsWhetherAnApplicationTookTheFile)
{
    QTemporaryDir dir;
    // The file name holds spaces, a semicolon, $( ) and backticks. The test checks that no file
    // named "hacked" appears afterwards.
    const QString pdf = dir.filePath(QStringLiteral("a b; $(touch hacked) `id`.pdf"));
    QFile(writePdf(dir, 1)).rename(pdf);
    const QString received = dir.filePath(QStringLiteral("received"));
    for (const int status : {0, 3}) {
        const QString script = dir.filePath(QStringLiteral("opener-%1").arg(status));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script prints each argument on its own line into "received", then exits with the
        // given status. A single line equal to the path shows the path arrived as one unexpanded
        // argument.
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n").arg(received).arg(status).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        std::optional<bool> opened;
        DesktopDocumentOpener(script).open(pdf, [&](bool ok) { opened = ok; });
        ASSERT_TRUE(runUntil([&] { return opened.has_value(); })) << status;
        EXPECT_EQ(*opened, status == 0) << status;
        QFile arguments(received);
        ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(arguments.readAll()), QFileInfo(pdf).absoluteFilePath() + "\n");
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("hacked"))));

    std::optional<bool> opened;
    // A program that cannot be found is answered with false.
    DesktopDocumentOpener(QStringLiteral("no-such-opener-here")).open(pdf, [&](bool ok) { opened = ok; });
    ASSERT_TRUE(runUntil([&] { return opened.has_value(); }));
    EXPECT_FALSE(*opened);
}

TEST(TweetSheet, KeepsPictureAndTextSideBySideWithoutReplacingEarlierOnes)
{
    QTemporaryDir dir;
    // The Documents folder does not exist yet, so keepTweet must create it.
    const fs::path folder = fs::path(dir.path().toStdString()) / "Documents";
    QImage picture(40, 50, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    // File names are built from this fixed time as "Note yyyy-MM-dd HH-mm-ss". The second save at
    // the same time gets " 2" added instead of replacing the first.
    const QDateTime when(QDate(2026, 12, 14), QTime(17, 43, 5));

    const auto first = keepTweet(picture, QString::fromUtf8("Seite eins – ü"), folder, when);
    const auto second = keepTweet(picture, QStringLiteral("again"), folder, when);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->picture.filename(), "Note 2026-12-14 17-43-05.png");
    EXPECT_EQ(second->text.filename(), "Note 2026-12-14 17-43-05 2.txt");
    EXPECT_EQ(QImage(QString::fromStdString(first->picture.string())).size(), QSize(40, 50));
    QFile text(QString::fromStdString(first->text.string()));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(text.readAll()), QString::fromUtf8("Seite eins – ü"));

    // A folder that cannot be made (a file is in the way) keeps nothing.
    QFile blocker(dir.filePath(QStringLiteral("blocked")));
    // A plain file named "blocked" stands where a folder would be needed, so the folders below it
    // cannot be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(keepTweet(picture, QStringLiteral("x"), fs::path(dir.path().toStdString()) / "blocked" / "Documents", when));
}

TEST(TweetSheet, ReportsOnceHowItEnded)
{
    QTemporaryDir dir;
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    std::vector<TweetResult> results;
    TweetComposeViewController sheet(picture, QStringLiteral("A page"), [&](TweetResult r) { results.push_back(r); },
                                     fs::path(dir.path().toStdString()));
    // After view, setText, send and then cancel, only Done is reported; the cancel after send
    // reports nothing more. The kept text is the edited "My page", not the initial "A page".
    sheet.view();
    sheet.setText(QStringLiteral("My page"));
    sheet.send();
    sheet.cancel();
    ASSERT_EQ(results, std::vector<TweetResult>{TweetResult::Done});
    ASSERT_TRUE(sheet.kept());
    QFile text(QString::fromStdString(sheet.kept()->text.string()));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), "My page");

    std::vector<TweetResult> cancelled;
    TweetComposeViewController other(picture, QStringLiteral("A page"), [&](TweetResult r) { cancelled.push_back(r); },
                                     fs::path(dir.path().toStdString()));
    // Cancelling without sending reports Cancelled exactly once.
    other.cancel();
    EXPECT_EQ(cancelled, std::vector<TweetResult>{TweetResult::Cancelled});
}

} // namespace
