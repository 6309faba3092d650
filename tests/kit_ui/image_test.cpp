/*
 * Tests pictures looked up by name in the images folder under INKWRIGHT_RESOURCES, along with
 * their cache and read-ahead. It also covers ImageView tiling, stretchable images whose caps keep
 * their size, and how Button states fall back to Normal. The Pictures fixture points that variable
 * at a temporary folder and clears the image cache before and after each test, so a picture cached
 * by one test cannot answer a lookup in another. Pixel checks rely on the layout framedPicture
 * draws. The scaled tests compare against a reference rendering and bound the difference, instead
 * of requiring exact equality.
 */
#include "kit/ui/button.h"
#include "kit/ui/image.h"
#include "kit/ui/image_view.h"

#include "ui_fixture.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// A resource folder of its own for each test, with pictures written into images/.
class Pictures : public ::testing::Test {
protected:
    Pictures()
    {
        // Kept so the destructor can put the variable back for the tests that follow.
        saved_ = qgetenv("INKWRIGHT_RESOURCES");
        QDir(dir_.path()).mkpath("images");
        qputenv("INKWRIGHT_RESOURCES", dir_.path().toUtf8());
        // Cleared after the folder changes, so no lookup made against an earlier folder is reused.
        kit::ui::Image::clearCache();
    }
    ~Pictures() override
    {
        qputenv("INKWRIGHT_RESOURCES", saved_);
        // Cleared again before dir_ is destroyed after this body, so no later test gets pictures
        // from a folder that no longer exists.
        kit::ui::Image::clearCache();
    }
    // A failed ASSERT here returns only from this helper; the calling test carries on.
    void write(const QString& name, const QImage& image) { ASSERT_TRUE(image.save(dir_.filePath("images/" + name), "PNG")); }

    QTemporaryDir dir_;
    QByteArray saved_;
};

// 30 x 30: a 10-point frame in red around a blue middle, with a green top-left corner square.
QImage framedPicture()
{
    QImage img(30, 30, QImage::Format_ARGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    p.fillRect(10, 10, 10, 10, Qt::blue);
    // Green covers columns and rows 0-9, blue the middle 10-19, and red everything else; the two
    // fills do not overlap.
    p.fillRect(0, 0, 10, 10, Qt::green);
    return img;
}

TEST_F(Pictures, NamedPictureLoadsFromTheResourceFolder)
{
    write("Red.png", framedPicture());
    const kit::ui::Image image = kit::ui::Image::named("Red.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.name(), "Red.png");
    EXPECT_EQ(image.size(), QSizeF(30, 30));
    // (15,15) lies in the blue middle, so this proves the file's pixels were read, not only its
    // size.
    EXPECT_EQ(image.pixels().pixelColor(15, 15), QColor(Qt::blue));
}

TEST_F(Pictures, MissingPictureIsNullLoggedOnceAndDrawsNothing)
{
    test::LogCapture log;
    const kit::ui::Image image = kit::ui::Image::named("NotThere-1.png");
    EXPECT_TRUE(image.isNull());
    EXPECT_EQ(image.name(), "NotThere-1.png");
    // A second lookup of the same missing name must not log again, so the count stays at 1.
    kit::ui::Image::named("NotThere-1.png");
    EXPECT_EQ(log.count("Missing picture: NotThere-1.png"), 1);

    kit::ui::ImageView view(image);
    view.setFrame(QRectF(0, 0, 20, 20));
    const QImage shot = view.grab().toImage();
    // A view with a null image still renders at its frame size instead of failing.
    EXPECT_EQ(shot.size(), QSize(20, 20));
}

TEST_F(Pictures, NamesThatLeaveThePictureFolderAreRefused)
{
    write("Inside.png", framedPicture());
    // Saved at the resource root, one level above images/, so "../Outside.png" names a real file;
    // its refusal shows the name is rejected, not merely not found.
    framedPicture().save(dir_.filePath("Outside.png"));
    // Reading it ahead must not leave it in the cache for the lookup below.
    kit::ui::Image::preload({"../Outside.png"});
    EXPECT_FALSE(kit::ui::Image::named("Inside.png").isNull());
    EXPECT_TRUE(kit::ui::Image::named("../Outside.png").isNull());
}

TEST_F(Pictures, APictureReadAheadIsTheOneNamedLaterAndAMissingOneStaysMissing)
{
    write("Ahead.png", framedPicture());
    // Both the duplicate and the missing name are part of the check.
    kit::ui::Image::preload({"Ahead.png", "NotThere-2.png", "Ahead.png"});
    const kit::ui::Image ahead = kit::ui::Image::named("Ahead.png");
    ASSERT_FALSE(ahead.isNull());
    EXPECT_EQ(ahead.pixels().pixelColor(15, 15), QColor(Qt::blue));
    // A second lookup gives an image equal to the one read ahead.
    EXPECT_EQ(kit::ui::Image::named("Ahead.png"), ahead);
    EXPECT_TRUE(kit::ui::Image::named("NotThere-2.png").isNull());
    // Read ahead and never asked for: going away waits for the read, and nothing is left running.
    kit::ui::Image::preload({"Ahead.png", "Inside.png"});
    // Clearing straight after a read-ahead must wait for the pending reads.
    kit::ui::Image::clearCache();
}

TEST_F(Pictures, ATiledPictureRepeatsAtItsOwnSize)
{
    write("Tile.png", framedPicture());
    kit::ui::ImageView view(kit::ui::Image::named("Tile.png"));
    view.setContentMode(kit::ui::ImageView::ContentMode::Tile);
    view.setFrame(QRectF(0, 0, 75, 30));
    const QImage shot = view.grab().toImage();
    // In 75 pixels, 30-pixel tiles start at 0, 30 and 60, so x 5, 35 and 65 each fall in a green
    // corner; (45,15) is 15 pixels into the second tile, in its blue middle.
    for (const int x : {5, 35, 65})
        EXPECT_EQ(shot.pixelColor(x, 5), QColor(Qt::green)) << x;
    EXPECT_EQ(shot.pixelColor(45, 15), QColor(Qt::blue));
}

TEST_F(Pictures, ATiledPictureLooksTheSameThroughAScaledStageAsFilledThere)
{
    // A pattern with no two neighbours alike: any seam, shift or other sampling shows.
    QImage picture(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13) % 256));
    write("Noise.png", picture);
    kit::ui::ImageView view(kit::ui::Image::named("Noise.png"));
    view.setContentMode(kit::ui::ImageView::ContentMode::Tile);
    view.setFrame(QRectF(0, 0, 100, 60));
    for (const double scale : {0.75, 1.25}) {
        const QPoint at(8, 4);
        // Both images get the same smoothing, offset and scale, so any difference comes from how
        // the view draws its tiles.
        const auto paint = [&](const std::function<void(QPainter&)>& draw) {
            QImage canvas(160, 100, QImage::Format_RGB32);
            canvas.fill(Qt::black);
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(at);
            p.scale(scale, scale);
            draw(p);
            return canvas;
        };
        // Only DrawChildren is passed, so the widget background is left out and just the view's
        // own painting lands on the black canvas.
        const QImage shown = paint([&](QPainter& p) { view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren); });
        const QImage filled = paint([&](QPainter& p) { p.fillRect(QRectF(0, 0, 100, 60), QBrush(picture)); });
        int worst = 0;
        for (int y = 0; y < filled.height(); ++y)
            for (int x = 0; x < filled.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = filled.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // Up to 2 per channel is allowed for smoothing differences; a seam or a shifted tile gives
        // far more with this pattern.
        EXPECT_LE(worst, 2) << "at scale " << scale;
    }
}

TEST(StretchableImage, CornersKeepTheirSizeTheMiddleStretches)
{
    // Insets of 10 on a 30 x 30 picture leave 10-pixel caps and a 10 x 10 middle.
    const kit::ui::Image image = kit::ui::Image(framedPicture()).resizable(kit::ui::EdgeInsets::all(10));
    QImage canvas(200, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    image.draw(p, QRectF(0, 0, 200, 100));
    p.end();
    // The green corner stays 10 x 10 at the top left.
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(15, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(5, 15), QColor(Qt::red));
    // The middle covers everything inside the 10-point frame.
    EXPECT_EQ(canvas.pixelColor(100, 50), QColor(Qt::blue));
    // Just inside the stretched middle, which spans 10 to 190 by 10 to 90; (195,95) falls in the
    // bottom-right red corner.
    EXPECT_EQ(canvas.pixelColor(11, 11), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(188, 88), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(195, 95), QColor(Qt::red));
}

// Drawn at a laptop's scale, as the scaled stage draws a wide button, the pieces meet without a
// light seam between them.
TEST(StretchableImage, ScaledThePiecesMeetWithoutSeams)
{
    // No fixture runs here, so the picture comes from the resource folder the environment already
    // gives.
    const kit::ui::Image image = kit::ui::Image::named(QStringLiteral("button_print.png")).resizable(kit::ui::EdgeInsets::all(14));
    ASSERT_FALSE(image.isNull());
    QImage canvas(220, 60, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform); // as a button draws
    p.translate(3.4, 2.2);
    // The fractional offset and a scale of about 0.765 place piece edges between device pixels,
    // where seams show.
    p.scale(768 / 1004.0, 768 / 1004.0);
    const QRectF target(12.3, 10.6, 250, 40);
    image.draw(p, target);
    // The target's rectangle in device pixels, which bounds the scan below.
    const QRect inside = p.transform().mapRect(target).toAlignedRect();
    p.end();
    // A seam is a column lighter than both its neighbours, between the top and the bottom caps.
    const int cap = int(std::ceil(14 * 768 / 1004.0)) + 1;
    for (int y = inside.top() + cap; y <= inside.bottom() - cap; ++y)
        for (int x = inside.left() + 1; x < inside.right(); ++x) {
            const int here = qGray(canvas.pixel(x, y));
            const int beside = std::max(qGray(canvas.pixel(x - 1, y)), qGray(canvas.pixel(x + 1, y)));
            ASSERT_LT(here - beside, 16) << "a seam at " << x << "," << y;
        }
}

// Drawn smaller than one point per pixel, as through the scaled stage, a small picture of thin
// lines (an icon, a button) looks as the picture drawn at one point per pixel and then made
// smaller: each line keeps its strength, none fades between two screen pixels.
TEST(SmallPictures, ScaledAThinLineKeepsItsStrength)
{
    QImage lines(40, 40, QImage::Format_ARGB32_Premultiplied);
    lines.fill(Qt::transparent);
    // One-pixel black columns at x 1, 5, ..., 37 on a transparent ground.
    for (int x = 1; x < 40; x += 4)
        for (int y = 0; y < 40; ++y)
            lines.setPixelColor(x, y, Qt::black);
    const double scale = 768 / 1004.0;
    for (const bool stretched : {false, true}) {
        SCOPED_TRACE(stretched ? "stretched between caps" : "whole");
        kit::ui::Image image(lines);
        if (stretched)
            image = image.resizable(kit::ui::EdgeInsets::all(8));
        QImage flat(80, 40, QImage::Format_ARGB32_Premultiplied);
        flat.fill(Qt::white);
        {
            QPainter p(&flat);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            image.draw(p, QRectF(0, 0, 80, 40));
        }
        // The reference is drawn at one point per pixel and then shrunk smoothly to qRound(61.2) x
        // qRound(30.6), that is 61 x 31.
        const QImage expected = flat.scaled(qRound(80 * scale), qRound(40 * scale), Qt::IgnoreAspectRatio,
                                            Qt::SmoothTransformation);
        QImage staged(expected.size(), QImage::Format_ARGB32_Premultiplied);
        staged.fill(Qt::white);
        {
            QPainter p(&staged);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The same drawing, but under the scale transform, straight onto the smaller image.
            p.scale(scale, scale);
            image.draw(p, QRectF(0, 0, 80, 40));
        }
        int worst = 0;
        for (int y = 0; y < staged.height(); ++y)
            for (int x = 0; x < staged.width(); ++x)
                worst = std::max(worst, std::abs(qGray(staged.pixel(x, y)) - qGray(expected.pixel(x, y))));
        // A line that faded between two screen pixels would differ from the reference by more than
        // this.
        EXPECT_LT(worst, 12);
    }
}

TEST(StretchableImage, TargetSmallerThanTheCapsShrinksThemWithoutOverlap)
{
    const kit::ui::Image image = kit::ui::Image(framedPicture()).resizable(kit::ui::EdgeInsets::all(10));
    QImage canvas(10, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // The caps need 10 + 10 pixels each way but get only 10, so they must share the space.
    image.draw(p, QRectF(0, 0, 10, 10));
    p.end();
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::green));
    // (7,7) being red shows the bottom-right cap was drawn there; a top-left cap kept at full size
    // would have covered it.
    EXPECT_EQ(canvas.pixelColor(7, 7), QColor(Qt::red));
}

TEST(Button, StatesWithoutTheirOwnValuesFallBackToNormal)
{
    kit::ui::Button button(kit::ui::Button::Type::Custom, QRectF(0, 0, 100, 40));
    // The names tell apart which image a state returns.
    const kit::ui::Image normal(framedPicture(), "n.png");
    const kit::ui::Image pressed(framedPicture(), "p.png");
    button.setBackgroundImage(normal);
    button.setBackgroundImage(pressed, kit::ui::Button::State::Highlighted);
    button.setTitle("Done");
    EXPECT_EQ(button.backgroundImage(kit::ui::Button::State::Highlighted).name(), "p.png");
    // Disabled has no image of its own and gets Normal's; the title, set only for Normal, is
    // returned for Selected too.
    EXPECT_EQ(button.backgroundImage(kit::ui::Button::State::Disabled).name(), "n.png");
    EXPECT_EQ(button.title(kit::ui::Button::State::Selected), "Done");
    EXPECT_EQ(button.state(), kit::ui::Button::State::Normal);
    button.setSelected(true);
    EXPECT_EQ(button.state(), kit::ui::Button::State::Selected);
    button.setEnabled(false);
    // With selected and disabled both set, state() reports Disabled.
    EXPECT_EQ(button.state(), kit::ui::Button::State::Disabled);
}

TEST(Button, ActionRunsOnAClickAndNotWhileDisabled)
{
    kit::ui::Button button(kit::ui::Button::Type::RoundedRect, QRectF(0, 0, 100, 40));
    int taps = 0;
    button.setAction([&] { ++taps; });
    button.click();
    button.setEnabled(false);
    // The second click, made while disabled, must not run the action.
    button.click();
    EXPECT_EQ(taps, 1);
}

TEST(Button, StretchableBackgroundCoversTheWholeButton)
{
    kit::ui::Button button(kit::ui::Button::Type::Custom, QRectF(0, 0, 120, 50));
    button.setBackgroundImage(kit::ui::Image(framedPicture()).resizable(kit::ui::EdgeInsets::all(10)));
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(120, 50));
    // With 10-pixel caps on 120 x 50, (5,5) is in the green corner, (60,25) in the blue middle,
    // and (115,45) in the red bottom-right cap.
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(60, 25), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(115, 45), QColor(Qt::red));
}

} // namespace
