// The placed photos' rows: read for a page, moved and deleted in block saves, written when placed.

#include "tests/editor_images/store_fixture.h"

#include "editor/images/placed_image_rows.h"
#include "shell/store/save_failures.h"
#include "tests/kit_store/fault_vfs.h"

#include <gmock/gmock.h>

#include <sqlite3.h>


namespace {

using namespace imagestest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct PlacedImageRows : StoreFixture {};

// Keeps the rows' order, so ElementsAre also checks the order fetchPageImages returns.
std::vector<QString> ids(const std::vector<editor::PlacedImageRow>& rows)
{
    std::vector<QString> out;
    for (const auto& row : rows)
        out.push_back(row.imageID);
    return out;
}

// Only rows with this notebook's ID and page 2 come back; a row stored without a picture gives a
// null image, and a page without photos gives an empty list.
TEST_F(PlacedImageRows, APageGetsItsOwnPhotosWithFramesAndPictures)
{
    addImage("a", 2, {10, 20, 300, 200}, kPadId, markedPicture(300, 200));
    addImage("b", 2, {400, 500.5, 120.25, 80});
    addImage("c", 3, {10, 20, 300, 200});
    addImage("d", 2, {10, 20, 300, 200}, QStringLiteral("Other notebook"));

    const auto rows = editor::fetchPageImages(store, kPadId, 2);
    ASSERT_THAT(ids(rows), ElementsAre("a", "b"));
    EXPECT_EQ(rows[0].frame, QRectF(10, 20, 300, 200));
    EXPECT_EQ(rows[0].picture.size(), QSize(300, 200));
    EXPECT_EQ(rows[0].picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(rows[1].frame, QRectF(400, 500.5, 120.25, 80));
    EXPECT_TRUE(rows[1].picture.isNull());
    EXPECT_THAT(editor::fetchPageImages(store, kPadId, 4), IsEmpty());
}

// A zero or negative side, a far origin, a huge side and a missing frame are each left out; a
// negative origin such as x = -30 is kept.
TEST_F(PlacedImageRows, RowsWhoseFrameCannotBeShownAreLeftOut)
{
    addImage("flat", 1, {10, 20, 300, 0});
    addImage("negative", 1, {10, 20, -300, 200});
    addImage("far", 1, {1e12, 20, 300, 200});
    addImage("huge", 1, {10, 20, 300, 1e9});
    addImage("sound", 1, {-30, 20, 300, 200});
    // This row has an ID, notebook and page but no position or size fields.
    auto noFrame = store.create(entity::Image);
    noFrame.setText(image::imageID, "no frame");
    noFrame.setText(image::imagePadID, kPadId);
    noFrame.setInteger(image::imagePageNO, 1);
    ASSERT_TRUE(store.save().ok());

    EXPECT_THAT(ids(editor::fetchPageImages(store, kPadId, 1)), ElementsAre("sound"));
}

// Only rows matching notebook, page 2 and ID "a" get the new origin; their width, and every other
// row, keep the old values.
TEST_F(PlacedImageRows, AMoveRewritesTheOriginOfEveryRowOfThePhotoOnly)
{
    addImage("a", 2, {10, 20, 300, 200});
    addImage("a", 2, {10, 20, 300, 200}); // the same key twice: both move
    addImage("a", 3, {10, 20, 300, 200}); // same key on another page
    addImage("b", 2, {10, 20, 300, 200});

    editor::saveImagePosition(store, kPadId, 2, "a", {55.5, 66.25});

    // Rows read through a second Store show that the move was written to the file.
    kit::store::Store reader;
    const auto rows = storedImages(reader);
    int moved = 0;
    for (const auto& row : rows) {
        const bool mine = row.text(image::imageID) == "a" && row.integer(image::imagePageNO) == 2;
        EXPECT_DOUBLE_EQ(row.real(image::xPos), mine ? 55.5 : 10);
        EXPECT_DOUBLE_EQ(row.real(image::yPos), mine ? 66.25 : 20);
        EXPECT_DOUBLE_EQ(row.real(image::width), 300);
        moved += mine;
    }
    // Both rows with key "a" on page 2 moved, so a key need not be unique.
    EXPECT_EQ(moved, 2);
    // The main context has the change too.
    EXPECT_DOUBLE_EQ(editor::fetchPageImages(store, kPadId, 2)[0].frame.x(), 55.5);
}

TEST_F(PlacedImageRows, DeletingRemovesEveryRowOfThePhotoOnThatPageOnly)
{
    addImage("a", 2, {10, 20, 300, 200});
    addImage("a", 2, {50, 20, 300, 200});
    addImage("a", 3, {10, 20, 300, 200});
    addImage("b", 2, {10, 20, 300, 200});

    editor::deleteImageRows(store, kPadId, 2, "a");
    editor::deleteImageRows(store, kPadId, 2, "gone"); // no row: nothing happens

    kit::store::Store reader;
    std::vector<std::pair<QString, int>> left;
    for (const auto& row : storedImages(reader))
        left.emplace_back(row.text(image::imageID), int(row.integer(image::imagePageNO)));
    // The "a" on page 3 and the "b" on page 2 are left, in that order.
    EXPECT_THAT(left, ElementsAre(std::pair<QString, int>("a", 3), std::pair<QString, int>("b", 2)));
    EXPECT_THAT(ids(editor::fetchPageImages(store, kPadId, 2)), ElementsAre("b"));
}

// A 382.4 high frame gets a 383 pixel picture, so a fractional side is rounded up; 288 by 384
// needs no rounding.
TEST_F(PlacedImageRows, APlacedPhotoIsWrittenAtOnceWithAPictureOfItsFrameSize)
{
    const QRectF frame(128, 200, 512, 382.4);
    const QImage picture = editor::pictureForFrame(markedPicture(2048, 1530), frame.size());
    EXPECT_EQ(picture.size(), QSize(512, 383));
    EXPECT_EQ(editor::pictureForFrame(markedPicture(1536, 2048), {288, 384}).size(), QSize(288, 384));

    // A fixed moment, so both keys are made for the same second; the second key is asked for after
    // the first row is stored.
    const QDateTime when(QDate(2026, 12, 14), QTime(17, 43, 5));
    const QString first = editor::newPlacedImageID(store, when);
    editor::insertImageRow(store, kPadId, 4, first, frame, picture);
    const QString second = editor::newPlacedImageID(store, when);
    EXPECT_NE(second, first) << "a photo placed in the same second gets a key of its own";

    kit::store::Store reader;
    const auto rows = storedImages(reader);
    // Visible through a second Store without any save call, so the insert writes at once.
    ASSERT_EQ(rows.size(), 1u) << "written synchronously";
    EXPECT_EQ(rows[0].text(image::imageID), first);
    EXPECT_EQ(rows[0].text(image::imagePadID), kPadId);
    EXPECT_EQ(rows[0].integer(image::imagePageNO), 4);
    EXPECT_DOUBLE_EQ(rows[0].real(image::xPos), 128);
    EXPECT_DOUBLE_EQ(rows[0].real(image::yPos), 200);
    EXPECT_DOUBLE_EQ(rows[0].real(image::width), 512);
    EXPECT_NEAR(rows[0].real(image::height), 382.4, 1e-4);
    EXPECT_EQ(rows[0].image(image::image).size(), QSize(512, 383));
}

// The disk full while photos are placed, moved and removed: each failure is told, and a placed
// photo that was not stored is written by the next save.
struct PhotoSaveFailures : StoreFixture {
    // The store is closed and reopened after the fault layer is installed so that its writes pass
    // through it; the teller records each kind of unsaved change.
    void SetUp() override
    {
        StoreFixture::SetUp();
        store.close();
        storetest::faults::install();
        ASSERT_TRUE(store.open(file, model()).ok());
        shell::store::setSaveFailureTeller([this](shell::store::Unsaved what, const kit::store::Status&) { told.push_back(what); });
    }
    // The teller is cleared and the store closed before the fault layer is removed from under it.
    void TearDown() override
    {
        shell::store::setSaveFailureTeller({});
        StoreFixture::TearDown();
        storetest::faults::uninstall();
    }
    // Every write fails with SQLITE_FULL while the change runs and its block saves finish; the
    // posted work then runs with the disk back, which is where the failures get told.
    void full(const std::function<void()>& change)
    {
        storetest::faults::failWith = SQLITE_FULL;
        change();
        store.waitForBlockSaves();
        storetest::faults::failWith = 0;
        clock.runPosted();
    }
    std::vector<shell::store::Unsaved> told;
};

// Three failed changes are told only twice: Photo for the insert and PhotoChange for the move, the
// delete being covered by the earlier PhotoChange.
TEST_F(PhotoSaveFailures, APhotoPlacedMovedOrRemovedOnAFullDiskIsTold)
{
    using shell::store::Unsaved;
    addImage("kept", 1, {10, 20, 300, 200});
    full([&] { editor::insertImageRow(store, kPadId, 1, "new", {5, 5, 100, 100}, markedPicture(100, 100)); });
    full([&] { editor::saveImagePosition(store, kPadId, 1, "kept", {70, 80}); });
    full([&] { editor::deleteImageRows(store, kPadId, 1, "kept"); }); // told once until one is stored
    EXPECT_THAT(told, ElementsAre(Unsaved::Photo, Unsaved::PhotoChange));

    // With the disk back, one save writes the placed photo; "kept" is still stored, so the failed
    // delete is not part of this save.
    ASSERT_TRUE(store.save().ok());
    kit::store::Store reader;
    std::vector<QString> stored;
    for (const auto& row : storedImages(reader))
        stored.push_back(row.text(image::imageID));
    EXPECT_THAT(stored, ElementsAre("kept", "new")) << "the photo not stored is written by the next save";
}

} // namespace
