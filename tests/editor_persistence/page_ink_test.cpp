// The page's stored ink on its way to the canvas: what a load answers for each kind of stored
// value, when what the canvas holds may be saved as the page's ink, and how a decoded ink comes
// back to the main thread: for the page still shown only.

#include "editor/persistence/page_ink.h"
#include "persistence_fixture.h"
#include "raw_ink.h"

namespace {

using namespace persistencetest;

TEST_F(PersistenceFixture, StoredInkIsTakenDecodedAndUnreadableBytesAreToldApartFromNoInk)
{
    const QImage red = inkImage(Qt::red);
    QByteArray damaged = shell::store::ImageToDataTransformer::encode(red);
    damaged[damaged.indexOf("IDAT") + 12] = char(damaged[damaged.indexOf("IDAT") + 12] ^ 0x01);

    addPage(1);
    addPage(2, red);
    addPage(3, red);
    inktest::storeInkBytes(file, kit::store::Predicate("(pageNO == %i)", {3}), damaged);
    // Rows as a context that has not read their ink yet holds them.
    kit::store::Store reader;
    ASSERT_TRUE(reader.open(file, shell::store::model()).ok());
    const auto pageNumbered = [&](int n) {
        return reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {n}));
    };
    const auto none = pageNumbered(1), inked = pageNumbered(2), broken = pageNumbered(3);
    // A page whose save is still on its way holds its ink decoded: it is taken as it is.
    auto saving = addPage(4);
    const QImage blue = inkImage(Qt::blue);
    saving.setImage(page::drawdata, blue);

    editor::PageInk ink;
    struct Case {
        const char* name;
        kit::store::Object row;
        QColor colour;
        bool unreadable;
    } cases[] = {
        {"no ink", none, QColor(), false},
        {"ink", inked, QColor(Qt::red), false},
        {"damaged ink", broken, QColor(), true},
        {"ink being saved", saving, QColor(Qt::blue), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ink.load(c.row);
        EXPECT_FALSE(ink.showsOpenPage()) << "until the ink is drawn in";
        const auto taken = ink.take();
        EXPECT_EQ(inkColour(taken.image), c.colour);
        EXPECT_EQ(taken.unreadable, c.unreadable);
        EXPECT_EQ(ink.take().image.cacheKey(), taken.image.cacheKey()) << "asked again, the same";
        EXPECT_EQ(ink.drawnIn(taken), c.unreadable) << "the user is told";
        EXPECT_EQ(ink.showsOpenPage(), !c.unreadable);
        ink.hasDrawn();
        EXPECT_TRUE(ink.showsOpenPage()) << "what the user draws is the page's ink";
    }
    EXPECT_EQ(editor::PageInk::read(saving).image.cacheKey(), blue.cacheKey());

    // Told once for each page.
    ink.load(broken);
    EXPECT_FALSE(ink.drawnIn(ink.take()));
    EXPECT_FALSE(ink.showsOpenPage());
}

TEST_F(PersistenceFixture, DecodedInkComesBackOnTheMainThreadForThePageStillShownOnly)
{
    addPage(1, inkImage(Qt::red));
    addPage(2, inkImage(Qt::blue));
    // Rows as a context that has not read their ink yet holds them: their ink is decoded.
    kit::store::Store reader;
    ASSERT_TRUE(reader.open(file, shell::store::model()).ok());
    const auto red = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {1}));
    const auto blue = reader.fetchFirst(entity::Page, kit::store::Predicate("(pageNO == %i)", {2}));

    std::vector<QColor> drawn;
    const auto drawIn = [&](const editor::PageInk::Ink& ink) { drawn.push_back(inkColour(ink.image)); };
    editor::PageInk ink;

    // Decoded, the ink waits for the main thread's next turn; asked again, it is handed at once.
    ink.load(red);
    ink.whenDecoded(drawIn);
    ink.waitForDecoding();
    EXPECT_TRUE(drawn.empty()) << "handed over from the decoding's thread";
    EXPECT_TRUE(ink.isDue());
    clock.runPosted();
    ink.whenDecoded(drawIn);
    EXPECT_EQ(drawn, (std::vector<QColor>{Qt::red, Qt::red}));

    // Another page shown before the first one's ink came: that ink is dropped.
    drawn.clear();
    ink.load(red);
    ink.whenDecoded(drawIn);
    ink.load(blue);
    ink.whenDecoded(drawIn);
    ink.waitForDecoding();
    clock.runPosted();
    EXPECT_EQ(drawn, (std::vector<QColor>{Qt::blue}));

    // Taken at once (a save that must have it): the request waiting is dropped, and the ink posted
    // back later is not handed over again.
    drawn.clear();
    ink.load(red);
    ink.whenDecoded(drawIn);
    EXPECT_EQ(inkColour(ink.take().image), QColor(Qt::red));
    ink.waitForDecoding();
    clock.runPosted();
    EXPECT_TRUE(drawn.empty());

    // The page's screen gone before its ink came: nothing is reached.
    {
        editor::PageInk gone;
        gone.load(blue);
        gone.whenDecoded(drawIn);
    }
    clock.runPosted();
    EXPECT_TRUE(drawn.empty());
}

} // namespace
