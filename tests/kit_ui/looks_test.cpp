// Shadows and fades drawn without graphics effects: at one point per pixel they look as Qt's own
// drop shadow and opacity effects draw them, and through a scaled stage as at one point per pixel.

#include "kit/ui/animation.h"
#include "kit/ui/label.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/segmented_control.h"
#include "kit/ui/shadow.h"
#include "kit/ui/switch_control.h"
#include "kit/ui/view.h"

#include "tests/support/whole_words.h"
#include "ui_fixture.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <functional>
#include <memory>

namespace {

using kit::ui::View;

// The largest difference of any channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < std::min(x.height(), y.height()); ++row)
        for (int col = 0; col < std::min(x.width(), y.width()); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// How far apart two pictures of one size look: the largest difference of the mean colour of a
// square of them, over squares side by side. Text drawn at the scaled size and a picture made
// smaller differ in single pixels, not in what a square holds; a missing or misplaced view does.
double worstSquareDifference(const QImage& a, const QImage& b, int square = 12)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double worst = 0;
    for (int top = 0; top + square <= std::min(x.height(), y.height()); top += square)
        for (int left = 0; left + square <= std::min(x.width(), y.width()); left += square) {
            int sums[2][3] = {};
            for (int row = top; row < top + square; ++row)
                for (int col = left; col < left + square; ++col)
                    for (int k = 0; k < 2; ++k) {
                        const QRgb p = (k ? y : x).pixel(col, row);
                        sums[k][0] += qRed(p);
                        sums[k][1] += qGreen(p);
                        sums[k][2] += qBlue(p);
                    }
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(sums[0][c] - sums[1][c]) / double(square * square));
        }
    return worst;
}

// A white scene with a striped band and an opaque grey card on it, the card's children overlapping.
struct Scene {
    Scene()
    {
        root->setBackgroundColor(Qt::white);
        auto* band = new View(QRectF(0, 90, 240, 40), root.get());
        band->setBackgroundColor(QColor(200, 40, 40));
        card->setBackgroundColor(QColor(120, 120, 120));
        auto* inner = new View(QRectF(10, 10, 40, 40), card);
        inner->setBackgroundColor(QColor(20, 160, 60));
        auto* over = new View(QRectF(30, 30, 40, 40), card);
        over->setBackgroundColor(QColor(30, 60, 200));
        card->raise();
    }
    QImage picture() const { return root->grab().toImage(); }

    std::unique_ptr<View> root = std::make_unique<View>(QRectF(0, 0, 240, 240));
    View* card = new View(QRectF(60, 50, 90, 120), root.get());
};

class Looks : public test::VirtualClockTest {};

TEST_F(Looks, PaintedShadowsLookAsQtsDropShadowAtOnePointPerPixel)
{
    struct Case {
        const char* what;
        kit::ui::Shadow shadow;
    } cases[] = {
        {"a container's edge", {QColor(0, 0, 0, 204), QPointF(0, 0), 4}},
        {"a list's edge, one point left", {QColor(0, 0, 0, 204), QPointF(-1, 0), 10}},
        {"the shown page's blue glow", {QColor::fromRgbF(0, 0, 1, 0.8f), QPointF(0, 0), 3}},
        {"another page's black glow", {QColor::fromRgbF(0, 0, 0, 0.8f), QPointF(0, 0), 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene qt;
        auto* effect = new QGraphicsDropShadowEffect;
        effect->setColor(c.shadow.color);
        effect->setOffset(c.shadow.offset);
        effect->setBlurRadius(c.shadow.blur);
        qt.card->setGraphicsEffect(effect);

        Scene painted;
        kit::ui::setShadow(painted.card, c.shadow);
        EXPECT_EQ(kit::ui::shadowOf(painted.card), c.shadow);
        EXPECT_LE(largestDifference(painted.picture(), qt.picture()), 3);
    }
}

TEST_F(Looks, AFadedViewLooksAsQtsOpacityEffectAndFollowsItsViewsMovesAndStacking)
{
    Scene qt;
    auto* effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.4);
    qt.card->setGraphicsEffect(effect);

    Scene faded;
    kit::ui::setAlpha(faded.card, 0.4);
    EXPECT_DOUBLE_EQ(kit::ui::shownAlpha(faded.card), 0.4);
    EXPECT_LE(largestDifference(faded.picture(), qt.picture()), 2);

    // Moved, raised over a new view and shown again, it stays faded as one picture.
    qt.card->move(20, 80);
    faded.card->move(20, 80);
    for (Scene* s : {&qt, &faded}) {
        auto* later = new View(QRectF(0, 0, 100, 100), s->root.get());
        later->setBackgroundColor(QColor(250, 200, 0));
        s->card->raise();
        s->card->hide();
        s->card->show();
    }
    EXPECT_LE(largestDifference(faded.picture(), qt.picture()), 2);

    // Back at alpha 1, nothing is left over it; its shadow fades with it.
    kit::ui::setAlpha(faded.card, 1);
    EXPECT_DOUBLE_EQ(kit::ui::shownAlpha(faded.card), 1.0);
    qt.card->setGraphicsEffect(nullptr);
    EXPECT_EQ(largestDifference(faded.picture(), qt.picture()), 0);
}

TEST_F(Looks, AFadeRunsOnTheClock)
{
    Scene scene;
    const QImage opaque = scene.picture();
    kit::ui::animate(0.2, [&] { kit::ui::setAlpha(scene.card, 0); }, {}, 0, kit::ui::AnimationCurve::Linear);
    EXPECT_DOUBLE_EQ(kit::ui::shownAlpha(scene.card), 1.0);
    clock.advance(0.1);
    EXPECT_NEAR(kit::ui::shownAlpha(scene.card), 0.5, 0.05);
    clock.advance(0.1);
    EXPECT_DOUBLE_EQ(kit::ui::shownAlpha(scene.card), 0.0);
    // Gone from the screen, the white and the band show where it was.
    const QImage gone = scene.picture();
    EXPECT_EQ(gone.pixelColor(100, 60), QColor(Qt::white));
    EXPECT_EQ(gone.pixelColor(100, 110), QColor(200, 40, 40));
    EXPECT_NE(opaque.pixelColor(100, 60), gone.pixelColor(100, 60));
}

// Through a stage at a laptop's scale a scene looks as at one point per pixel made smaller.
TEST_F(Looks, ThroughTheStageShadowsFadesAndTextLookAsAtOnePointPerPixel)
{
    Scene scene;
    kit::ui::setShadow(scene.card, kit::ui::Shadow{QColor(0, 0, 0, 204), QPointF(0, 0), 8});
    auto* arrow = new View(QRectF(170, 170, 50, 50), scene.root.get());
    arrow->setBackgroundColor(QColor(40, 40, 160));
    kit::ui::setAlpha(arrow, 0.7);
    kit::ui::setAlpha(scene.card, 0.6);
    auto* label = new kit::ui::Label(QRectF(10, 190, 150, 40), QStringLiteral("Page 12"), scene.root.get());
    QFont font(QStringLiteral("ArialHebrew-Bold"));
    font.setPixelSize(18);
    label->setTextFont(font);

    const double scale = 768.0 / 1004.0;
    const QImage flat = scene.picture().scaled(QSize(int(240 * scale), int(240 * scale)), Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation);

    View* root = scene.root.get();
    kit::ui::ScaledStage stage(nullptr);
    stage.resize(flat.size());
    stage.hold(scene.root.release());
    stage.frameHeld(scale);
    const QImage staged = stage.grab().toImage().copy(QRect(QPoint(0, 0), flat.size()));
    EXPECT_LT(worstSquareDifference(staged, flat), 10) << "shadows, fades and text drawn as at one point per pixel";
    EXPECT_EQ(stage.held(), root);
}

// A title of any number of lines whose one word is wider than its frame (a PDF's file name)
// breaks onto the next line rather than being cut at both sides.
TEST(LabelLines, AWordWiderThanTheFrameBreaksWithinTheFrame)
{
    struct Case {
        QString text;
        bool wraps;
    } cases[] = {
        {QStringLiteral("import_me_with_a_long_name.pdf"), true},
        {QStringLiteral("Notes for the spring term"), true},
        {QStringLiteral("Alpha"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        View back(QRectF(0, 0, 115, 70));
        back.setBackgroundColor(Qt::black);
        auto* title = new kit::ui::Label(QRectF(0, 0, 115, 70), c.text, &back);
        QFont font(QStringLiteral("ArialHebrew"));
        font.setPixelSize(18);
        title->setTextFont(font);
        title->setTextColor(Qt::white);
        title->setTextAlignment(Qt::AlignHCenter);
        title->setNumberOfLines(0);
        const QImage shown = back.grab().toImage();

        int left = shown.width(), right = -1, top = shown.height(), bottom = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) > 60) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "the title is drawn";
        EXPECT_GT(left, 0) << "nothing runs past the left side";
        EXPECT_LT(right, shown.width() - 1) << "nothing runs past the right side";
        EXPECT_EQ(bottom - top > 30, c.wraps) << "on more than one line";
    }
}

// A title that may only break between words (a cover's) is drawn whole, smaller when it must, and
// otherwise visibly shortened: every line fits the frame's width, the lines fit its height, no word
// is split across two lines, and whatever is left out is marked by an ellipsis.
TEST(LabelLines, ATitleKeptInWholeWordsFitsItsFrameOrEndsInAnEllipsis)
{
    const QChar ellipsis(0x2026);
    struct Case {
        QString text;
        bool whole; // every word shows
    } cases[] = {
        {QStringLiteral("Thermodynamics Lab"), true},
        {QStringLiteral("Week 1 to week 4"), true},
        {QStringLiteral("Notes on my summer trip to Rome"), true},
        // A file name breaks at its joins rather than being shortened.
        {QStringLiteral("import_me_with_a_l"), true},
        {QStringLiteral("shared-mime-info-spec.pdf"), true},
        {QStringLiteral("three_pages_of_the_quarterly_report.pdf"), true},
        {QStringLiteral("Antidisestablishmentarianism"), false},
        {QStringLiteral("The quick brown fox jumps over the lazy dog and runs on and on and on"), false},
    };
    const QSizeF frame(115, 70);
    for (const char* family : {"ArialHebrew", "ArialHebrew-Bold"}) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(18);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            const auto laid = kit::ui::Label::wrappedLines(c.text, font, frame,
                                                           kit::ui::Label::Overflow::ShrinkThenShorten);
            ASSERT_FALSE(laid.lines.isEmpty());
            EXPECT_GE(laid.font.pixelSize(), int(18 * kit::ui::Label::kSmallestFontFactor));
            EXPECT_LE(laid.lines.size() * laid.lineHeight, frame.height() + 0.5) << "no line cut at the top or bottom";
            const QFontMetricsF metrics(laid.font);
            for (const QString& line : laid.lines)
                EXPECT_LE(metrics.horizontalAdvance(line), frame.width() + 0.5) << line.toStdString();

            // In whole words, every line but a shortened one is the text's own; what is left out
            // is marked.
            const QString shown = laid.lines.join(QLatin1Char('/'));
            EXPECT_TRUE(test_support::inWholeWords(laid.lines, c.text)) << shown.toStdString();
            EXPECT_EQ(!shown.contains(ellipsis), c.whole) << shown.toStdString();
        }
    }
}

// Text of several lines whose frame holds fewer lines than it needs shows the lines that fit, the
// last of them ending in an ellipsis, and never half a line; a limit on the lines holds the same way.
TEST(LabelLines, MoreLinesThanTheFrameHoldsEndInAnEllipsis)
{
    QFont font;
    font.setPixelSize(15);
    const QString text = QStringLiteral("The notebook could not be written because the disk is full");
    const double line = QFontMetricsF(font).height();
    struct Case {
        QSizeF frame;
        int maxLines;
        qsizetype lines;
    } cases[] = {
        {{140, 2 * line + 1}, 0, 2},
        {{140, 10 * line}, 3, 3},
        {{140, 10 * line}, 0, -1}, // room enough: every line, no ellipsis
    };
    for (const Case& c : cases) {
        const auto laid = kit::ui::Label::wrappedLines(text, font, c.frame, kit::ui::Label::Overflow::BreakWords,
                                                       c.maxLines);
        if (c.lines < 0) {
            EXPECT_EQ(laid.lines.join(QLatin1Char(' ')), text);
            continue;
        }
        EXPECT_EQ(laid.lines.size(), c.lines);
        EXPECT_TRUE(laid.lines.back().endsWith(QChar(0x2026))) << laid.lines.back().toStdString();
        EXPECT_EQ(laid.font.pixelSize(), 15) << "breaking words never shrinks the text";
    }
}

// A disabled switch or segmented control is drawn grey and faint, as a disabled button is: its
// tint gone and nearer the sheet behind it, its state still shown; enabled, the same control
// keeps its colour.
TEST(DisabledLooks, SwitchesAndSegmentsAreDrawnGreyAndFaint)
{
    using kit::ui::SegmentedControl;
    using kit::ui::Switch;
    const QColor sheet(70, 70, 70);
    const auto switchOf = [](bool on) {
        return [on](QWidget* parent) -> QWidget* {
            auto* control = new Switch(QRectF(10, 10, 0, 0), parent);
            control->setOnTintColor(QColor(40, 40, 180));
            control->setOn(on, false);
            return control;
        };
    };
    const struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
    } cases[] = {
        {"switch on", switchOf(true)},
        {"switch off", switchOf(false)},
        {"segments", [](QWidget* parent) -> QWidget* {
             auto* control = new SegmentedControl({"Never", "Weekly", "Daily"}, parent);
             kit::ui::setFrame(control, QRectF(10, 10, 240, 34));
             control->setStyle(SegmentedControl::Style::Bar);
             control->setTintColor(QColor(153, 102, 51));
             control->setSelectedSegmentIndex(1);
             return control;
         }},
    };
    // The most colourful point of the control, and how far it stands from the sheet on average.
    struct Measure {
        int colour = 0;
        double distance = 0;
    };
    const auto measure = [&](const QImage& picture, const QRect& area) {
        Measure m;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = picture.pixel(x, y);
                m.colour = std::max(m.colour, std::max({qRed(p), qGreen(p), qBlue(p)}) -
                                                  std::min({qRed(p), qGreen(p), qBlue(p)}));
                m.distance += std::abs(qGray(p) - qGray(sheet.rgb()));
            }
        m.distance /= double(area.width()) * area.height();
        return m;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View root(QRectF(0, 0, 260, 60));
        root.setBackgroundColor(sheet);
        QWidget* control = c.make(&root);
        control->show();
        const QRect area = control->geometry();
        const Measure enabled = measure(root.grab().toImage(), area);
        control->setEnabled(false);
        const Measure disabled = measure(root.grab().toImage(), area);
        EXPECT_LE(disabled.colour, 8) << "grey";
        EXPECT_LT(disabled.distance, 0.7 * enabled.distance) << "faint";
        if (std::string_view(c.name) != "switch off")
            EXPECT_GT(enabled.colour, 40) << "enabled, it keeps its tint";
    }
}

} // namespace
