/*
 * Checks the notebook data model and its image transformers. It covers the seven entities with
 * their attribute kinds and lossless PNG round trips of premultiplied RGBA ink. It also covers
 * empty and broken input and page images that survive closing and reopening the store file. Last,
 * it checks that the top-level notebook predicate matches both a missing folder ID and an empty
 * one.
 */
#include "shell_store_fixture.h"

#include "shell/store/image_transformers.h"

#include <QBuffer>
#include <QImageReader>

using kit::store::AttributeKind;
using shelltest::NotebookStore;

namespace {

TEST(NotebookModel, HasTheSevenEntitiesWithTheirAttributesAndKinds)
{
    using K = AttributeKind;
    // Attribute counts are compared too, so an entity with an extra attribute fails even when
    // every listed one is found.
    const std::vector<std::pair<const char*, std::vector<std::pair<const char*, K>>>> expected = {
        {"Pad", {{"PadID", K::Text}, {"Title", K::Text}, {"Type", K::Text}, {"padIcon", K::Text},
                 {"padFolderID", K::Text}, {"DefaultPageBG", K::Text}, {"lastPage", K::Integer},
                 {"CreationDate", K::Date}, {"synced", K::Boolean}}},
        {"Page", {{"pagePadID", K::Text}, {"pageNO", K::Integer}, {"text", K::Text}, {"drawdata", K::Image},
                  {"thumbdrawdata", K::Image}, {"pdfdata", K::Image}, {"background", K::Text}}},
        {"Folder", {{"folderID", K::Text}, {"title", K::Text}, {"creationDate", K::Date}}},
        {"Bookmark", {{"bookmarkPadID", K::Text}, {"bookmarkTitle", K::Text}, {"bookmarkPage", K::Integer}}},
        {"Image", {{"imageID", K::Text}, {"imagePadID", K::Text}, {"imagePageNO", K::Integer}, {"image", K::Image},
                   {"xPos", K::Decimal}, {"yPos", K::Decimal}, {"width", K::Decimal}, {"height", K::Decimal}}},
        {"RecordingSpots", {{"recordingPadID", K::Text}, {"recordingPageNO", K::Integer}, {"recording", K::Text},
                            {"recordingTime", K::Integer}, {"recordingSelection", K::Integer}}},
        {"Tasks", {{"taskPadID", K::Text}, {"taskName", K::Text}, {"taskNotes", K::Text}, {"taskDueDate", K::Date},
                   {"taskPriority", K::Integer}, {"taskDone", K::Integer}}},
    };
    const auto& model = shell::store::model();
    ASSERT_EQ(model.entities().size(), expected.size());
    for (const auto& [name, attributes] : expected) {
        const auto* e = model.find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->attributes().size(), attributes.size()) << name;
        for (const auto& [attr, kind] : attributes) {
            const auto* a = e->find(attr);
            ASSERT_NE(a, nullptr) << name << "." << attr;
            EXPECT_EQ(a->kind, kind) << name << "." << attr;
            // Only Image attributes carry a transformer; any other kind with one, or an Image
            // without one, fails.
            EXPECT_EQ(a->kind == K::Image, a->transformer != nullptr);
        }
    }
}

// The page ink image: RGBA premultiplied with every alpha level and colours up to their alpha.
QImage inkImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < h; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Alpha cycles through all 256 levels along rows and columns. For example, x = 1 and y
            // = 2 give a = 13.
            const int a = (x * 7 + y * 3) % 256;
            // Each channel is scaled by a/255, so it never exceeds its alpha and stays valid
            // premultiplied data. For example, x = 1, y = 0 gives a = 7 and red = 13 * 7 / 255 =
            // 0.
            line[4 * x + 0] = uchar(((x * 13) % 256) * a / 255);
            line[4 * x + 1] = uchar(((y * 5) % 256) * a / 255);
            line[4 * x + 2] = uchar(((x + y) % 256) * a / 255);
            line[4 * x + 3] = uchar(a);
        }
    }
    return img;
}

TEST(ImageTransformers, PngRoundTripsKeepSizeAlphaAndEveryPixel)
{
    const shell::store::ImageToDataTransformer ink;
    const shell::store::ImageToDataTransformerImage picture;
    // Two of the sizes are large pages and one is a small thumbnail, all sharing the same pixel
    // pattern.
    for (const QSize size : {QSize(768, 960), QSize(1643, 2054), QSize(64, 80)}) {
        const QImage original = inkImage(size.width(), size.height());
        // Both transformer classes are driven through the base ValueTransformer pointer, as the
        // store uses them.
        for (const kit::store::ValueTransformer* t : {static_cast<const kit::store::ValueTransformer*>(&ink),
                                                      static_cast<const kit::store::ValueTransformer*>(&picture)}) {
            EXPECT_TRUE(t->allowsReverseTransformation());
            const QByteArray png = t->transformedValue(original);
            // The bytes must begin with the standard PNG file signature.
            ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
            QBuffer buffer;
            buffer.setData(png);
            QImageReader reader(&buffer);
            EXPECT_EQ(reader.format(), "png");
            EXPECT_EQ(reader.size(), size);

            const QImage back = t->reverseTransformedValue(png).value<QImage>();
            ASSERT_EQ(back.size(), size);
            EXPECT_EQ(back.format(), QImage::Format_RGBA8888_Premultiplied);
            EXPECT_TRUE(back.hasAlphaChannel());
            int differing = 0;
            for (int y = 0; y < size.height(); ++y)
                differing += memcmp(back.constScanLine(y), original.constScanLine(y), size_t(size.width()) * 4) != 0;
            EXPECT_EQ(differing, 0) << size.width() << "x" << size.height();
        }
    }
}

TEST(ImageTransformers, NoImageAndUnreadableBytesGiveNoValue)
{
    const shell::store::ImageToDataTransformer t;
    // No value and a null image both encode to an empty byte array.
    EXPECT_TRUE(t.transformedValue(QVariant()).isEmpty());
    EXPECT_TRUE(t.transformedValue(QImage()).isEmpty());
    EXPECT_TRUE(t.reverseTransformedValue(QByteArray()).isNull());
    // Fifteen bytes, the PNG signature followed by junk, decode to a null value instead of a
    // partial image.
    EXPECT_TRUE(t.reverseTransformedValue(QByteArray("\x89PNG\r\n\x1a\ngarbage", 15)).isNull());
    // An opaque photo comes back in the same format, fully opaque.
    QImage photo(10, 6, QImage::Format_RGB32);
    photo.fill(qRgb(200, 100, 50));
    // An opaque RGB32 image also survives the round trip, and a sampled pixel keeps its exact
    // colour.
    const QImage back = t.reverseTransformedValue(t.transformedValue(photo)).value<QImage>();
    ASSERT_EQ(back.size(), photo.size());
    EXPECT_EQ(back.pixel(4, 4), qRgb(200, 100, 50));
}

TEST_F(NotebookStore, APageKeepsItsInkAndThumbnailThroughTheFile)
{
    namespace s = shell::store;
    auto page = store.create(s::entity::Page);
    page.setText(s::page::pagePadID, "pad");
    page.setInteger(s::page::pageNO, 1);
    page.setImage(s::page::drawdata, inkImage(768, 960));
    page.setImage(s::page::thumbdrawdata, inkImage(64, 80));
    ASSERT_TRUE(store.save().ok());
    store.close();
    // Reopening the same file makes the fetch below read the images back from disk, not from
    // memory.
    ASSERT_TRUE(store.open(homePath() / "Tessaron.sqlite", s::model()).ok());
    // The %@ and %i placeholders are filled in order from the list, selecting pad "pad", page 1.
    auto back = store.fetchFirst(s::entity::Page, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {"pad", 1}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.image(s::page::drawdata), inkImage(768, 960));
    EXPECT_EQ(back.image(s::page::thumbdrawdata), inkImage(64, 80));
    // pdfdata was never set, so it reads back as a null image.
    EXPECT_TRUE(back.image(s::page::pdfdata).isNull());
}

TEST_F(NotebookStore, NotebooksWithoutAFolderOrWithAnEmptyOneAreAtTheTopLevel)
{
    namespace s = shell::store;
    // One pad has no folder value at all, one has an empty string and one has folder "F".
    const std::pair<const char*, QVariant> pads[] = {{"absent", QVariant()}, {"empty", QString("")}, {"inside", QString("F")}};
    for (const auto& [id, folder] : pads) {
        auto pad = store.create(s::entity::Pad);
        pad.setText(s::pad::PadID, id);
        pad.setValue(s::pad::padFolderID, folder);
    }
    // The same fetch runs before and after saving, so the predicate must match both unsaved and
    // stored rows.
    for (bool saved : {false, true}) {
        if (saved) {
            ASSERT_TRUE(store.save().ok());
        }
        QStringList top;
        for (const auto& pad : store.fetchAll(s::entity::Pad, s::pad::PadID, true,
                                              kit::store::Predicate("(padFolderID == NIL || padFolderID == \"\")")))
            top << pad.text(s::pad::PadID);
        // The expected order is alphabetical by PadID, and "inside" is left out because it has a
        // folder.
        EXPECT_EQ(top, (QStringList{"absent", "empty"})) << (saved ? "saved" : "unsaved");
    }
}

} // namespace
