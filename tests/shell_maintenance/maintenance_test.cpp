#include "shell/maintenance/library_maintenance.h"
#include "shell/maintenance/maintenance_pass.h"
#include "shell/maintenance/maintenance_runner.h"

#include "kit/foundation/paths.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/strings.h"
#include "tests/support/launched_library.h"
#include "tests/support/log_capture.h"

#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using kit::store::Object;
using library::MaintenancePass;
using maintenance::MaintenancePassWork;
using maintenance::MaintenanceRunner;
namespace page = shell::store::page;
namespace pad = shell::store::pad;
namespace entity = shell::store::entity;

const char* const kFlags[] = {"MakeThumbnails3", "ChangeLineReturns2", "AddTitlesToNotebooks"};

TEST(HtmlLineBreaks, LineFeedsAndRunsOfFiveSpaces)
{
    const QString nbsp5 = QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    const struct {
        QString text, html;
    } cases[] = {
        {"a\nb", "a<br>b"},
        {"\n\n", "<br><br>"},
        {"a    b", "a    b"},                       // four spaces stay
        {"a     b", "a" + nbsp5 + "b"},             // five
        {"a      b", "a" + nbsp5 + " b"},           // six: five entities, then the last space
        {"a          b", "a" + nbsp5 + nbsp5 + "b"}, // ten
        {"x\r\ny", "x\r<br>y"},                      // only the line feed is a line break
        {"<div>done</div>", "<div>done</div>"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maintenance::htmlLineBreaks(c.text), c.html) << c.text.toStdString();
}

// The three passes over a real store file, with the settings in the same temporary home.
class MaintenancePassTest : public test_support::LaunchedLibrary {
protected:
    // Runs a pass to its end, one row a step; answers how many rows it changed.
    int runPass(MaintenancePass pass, maintenance::PassLimits limits = {})
    {
        MaintenancePassWork work(pass, store(), kit::UserDefaults::standard(), limits);
        for (int steps = 0; !work.step(1) && steps < 100; ++steps) {
        }
        EXPECT_TRUE(work.isDone());
        return work.changedRows();
    }

    // Closes the store, dropping whatever was not saved, and opens the file again.
    void reopen()
    {
        store().close();
        ASSERT_TRUE(store().open(storeFile(), shell::store::model()));
    }

    Object pageRow(const QString& padID, int number)
    {
        return store().fetchFirst(entity::Page,
                                  kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {padID, number}));
    }

    Object notebook(const QString& padID)
    {
        return store().fetchFirst(entity::Pad, kit::store::Predicate("(PadID == %@)", {padID}));
    }
};

// Ink on the left half of the page only.
QImage halfInk()
{
    QImage ink(768, 960, QImage::Format_RGBA8888_Premultiplied);
    ink.fill(Qt::transparent);
    QPainter(&ink).fillRect(0, 0, 384, 960, Qt::red);
    return ink;
}

TEST_F(MaintenancePassTest, ThumbnailsFromTheInkOfEveryPageThatHasInk)
{
    QImage oldThumb(10, 10, QImage::Format_RGBA8888_Premultiplied);
    oldThumb.fill(Qt::blue);
    Object inked = addPage("A", 1, {});
    inked.setImage(page::drawdata, halfInk());
    inked.setImage(page::thumbdrawdata, oldThumb);
    Object plain = addPage("A", 2, {});
    plain.setImage(page::thumbdrawdata, oldThumb);
    addPage("B", 1, {});
    store().save();

    EXPECT_EQ(runPass(MaintenancePass::MakeThumbnails), 1);
    reopen();

    const QImage thumb = pageRow("A", 1).image(page::thumbdrawdata);
    ASSERT_EQ(thumb.size(), QSize(64, 80));
    EXPECT_EQ(QColor(thumb.pixel(10, 40)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(thumb.pixel(54, 40)), 0);
    EXPECT_EQ(pageRow("A", 2).image(page::thumbdrawdata).size(), QSize(10, 10)); // no ink: kept
    EXPECT_FALSE(pageRow("B", 1).hasValue(page::thumbdrawdata));
}

TEST_F(MaintenancePassTest, LineBreaksInEveryPageText)
{
    addPage("A", 1, "one\ntwo");
    addPage("A", 2, "ten          spaces");
    addPage("B", 1, "four    spaces");
    Object empty = store().create(entity::Page);
    empty.setText(page::pagePadID, "B");
    empty.setInteger(page::pageNO, 2);
    store().save();

    EXPECT_EQ(runPass(MaintenancePass::ChangeReturns), 2);
    reopen();

    EXPECT_EQ(pageRow("A", 1).text(page::text), "one<br>two");
    EXPECT_EQ(pageRow("A", 2).text(page::text), "ten" + QString("&nbsp;").repeated(10) + "spaces");
    EXPECT_EQ(pageRow("B", 1).text(page::text), "four    spaces");
    EXPECT_FALSE(pageRow("B", 2).hasValue(page::text)); // a page without text keeps none
}

TEST_F(MaintenancePassTest, DefaultTitleForMissingAndEmptyTitlesOnly)
{
    addNotebook("empty", "");
    addNotebook("space", " ");
    addNotebook("named", "Alpha");
    Object missing = store().create(entity::Pad);
    missing.setText(pad::PadID, "missing");
    store().save();

    EXPECT_EQ(runPass(MaintenancePass::AddTitlesToNotebooks), 2);
    reopen();

    EXPECT_EQ(notebook("empty").text(pad::Title), "Title");
    EXPECT_EQ(notebook("missing").text(pad::Title), "Title");
    EXPECT_EQ(notebook("space").text(pad::Title), " ");
    EXPECT_EQ(notebook("named").text(pad::Title), "Alpha");
}

// The flag is on disk before any row changes, and every step is in the file before the next one:
// a process that ends half-way keeps the rows done and does not run the pass again.
TEST_F(MaintenancePassTest, FlagFirstThenEveryStepSaved)
{
    for (int n = 1; n <= 3; ++n)
        addPage("A", n, "a\nb");

    MaintenancePassWork work(MaintenancePass::ChangeReturns, store(), kit::UserDefaults::standard());
    EXPECT_EQ(kit::UserDefaults(kit::paths::settingsFile()).integerForKey("ChangeLineReturns2"), 1);
    EXPECT_EQ(kit::UserDefaults(kit::paths::settingsFile()).integerForKey("MakeThumbnails3"), 0);
    EXPECT_EQ(store().count(entity::Page, kit::store::Predicate("(text CONTAINS %@)", {"<br>"})), 0);

    EXPECT_FALSE(work.step(2));
    reopen(); // as if the process ended here
    EXPECT_EQ(store().count(entity::Page, kit::store::Predicate("(text CONTAINS %@)", {"<br>"})), 2);

    // The store was closed under the pass: it stops without touching anything.
    store().close();
    EXPECT_TRUE(work.step(2));
    ASSERT_TRUE(store().open(storeFile(), shell::store::model()));
    EXPECT_EQ(store().count(entity::Page, kit::store::Predicate("(text CONTAINS %@)", {"<br>"})), 2);
}

TEST_F(MaintenancePassTest, APageDeletedMeanwhileIsNotBroughtBack)
{
    addPage("A", 1, "a\nb");
    Object gone = addPage("A", 2, "c\nd");
    MaintenancePassWork work(MaintenancePass::ChangeReturns, store(), kit::UserDefaults::standard());
    store().remove(gone);
    store().save();

    while (!work.step(1)) {
    }
    EXPECT_EQ(work.changedRows(), 1);
    reopen();
    EXPECT_EQ(store().count(entity::Page), 1);
    EXPECT_EQ(pageRow("A", 1).text(page::text), "a<br>b");
}

// Values far above what the application writes are measured in the file, never read, left as
// they are and logged; the rows around them are done as usual. The limits are scaled down here.
TEST_F(MaintenancePassTest, OutsizedValuesAreLeftAloneAndLogged)
{
    QImage noise(200, 200, QImage::Format_RGBA8888_Premultiplied);
    QRandomGenerator random(17);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u); // does not compress
    const QString longText = QStringLiteral("x\n").repeated(600);
    addPage("A", 1, "a\nb");
    addPage("A", 2, longText);
    addPage("A", 3, {}).setImage(page::drawdata, halfInk());
    addPage("A", 4, {}).setImage(page::drawdata, noise);
    store().save();
    const maintenance::PassLimits limits{1000, 100'000, 8 << 20};

    LogCapture log;
    const struct {
        MaintenancePass pass;
        const char* logged;
    } passes[] = {
        {MaintenancePass::ChangeReturns, "its text takes 1200 characters"},
        {MaintenancePass::MakeThumbnails, "its ink picture takes"},
    };
    for (const auto& p : passes) {
        MaintenancePassWork work(p.pass, store(), kit::UserDefaults::standard(), limits);
        while (!work.step(10)) {
        }
        EXPECT_EQ(work.changedRows(), 1) << p.logged;
        EXPECT_EQ(work.skippedRows(), 1) << p.logged;
        EXPECT_EQ(log.lines.filter(QLatin1String(p.logged)).size(), 1) << log.lines.join('\n').toStdString();
    }
    reopen();
    EXPECT_EQ(pageRow("A", 1).text(page::text), "a<br>b");
    EXPECT_EQ(pageRow("A", 2).text(page::text), longText);
    EXPECT_EQ(pageRow("A", 3).image(page::thumbdrawdata).size(), QSize(64, 80));
    EXPECT_FALSE(pageRow("A", 4).hasValue(page::thumbdrawdata));
}

// A step ends once the values it has read reach its share, however many rows it was allowed.
TEST_F(MaintenancePassTest, AStepEndsOnceItHasReadItsShare)
{
    for (int n = 1; n <= 3; ++n)
        addPage("A", n, "1234\n678");
    MaintenancePassWork work(MaintenancePass::ChangeReturns, store(), kit::UserDefaults::standard(),
                             {1000, 1000, 10});
    EXPECT_FALSE(work.step(100));
    EXPECT_EQ(work.changedRows(), 2); // 9 characters, then 18: past the share of 10
    EXPECT_TRUE(work.step(100));
    EXPECT_EQ(work.changedRows(), 3);
}

// ---- the runner, with the library screen stood in for ----

struct ScreenLog : maintenance::MaintenanceScreen {
    QStringList calls;
    void showActivity(const QString& labelKey) override { calls << "show " + labelKey; }
    void removeActivity() override { calls << "remove"; }
    void reloadTable() override
    {
        // Which passes have begun by the time the table is rebuilt.
        QStringList begun;
        for (const char* flag : kFlags)
            if (kit::UserDefaults::standard().integerForKey(flag) == 1)
                begun << flag;
        calls << "reload after " + begun.join('+');
    }
};

class MaintenanceRunnerTest : public test_support::LaunchedLibrary {
protected:
    std::string log() const { return screen.calls.join('|').toStdString(); }
    ScreenLog screen;
};

TEST_F(MaintenanceRunnerTest, PassesRunOneAfterAnotherBehindTheOverlay)
{
    addPage("A", 1, "a\nb");
    addNotebook("A", "");
    {
        MaintenanceRunner runner(screen, store(), kit::UserDefaults::standard(), {1, 1, 1});
        runner.makeThumbnails();
        runner.ChangeReturns();
        runner.addTitlesToNotebooks();
        runner.ChangeReturns(); // already started: not again
        EXPECT_EQ(log(), "show ProcessingData|show ProcessingData|show ProcessingData");

        clock.advance(0.05);
        for (const char* flag : kFlags)
            EXPECT_EQ(kit::UserDefaults::standard().integerForKey(flag), 0) << flag; // no work yet
        clock.advance(0.05);
        // The thumbnail pass finished before the next pass began.
        EXPECT_EQ(log(), "show ProcessingData|show ProcessingData|show ProcessingData|reload after MakeThumbnails3");
        for (const char* flag : kFlags)
            EXPECT_EQ(kit::UserDefaults::standard().integerForKey(flag), 1) << flag;
        EXPECT_FALSE(runner.isBusy());

        clock.advance(0.45);
        EXPECT_FALSE(screen.calls.contains("remove"));
        clock.advance(0.1);
        EXPECT_TRUE(screen.calls.contains("remove"));
    }
    EXPECT_EQ(store().fetchFirst(entity::Page).text(page::text), "a<br>b");
}

TEST_F(MaintenanceRunnerTest, OverlayStaysWhileAPassStartedLaterIsStillDue)
{
    addNotebook("A", "");
    MaintenanceRunner runner(screen, store(), kit::UserDefaults::standard());
    runner.makeThumbnails();
    clock.advance(0.55); // thumbnails done at 0.1; their overlay would go at 0.6
    runner.addTitlesToNotebooks();
    clock.advance(0.1);
    EXPECT_FALSE(screen.calls.contains("remove")); // the titles' work only began at 0.65
    clock.advance(0.6);
    EXPECT_EQ(screen.calls.count("remove"), 1);
}

TEST_F(MaintenanceRunnerTest, NothingRunsAfterTheRunnerHasGone)
{
    addNotebook("A", "");
    {
        MaintenanceRunner runner(screen, store(), kit::UserDefaults::standard());
        runner.addTitlesToNotebooks();
    }
    clock.advance(1.0);
    EXPECT_EQ(log(), "show ProcessingData");
    EXPECT_EQ(kit::UserDefaults::standard().integerForKey("AddTitlesToNotebooks"), 0);
}

// ---- through the library ----

class LibraryMaintenanceTest : public test_support::LaunchedLibrary {
protected:
    void SetUp() override
    {
        LaunchedLibrary::SetUp();
        installMaintenance();
    }
};

TEST_F(LibraryMaintenanceTest, TheLibraryLoadRunsEveryDuePassOnceAndAgainAfterARestore)
{
    addNotebook("A", "");
    Object inked = addPage("A", 1, "a\nb");
    inked.setImage(page::drawdata, halfInk());
    store().save();

    launch();
    clock.advance(0.15); // the passes have started, their work has not
    const auto overlays = kit::ui::ActivityOverlay::visibleOverlays();
    ASSERT_EQ(overlays.size(), 1u); // each start replaced the one before
    EXPECT_EQ(overlays.front()->text(), kit::localized("ProcessingData"));
    clock.advance(1.0);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
    EXPECT_EQ(store().fetchFirst(entity::Pad).text(pad::Title), "Title");
    EXPECT_EQ(store().fetchFirst(entity::Page).text(page::text), "a<br>b");
    EXPECT_EQ(store().fetchFirst(entity::Page).image(page::thumbdrawdata).size(), QSize(64, 80));

    // The next start finds every flag at 1.
    Object later = addPage("A", 2, "c\nd");
    launch();
    clock.advance(0.15);
    EXPECT_TRUE(kit::ui::ActivityOverlay::visibleOverlays().empty());
    clock.advance(1.0);
    EXPECT_EQ(later.text(page::text), "c\nd");

    // A restore removes the flags: the passes run once more at the next start.
    for (const char* flag : kFlags)
        kit::UserDefaults::standard().remove(flag);
    launch();
    clock.advance(1.2);
    EXPECT_EQ(later.text(page::text), "c<br>d");
    for (const char* flag : kFlags)
        EXPECT_EQ(kit::UserDefaults::standard().integerForKey(flag), 1) << flag;
}

} // namespace
