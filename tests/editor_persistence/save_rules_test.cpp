// When the page saves write the ink and the text, what they write, into which row and in what order.

#include "persistence_fixture.h"

#include <QColor>

#include <future>
#include <thread>

namespace {

using namespace persistencetest;

enum class Save { MainThread, Both, Image, Text };

const char* name(Save s)
{
    switch (s) {
    case Save::MainThread: return "saveBothMainThread";
    case Save::Both: return "saveBoth";
    case Save::Image: return "saveImage";
    case Save::Text: return "saveText";
    }
    return "";
}

struct Case {
    Save save;
    bool clean;
    bool turn;
    bool titleEmpty;
    bool typed; // text typed since the last text write
    bool writesInk;
    bool writesText;
    bool cleanAfter;
};

void run(editor::PagePersistence& p, Save s)
{
    switch (s) {
    case Save::MainThread: p.saveBothMainThread(); break;
    case Save::Both: p.saveBoth(); break;
    case Save::Image: p.saveImage(); break;
    case Save::Text: p.saveText(); break;
    }
}

TEST_F(PersistenceFixture, EachSaveWritesByTheCleanAndTurnFlagsAndTheNotebookTitle)
{
    const Case cases[] = {
        // save              clean  turn   noTitle typed  ink    text   cleanAfter
        {Save::MainThread,   false, false, false,  false, true,  true,  true},
        {Save::MainThread,   true,  false, false,  false, false, true,  true},
        // A turn writes the page it leaves by the clean flag too: unchanged ink is not written again.
        {Save::MainThread,   true,  true,  false,  false, false, true,  true},
        {Save::MainThread,   false, false, true,   false, false, false, false},
        {Save::Both,         false, false, false,  false, true,  true,  true},
        {Save::Both,         true,  false, false,  false, false, false, true},
        {Save::Both,         true,  false, false,  true,  false, true,  true},
        {Save::Both,         true,  true,  false,  false, false, false, true},
        {Save::Both,         false, true,  false,  false, true,  true,  true},
        {Save::Both,         false, false, true,   true,  false, false, false},
        {Save::Image,        false, false, false,  false, true,  false, true},
        {Save::Image,        true,  false, false,  false, false, false, true},
        {Save::Image,        true,  true,  false,  false, false, false, true},
        {Save::Image,        false, false, true,   false, true,  false, true},
        // Writing the text never marks the ink clean: ink drawn before is still saved later.
        {Save::Text,         false, false, false,  false, false, true,  false},
        {Save::Text,         true,  false, false,  false, false, false, true},
        {Save::Text,         true,  false, false,  true,  false, true,  true},
        {Save::Text,         true,  true,  false,  false, false, false, true},
        {Save::Text,         false, false, true,   false, false, true,  false},
    };
    const QImage oldInk = inkImage(Qt::red);
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << name(c.save) << " clean " << c.clean << " turn " << c.turn
                                        << " no title " << c.titleEmpty << " typed " << c.typed);
        ++number;
        show(addPage(number, oldInk, QStringLiteral("old text")));
        canvas.drawing = inkImage(Qt::blue);
        text.value = QStringLiteral("new <b>text</b>");
        handOver.title = c.titleEmpty ? QString() : QStringLiteral("Physics");
        state.clean = c.clean;
        state.turnInProgress = c.turn;
        state.textChanged = c.typed;
        canvas.reads = 0;

        run(*persistence, c.save);
        EXPECT_EQ(canvas.reads, c.writesInk ? 1 : 0) << "the canvas is read back only for ink to write";

        const auto stored = storedPage(number);
        EXPECT_EQ(inkColour(stored.drawing), c.writesInk ? QColor(Qt::blue) : QColor(Qt::red));
        EXPECT_EQ(inkColour(stored.thumbnail), c.writesInk ? QColor(Qt::blue) : QColor(Qt::red));
        EXPECT_EQ(stored.text, c.writesText ? QStringLiteral("new <b>text</b>") : QStringLiteral("old text"));
        EXPECT_EQ(state.clean, c.cleanAfter);
        if (c.writesText) {
            EXPECT_FALSE(state.textChanged);
        }
    }
}

TEST_F(PersistenceFixture, ABackgroundSaveWritesWhatWasShownWhenItWasAskedForIntoThatPage)
{
    auto pageA = addPage(1, {}, QStringLiteral("a"));
    auto pageB = addPage(2, inkImage(Qt::green), QStringLiteral("b"));
    show(pageA);
    canvas.drawing = inkImage(Qt::blue);
    text.value = QStringLiteral("typed on A");
    persistence->hasDrawn();
    persistence->saveBoth();

    // The turn shows page B before the writer runs; the canvas and text now show B.
    show(pageB);
    canvas.drawing = inkImage(Qt::yellow);
    text.value = QStringLiteral("typed on B");
    state.clean = false;

    // The main context's row of A already holds what was saved, so turning back to it shows it.
    const auto reloaded = store.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, 1}));
    EXPECT_EQ(inkColour(reloaded.image(page::drawdata)), QColor(Qt::blue));
    EXPECT_EQ(reloaded.text(page::text), "typed on A");

    const auto a = storedPage(1);
    EXPECT_EQ(inkColour(a.drawing), QColor(Qt::blue));
    EXPECT_EQ(inkColour(a.thumbnail), QColor(Qt::blue));
    EXPECT_EQ(a.thumbnail.size(), QSize(64, 80));
    EXPECT_EQ(a.text, "typed on A");
    const auto b = storedPage(2);
    EXPECT_EQ(inkColour(b.drawing), QColor(Qt::green));
    EXPECT_EQ(b.text, "b");
    EXPECT_EQ(open.currentText, QStringLiteral("typed on A"));
}

TEST_F(PersistenceFixture, TheNewestSaveOfAPageIsWhatTheFileAndTheMainContextKeep)
{
    auto pageA = addPage(1);
    show(pageA);
    text.value = QStringLiteral("first");
    const QColor colours[] = {Qt::red, Qt::green};
    for (const QColor& c : colours) {
        canvas.drawing = inkImage(c);
        persistence->hasDrawn();
        persistence->saveBoth();
    }
    // The synchronous save comes last, while the two background saves may still be queued.
    canvas.drawing = inkImage(Qt::blue);
    text.value = QStringLiteral("last");
    persistence->hasDrawn();
    persistence->saveBothMainThread();

    // The file has it as soon as the synchronous save returns...
    {
        kit::store::Store reader;
        ASSERT_TRUE(reader.open(file, shell::store::model()).ok());
        auto row = reader.fetchFirst(entity::Page);
        EXPECT_EQ(inkColour(row.image(page::drawdata)), QColor(Qt::blue));
        EXPECT_EQ(row.text(page::text), "last");
    }
    // ...and once the main thread has taken in every background write, its row still shows it.
    clock.runPosted();
    EXPECT_EQ(inkColour(pageA.image(page::drawdata)), QColor(Qt::blue));
    EXPECT_EQ(pageA.text(page::text), "last");
    EXPECT_FALSE(store.hasChanges());
}

TEST_F(PersistenceFixture, PagesTheWriterHasWrittenAreNoChangeOfTheMainContextAndHoldNoInk)
{
    std::vector<kit::store::Object> pages;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int n = 1; n <= 3; ++n) {
        pages.push_back(addPage(n, inkImage(Qt::black), QStringLiteral("old")));
        show(pages.back());
        canvas.drawing = inkImage(colours[n - 1]);
        text.value = QStringLiteral("page %1").arg(n);
        persistence->hasDrawn();
        persistence->saveBoth();
    }
    settle();
    // Nothing is left for the next save of the main context to encode, and no page keeps its
    // ink picture in memory.
    EXPECT_FALSE(store.hasChanges());
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const auto& row = pages[size_t(n - 1)];
        EXPECT_FALSE(row.hasChanges());
        EXPECT_TRUE(row.storedImage(page::drawdata).image.isNull());
        EXPECT_TRUE(row.storedImage(page::thumbdrawdata).image.isNull());
        EXPECT_EQ(inkColour(row.image(page::drawdata)), colours[n - 1]); // read from the file
        EXPECT_EQ(row.text(page::text), QStringLiteral("page %1").arg(n));
    }
}

TEST_F(PersistenceFixture, TextTypedAfterASaveWasAskedForIsWrittenAfterItAndKept)
{
    addPad();
    auto pageA = addPage(1, {}, QStringLiteral("old"));
    show(pageA);
    // The writer is busy until the main context saves.
    std::promise<void> gate;
    store.saveInBlock([opened = gate.get_future().share()](kit::store::Context&) { opened.wait(); });
    text.value = QStringLiteral("saved");
    persistence->hasTyped();
    persistence->saveBoth();
    // The editor copies each change of the text into the page row as the user types.
    pageA.setText(page::text, QStringLiteral("typed later"));
    persistence->hasTyped();
    std::thread opener([&] { gate.set_value(); });
    persistence->makeAndSaveNewPage(2); // saves the main context
    opener.join();
    EXPECT_EQ(storedPage(1).text, "typed later");
    EXPECT_EQ(pageA.text(page::text), "typed later");
}

TEST_F(PersistenceFixture, AMissingSnapshotLeavesTheStoredInkAndThePageNotClean)
{
    show(addPage(1, inkImage(Qt::red), QStringLiteral("old")));
    canvas.drawing = QImage();
    text.value = QStringLiteral("new");
    for (Save s : {Save::MainThread, Save::Both, Save::Image}) {
        SCOPED_TRACE(name(s));
        state.clean = false;
        run(*persistence, s);
        const auto stored = storedPage(1);
        EXPECT_EQ(inkColour(stored.drawing), QColor(Qt::red));
        EXPECT_EQ(inkColour(stored.thumbnail), QColor(Qt::red));
        EXPECT_FALSE(state.clean);
    }
    EXPECT_EQ(storedPage(1).text, "new");

    // Once the canvas answers again, the next save writes the ink.
    canvas.drawing = inkImage(Qt::blue);
    persistence->saveBoth();
    EXPECT_EQ(inkColour(storedPage(1).drawing), QColor(Qt::blue));
    EXPECT_TRUE(state.clean);
}

TEST_F(PersistenceFixture, AnUnreadableTextLayerLeavesTheStoredText)
{
    show(addPage(1, {}, QStringLiteral("kept")));
    open.currentText = QStringLiteral("kept");
    text.value.reset();
    canvas.drawing = inkImage(Qt::blue);
    state.textChanged = true;
    for (Save s : {Save::MainThread, Save::Both, Save::Text}) {
        SCOPED_TRACE(name(s));
        state.clean = false;
        run(*persistence, s);
        EXPECT_EQ(storedPage(1).text, "kept");
        EXPECT_EQ(open.currentText, QStringLiteral("kept"));
    }
    EXPECT_TRUE(state.textChanged);
    EXPECT_EQ(inkColour(storedPage(1).drawing), QColor(Qt::blue));
}

TEST_F(PersistenceFixture, TypedTextAloneIsWrittenByTheNextAutosaveAndOnlyOnce)
{
    show(addPage(1, inkImage(Qt::red), QStringLiteral("old")));
    state.clean = true;
    text.value = QStringLiteral("typed");
    persistence->saveBoth();
    EXPECT_EQ(storedPage(1).text, "old"); // nothing typed yet as far as the save knows

    persistence->hasTyped();
    persistence->saveBoth();
    EXPECT_EQ(storedPage(1).text, "typed");
    EXPECT_EQ(canvas.reads, 0); // the ink was clean: not read back, not rewritten

    text.value = QStringLiteral("typed again, not yet reported");
    persistence->saveBoth();
    EXPECT_EQ(storedPage(1).text, "typed");
}

TEST_F(PersistenceFixture, ASaveOfAPageDeletedMeanwhileWritesNothing)
{
    auto pageA = addPage(1, inkImage(Qt::red), QStringLiteral("old"));
    show(pageA);
    // Another connection deletes the page before the save is asked for (as a restore or a cascade
    // would); the editor still holds its row.
    {
        kit::store::Store other;
        ASSERT_TRUE(other.open(file, shell::store::model()).ok());
        other.remove(other.fetchFirst(entity::Page));
        ASSERT_TRUE(other.save().ok());
    }
    canvas.drawing = inkImage(Qt::blue);
    text.value = QStringLiteral("new");
    state.clean = false;
    persistence->saveBoth();
    persistence->saveImage();
    state.clean = false;
    persistence->saveText();
    settle();

    kit::store::Store reader;
    ASSERT_TRUE(reader.open(file, shell::store::model()).ok());
    EXPECT_EQ(reader.count(entity::Page), 0);
}

TEST_F(PersistenceFixture, ThePaperOfThePageAndOfTheNotebookChangeOnlyWhereApplied)
{
    addPad(QStringLiteral("Notebook"), QStringLiteral("LinedPaper.png"));
    for (int n = 1; n <= 5; ++n)
        addPage(n);
    show(store.fetchFirst(entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, 3})));

    persistence->saveChangesAll(QStringLiteral("GraphPaper.png"));
    EXPECT_EQ(open.page.text(page::background), "GraphPaper.png"); // at once in memory
    EXPECT_EQ(open.pad.text(pad::DefaultPageBG), "GraphPaper.png");

    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(storedPage(n).background, n == 3 ? "GraphPaper.png" : "LinedPaper.png") << "page " << n;
    kit::store::Store reader;
    EXPECT_EQ(storedPadIn(reader).text(pad::DefaultPageBG), "GraphPaper.png");

    persistence->saveChanges(QStringLiteral("Music.png"));
    EXPECT_EQ(storedPage(3).background, "Music.png");
}

} // namespace
