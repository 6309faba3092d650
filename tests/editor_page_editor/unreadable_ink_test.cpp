// A page whose stored ink cannot be read: it shows without it, the user is told once, and the
// bytes stay in the store as they are, across turns and leaving, until the user draws on the page.

#include "editor_fixture.h"

#include "editor/page_text/page_text_view_sub.h"
#include "ink/draw_view/draw_view.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/label.h"
#include "shell/store/image_transformers.h"
#include "tests/editor_persistence/raw_ink.h"

#include <QBuffer>
#include <QTest>

#include <array>

namespace {

using namespace editortest;

QByteArray storedBytes(const std::filesystem::path& file, int number)
{
    return inktest::storedInkBytes(file, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, number}));
}

void storeBytes(const std::filesystem::path& file, int number, const QByteArray& bytes)
{
    inktest::storeInkBytes(file, kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {kPadId, number}), bytes);
}

// A page ink PNG with one byte of its picture data flipped.
QByteArray flippedByte()
{
    QByteArray png = shell::store::ImageToDataTransformer::encode(inkImage(Qt::green));
    const qsizetype data = png.indexOf("IDAT");
    png[data + 12] = char(png[data + 12] ^ 0x01);
    return png;
}

std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= std::uint8_t(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const char* type, const QByteArray& payload)
{
    QByteArray body = QByteArray(type) + payload;
    QByteArray out;
    const auto be = [&out](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
    };
    be(std::uint32_t(payload.size()));
    out += body;
    be(crc32(body));
    return out;
}

// A well-formed PNG header of a picture 30000 pixels square: more than an image may take.
QByteArray overTheImageLimit()
{
    QByteArray header;
    for (std::uint32_t v : {30000u, 30000u})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((v >> shift) & 0xFF));
    header.append(char(8)).append(char(6)).append(char(0)).append(char(0)).append(char(0)); // RGBA, 8 bits
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(64, '\0'))
         + chunk("IEND", {});
}

// 50 MB that begin as a PNG does and go on as something else.
QByteArray bigBlob()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(50 * 1024 * 1024, char(0xA7));
}

void strokeAcross(ink::DrawView* canvas, int y)
{
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(200, y));
    for (int x = 220; x <= 500; x += 20)
        QTest::mouseMove(canvas, QPoint(x, y), 20);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(500, y), 20);
}

int inkedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            n += image.pixelColor(x, y).alpha() > 0;
    return n;
}

struct UnreadableInk : EditorFixture {
    void TearDown() override
    {
        for (auto* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        EditorFixture::TearDown();
    }
    int alerts() const { return int(kit::ui::AlertView::visibleAlerts().size()); }
    void dismissAlerts()
    {
        for (auto* alert : kit::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
    void turn(bool forward)
    {
        forward ? editor->turner().rightTurn() : editor->turner().leftTurn();
        clock.advance(1.0);
        settle();
    }
};

TEST_F(UnreadableInk, IsKeptAsItIsUntilTheUserDrawsOnThePageAndTheUserIsToldOnce)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"one byte flipped", flippedByte()},
        {"a picture over the image size limit", overTheImageLimit()},
        {"a 50 MB blob", bigBlob()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        for (const char* kind : {entity::Page, entity::Pad})
            for (const auto& row : store.fetchAll(kind))
                store.remove(row);
        ASSERT_TRUE(store.save().ok());
        editor::editorState() = {};
        addPad();
        addPage(1, inkImage(Qt::red), QStringLiteral("one"));
        addPage(2, inkImage(Qt::blue), QStringLiteral("two"));
        storeBytes(file, 2, bytes);

        // Turned to, the page shows without ink and says so, once.
        open(1);
        EXPECT_EQ(alerts(), 0);
        turn(true);
        EXPECT_EQ(editor->pageLabel()->text(), "Page 2");
        EXPECT_EQ(inkedPixels(editor->drawView()->snapshot()), 0);
        EXPECT_EQ(alerts(), 1);
        dismissAlerts();
        turn(false);
        turn(true);
        EXPECT_EQ(alerts(), 0) << "told once";
        EXPECT_TRUE(editor->pageTextView()->text().value_or(QString()).contains(QStringLiteral("two")));

        // Turning off it (after text was typed there), the autosave, and leaving it keep the bytes.
        editor->pageTextView()->setHTML(QStringLiteral("two, typed"));
        clock.advance(editor::indPadViewCont::kAutosaveSeconds);
        turn(false);
        turn(true);
        goBack();
        settle();
        EXPECT_EQ(storedBytes(file, 2), bytes);
        {
            kit::store::Store reader;
            EXPECT_TRUE(storedPage(reader, 2).text(page::text).contains(QStringLiteral("typed")));
        }

        // Opened on it, the page says so again; what the user draws there becomes its ink.
        open(2);
        EXPECT_EQ(alerts(), 1);
        dismissAlerts();
        editor->setStateDraw();
        strokeAcross(editor->drawView(), 400);
        clock.advance(1.0);
        goBack();
        settle();
        kit::store::Store reader;
        const QImage drawn = storedPage(reader, 2).image(page::drawdata);
        EXPECT_GT(inkedPixels(drawn), 0);
        EXPECT_EQ(drawn.pixelColor(150, 150).alpha(), 0);
        reader.close();
    }
}

} // namespace
