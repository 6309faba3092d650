// The page's stored ink on its way to the canvas: what a load answers for each kind of stored
// value, and when what the canvas holds may be saved as the page's ink.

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

} // namespace
