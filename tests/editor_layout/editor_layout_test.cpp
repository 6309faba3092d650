// The editor's layout: the frame table by orientation and side, the page area by keyboard and
// audio bar, the word-count box, the menu side, rotation, zoom and the scroll arrows.

#include "editor/layout/editor_layout.h"

#include "tests/support/settings_home.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using editor::Control;

// Where the controls end up, and which animations moved them.
class FakeSurface : public editor::LayoutSurface {
public:
    // The last whole rectangle each control was given, keyed by control; a control never placed
    // has no entry here.
    std::map<Control, QRectF> frames;
    std::map<Control, double> alphas;
    std::vector<double> durations;

    // Records each step in order; a placement may carry a frame, an x, an alpha or any mix. The
    // frame is stored first, so a placement with both ends at the given x.
    void apply(const editor::Step& step) override
    {
        // One entry per applied step, so tests can check both how many steps a call made and how
        // long each one runs.
        durations.push_back(step.duration);
        for (const auto& p : step.placements) {
            if (p.frame)
                frames[p.control] = *p.frame;
            if (p.x) {
                // `operator[]` inserts a default `QRectF` for a control that has no frame yet, so
                // an x alone gives a zero-size rectangle at that x.
                QRectF& f = frames[p.control];
                f.moveLeft(*p.x);
            }
            if (p.alpha)
                alphas[p.control] = *p.alpha;
        }
    }
    // Answers an empty `QRectF` for a never-placed control instead of throwing from `at()`.
    // `ThePageAreaMakesRoomForTheKeyboardAndTheAudioBar` relies on its y of 0 to mean "not moved".
    QRectF frame(Control c) const { return frames.count(c) ? frames.at(c) : QRectF(); }
    // -1 marks an alpha never set, which `MovingTheWordCountBox` compares against to mean "left as
    // it was".
    double alpha(Control c) const { return alphas.count(c) ? alphas.at(c) : -1; }
};

// Host double: setters store their argument in a public field, and calls with side effects bump a
// counter, so tests can read back what the layout asked for.
class FakeHost : public editor::LayoutHost {
public:
    bool landscape = false;
    bool navBarHidden = false;
    // Starts hidden; `ThePageAreaMakesRoomForTheKeyboardAndTheAudioBar` sets it back to true
    // before every case, so a false result always comes from that pass.
    bool toolbarHidden = true;
    QString bigArrow;
    QSizeF keyRowSize;
    bool stripOpen = false;
    // Counts `resetStripFlags` calls; the flag argument is ignored.
    int stripResets = 0;
    // Counts `finishMovingNotebook` calls, which also close the strip; `switchSide` is expected to
    // make exactly one.
    int stripClosed = 0;
    // The starting maximum is also the value `ZoomToggles` expects once zooming is switched back
    // on.
    double maxZoom = 1.8;
    double zoom = 1.0;
    int zoomResets = 0;
    QPointF offset;
    // Last rectangle passed to `scrollRectToVisible`; tests reset it to `nullopt` first, so
    // `nullopt` afterwards means no scroll was asked for.
    std::optional<QRectF> shown;
    double pageWidth = 768;
    bool zoomButtonEnabled = true;
    QString zoomPicture = "ZoomEnabled.png";
    bool popover = false;
    int editingEnded = 0;
    bool pen = false;

    bool isLandscape() const override { return landscape; }
    bool iPenConnected() const override { return pen; }
    void setNavigationBarHidden(bool h) override { navBarHidden = h; }
    void setToolbarHidden(bool h) override { toolbarHidden = h; }
    void setBigArrowPicture(const QString& p) override { bigArrow = p; }
    void setKeyRowContentSize(const QSizeF& s) override { keyRowSize = s; }
    bool isStripOpen() const override { return stripOpen; }
    void finishMovingNotebook() override
    {
        stripOpen = false;
        ++stripClosed;
    }
    void resetStripFlags(bool) override { ++stripResets; }
    double maximumZoomScale() const override { return maxZoom; }
    void setMaximumZoomScale(double s) override { maxZoom = s; }
    // The animated flag is ignored; each call counts, so `ZoomToggles` can tell that both toggles
    // reset the zoom.
    void setZoomScale(double s, bool) override
    {
        zoom = s;
        ++zoomResets;
    }
    QPointF contentOffset() const override { return offset; }
    void scrollRectToVisible(const QRectF& r, bool) override { shown = r; }
    double zoomedPageWidth() const override { return pageWidth; }
    void setZoomButtonEnabled(bool e) override { zoomButtonEnabled = e; }
    void setZoomButtonPicture(const QString& p) override { zoomPicture = p; }
    void endEditing() override { ++editingEnded; }
    bool isPopoverVisible() const override { return popover; }
    void dismissPopover() override { popover = false; }
};

// `layout` is declared last so that the host, surface, state and values it is bound to are already
// constructed when it is.
class EditorLayoutTest : public ::testing::Test {
protected:
    // Settings store the layout reads and writes through `defaults()`: "UIStyle" here, "toolSide"
    // in `SwitchingSidesTwiceReturnsEveryControlAndStoresTheSide`.
    SettingsHome home;
    editor::EditorState state;
    editor::LayoutValues values;
    FakeHost host;
    FakeSurface surface;
    editor::EditorLayout layout{host, surface, state, values};

    void SetUp() override
    {
        // Starts on a middle page; `OnPageOneTheLeftArrowKeepsItsAlpha` moves to page 1 itself.
        state.currentPage = 3;
        // Style 1 is the look that gives the coloured big-arrow pictures in
        // `LandscapeHidesTheNavigationBarAndShowsTheMenu`; style 0 gives the grey one.
        home.defaults().setInteger("UIStyle", 1);
    }
};

TEST_F(EditorLayoutTest, FramesFollowTheOrientationAndTheMenuSide)
{
    struct Case {
        bool landscape;
        int side;
        Control control;
        QRectF frame;
    };
    const Case cases[] = {
        {false, 0, Control::zoomEnableDisable, {724, 30, 30, 33}},
        {false, 1, Control::textButtonLandscape, {815, 80, 50, 50}}, // beyond the portrait edge
        {false, 1, Control::wordCountBox, {309, 824, 150, 30}},
        {false, 0, Control::leftButton, {10, 900, 50, 50}},
        {false, 0, Control::rightButton, {710, 900, 50, 50}},
        {false, 0, Control::pagesScrollView, {0, 0, 140, 960}},
        {false, 0, Control::kbView, {0, 0, 768, 40}},
        {false, 0, Control::padScroll, {0, 0, 768, 960}},
        {true, 0, Control::iPenButton, {694, 30, 60, 25}},
        {true, 0, Control::menuBG, {790, 25, 100, 610}},
        {true, 0, Control::arrowDown, {950, 580, 50, 50}},
        {true, 0, Control::leftButton, {800, 680, 50, 50}},
        {true, 0, Control::pagesScrollView, {0, 0, 140, 748}},
        {true, 0, Control::wordCountBox, {437, 672, 150, 30}},
        {true, 1, Control::zoomEnableDisable, {980, 30, 30, 33}},
        {true, 1, Control::cancelImageBtn, {716, 15, 150, 30}},
        {true, 1, Control::textButtonLandscape, {47, 80, 50, 50}},
        {true, 1, Control::colorButtonLandscape, {37, 235, 70, 40}},
        {true, 1, Control::pagebglandscape, {54, 575, 40, 40}},
        {true, 1, Control::bigArrow, {132, 200, 30, 300}},
        {true, 1, Control::menuBG, {22, 25, 100, 610}},
        {true, 1, Control::rightButton, {162, 680, 50, 50}},
        {true, 1, Control::pagesScrollView, {256, 0, 140, 748}},
        {true, 1, Control::kbView, {0, 0, 1024, 40}},
        {true, 1, Control::padScroll, {0, 0, 1024, 748}},
    };
    // The fixture is not rebuilt between cases: state from earlier passes carries over, and each
    // case sets only the orientation and side before one full pass.
    for (const Case& c : cases) {
        host.landscape = c.landscape;
        state.toolSide = c.side;
        layout.checkState();
        EXPECT_EQ(surface.frame(c.control), c.frame)
            << editor::controlName(c.control) << (c.landscape ? " landscape" : " portrait") << " side " << c.side;
    }
}

TEST_F(EditorLayoutTest, LandscapeHidesTheNavigationBarAndShowsTheMenu)
{
    // Each tuple is (landscape, tool side, UIStyle, expected big-arrow picture).
    const std::tuple<bool, int, int, QString> cases[] = {
        {false, 0, 1, ""}, // portrait leaves the big arrow alone
        {true, 0, 1, "LeftBigArrow.png"},
        {true, 1, 1, "RightBigArrow.png"},
        {true, 1, 0, "RightBigArrowGray.png"},
        {true, 0, 2, ""}, // an unknown look keeps the picture
    };
    for (const auto& [land, side, style, picture] : cases) {
        // Cleared so that an empty expectation proves this pass set no picture at all.
        host.bigArrow.clear();
        host.landscape = land;
        state.toolSide = side;
        home.defaults().setInteger("UIStyle", style);
        layout.checkState();
        EXPECT_EQ(host.navBarHidden, land);
        EXPECT_EQ(surface.alpha(Control::returnButtonLandscape), land ? 1 : 0);
        EXPECT_EQ(surface.alpha(Control::pagesScrollView), 0); // every pass closes the strip
        EXPECT_EQ(host.bigArrow, picture) << land << side << style;
        // The key row's content size is the same in both orientations and every style.
        EXPECT_EQ(host.keyRowSize, QSizeF(1700, 40));
    }
}

TEST_F(EditorLayoutTest, ThePageAreaMakesRoomForTheKeyboardAndTheAudioBar)
{
    struct Case {
        bool landscape, editing, keyBar, keyUp, audio;
        double height;
        // A y of 0 comes from the empty frame that `FakeSurface::frame` answers after the erase
        // below.
        double buttonsY; // 0: the buttons are left where they were
        bool toolbarHidden;
    };
    // Against the full page heights of 960 (portrait) and 748 (landscape), the expected heights
    // are 40 shorter with the key row up (920, 708) and 44 shorter with only the audio bar (916,
    // 704).
    const Case cases[] = {
        {false, true, true, true, false, 920, 860, true}, // above the key row
        {false, true, true, false, true, 700, 0, true}, // typing wins over the audio bar
        {false, false, true, true, true, 916, 860, false},
        {false, true, false, true, false, 960, 900, true}, // editing without the key row
        {true, true, true, true, false, 708, 650, true},
        {true, true, true, false, false, 400, 0, true},
        {true, false, false, false, true, 704, 650, false},
        {true, false, false, false, false, 748, 680, true},
    };
    for (const Case& c : cases) {
        // Erased so that a pass which leaves the turn buttons alone shows up as y 0 rather than as
        // the previous case's value.
        surface.frames.erase(Control::leftButton);
        host.toolbarHidden = true;
        host.landscape = c.landscape;
        state.textEditingActive = c.editing;
        state.keyboardBar = c.keyBar;
        state.keyboardUp = c.keyUp;
        state.audioBar = c.audio;
        layout.checkState();
        SCOPED_TRACE(testing::Message() << c.landscape << c.editing << c.keyBar << c.keyUp << c.audio);
        EXPECT_EQ(surface.frame(Control::padScroll).height(), c.height);
        EXPECT_EQ(surface.frame(Control::leftButton).y(), c.buttonsY);
        EXPECT_EQ(host.toolbarHidden, c.toolbarHidden);
        // Whatever else a pass animates, its last step runs for 0.2 seconds.
        EXPECT_EQ(surface.durations.back(), 0.2);
    }
}

// The key row and the word count show only while the text is edited with the keyboard up, along
// the bottom edge of the view as it is turned now: another tool, or a turn of the window, puts them
// away wherever they were.
TEST_F(EditorLayoutTest, TheKeyRowAndTheWordCountShowOnlyWhileTyping)
{
    struct Case {
        bool landscape, editing, keyBar;
        double alpha;
        QRectF row;
    };
    // The row's frame is expected in every case, shown or not, along the bottom of the current
    // orientation: y 920 = 960 − 40 in portrait, y 708 = 748 − 40 in landscape.
    const Case cases[] = {
        {false, true, true, 1, {0, 920, 768, 40}},
        {true, true, true, 1, {0, 708, 1024, 40}},
        {false, false, true, 0, {0, 920, 768, 40}}, // the pen chosen while the keyboard was up
        {true, false, true, 0, {0, 708, 1024, 40}},
        {false, true, false, 0, {0, 920, 768, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.landscape << c.editing << c.keyBar);
        // Seeded to the opposite of the expected alpha, so a pass that left the alpha alone would
        // fail.
        surface.alphas[Control::kbHolder] = 1 - c.alpha;
        surface.alphas[Control::wordCountBox] = 1 - c.alpha;
        host.landscape = c.landscape;
        state.textEditingActive = c.editing;
        state.keyboardBar = c.keyBar;
        state.keyboardUp = c.keyBar;
        layout.checkState();
        EXPECT_EQ(surface.alpha(Control::kbHolder), c.alpha);
        EXPECT_EQ(surface.alpha(Control::wordCountBox), c.alpha);
        EXPECT_EQ(surface.frame(Control::kbHolder), c.row);
        if (c.alpha == 1) {
            // Nothing it covers: the turn arrows stand above it, the box above it too, clear of the
            // arrows wherever it was pushed and on either side of the menu.
            EXPECT_LE(surface.frame(Control::rightButton).bottom(), c.row.top());
            // Tries every side and word-count position with the row shown, checking the box stays
            // above the row and clear of both turn buttons; the side is reset to 0 afterwards for
            // the next case.
            for (int side : {0, 1})
                for (int position : {0, 1, 2}) {
                    state.toolSide = side;
                    values.wordCountPosition = position;
                    layout.checkState();
                    const QRectF box = surface.frame(Control::wordCountBox);
                    SCOPED_TRACE(testing::Message() << "side " << side << " position " << position);
                    EXPECT_LE(box.bottom(), c.row.top());
                    EXPECT_FALSE(box.intersects(surface.frame(Control::leftButton)));
                    EXPECT_FALSE(box.intersects(surface.frame(Control::rightButton)));
                }
            state.toolSide = 0;
        }
    }
}

// Opening the thumbnail strip takes the zoom button (or the pen accessory's) away; every pass
// closes the strip and puts the button back, the pen's while the pen is connected.
TEST_F(EditorLayoutTest, ThePassPutsBackTheButtonTheStripTookAway)
{
    for (const bool pen : {false, true}) {
        host.pen = pen;
        // Both buttons start hidden, as an open strip leaves them; one pass must show exactly the
        // one matching the pen state.
        surface.alphas[Control::zoomEnableDisable] = 0;
        surface.alphas[Control::iPenButton] = 0;
        layout.checkState();
        EXPECT_EQ(surface.alpha(Control::zoomEnableDisable), pen ? 0 : 1) << pen;
        EXPECT_EQ(surface.alpha(Control::iPenButton), pen ? 1 : 0) << pen;
    }
}

TEST_F(EditorLayoutTest, RunningTheLayoutTwiceChangesNothing)
{
    // 2 orientations × 2 sides × 3 positions × 16 flag sets = 192 combinations.
    for (bool land : {false, true})
        for (int side : {0, 1})
            for (int position : {0, 1, 2})
                for (int flags = 0; flags < 16; ++flags) {
                    host.landscape = land;
                    state.toolSide = side;
                    values.wordCountPosition = position;
                    // Bits 0–3 of `flags` pick editing, key bar, keyboard up and audio bar, so the
                    // 16 values cover every mix.
                    state.textEditingActive = flags & 1;
                    state.keyboardBar = flags & 2;
                    state.keyboardUp = flags & 4;
                    state.audioBar = flags & 8;
                    // Copy-assigning an empty surface clears the records but keeps the same
                    // object, which `layout` still refers to.
                    surface = {};
                    layout.checkState();
                    const auto frames = surface.frames;
                    const auto alphas = surface.alphas;
                    // The first pass may correct the position (see
                    // `InLandscapeTheWordCountBoxStaysAwayFromTheMenu`), so the second pass is
                    // compared against that settled value.
                    const int settled = values.wordCountPosition;
                    const bool toolbar = host.toolbarHidden;
                    layout.checkState();
                    SCOPED_TRACE(testing::Message() << land << side << position << flags);
                    EXPECT_EQ(surface.frames, frames);
                    EXPECT_EQ(surface.alphas, alphas);
                    EXPECT_EQ(values.wordCountPosition, settled);
                    EXPECT_EQ(host.toolbarHidden, toolbar);
                }
}

TEST_F(EditorLayoutTest, OnPageOneTheLeftArrowKeepsItsAlpha)
{
    state.currentPage = 1;
    // On page 1 the seeded 0 must survive the pass, while the right arrow gets 0.7; on page 2 the
    // left arrow comes back at 1.
    surface.alphas[Control::leftButton] = 0;
    layout.checkState();
    EXPECT_EQ(surface.alpha(Control::leftButton), 0);
    EXPECT_EQ(surface.alpha(Control::rightButton), 0.7);
    state.currentPage = 2;
    host.landscape = true;
    layout.checkState();
    EXPECT_EQ(surface.alpha(Control::leftButton), 1);
}

TEST_F(EditorLayoutTest, InLandscapeTheWordCountBoxStaysAwayFromTheMenu)
{
    struct Case {
        int side, position;
        int settled;
        double x, leftArrow, rightArrow;
    };
    // The box is 150 wide on a 1024 landscape width: x 437 = (1024 − 150) / 2 centres it, 994 =
    // 1024 − 30 and −120 = 30 − 150 each leave 30 points on screen. A position that would put the
    // box on the menu's edge settles to the other edge (0 → 2 on side 1, 2 → 0 on side 0).
    const Case cases[] = {
        {0, 1, 1, 437, 1, 0},
        {0, 2, 0, -120, 0, 1}, // pushed right in portrait comes back pushed left
        {0, 0, 0, -120, 0, 1},
        {1, 1, 1, 437, 0, 1},
        {1, 0, 2, 994, 1, 0},
    };
    host.landscape = true;
    for (const Case& c : cases) {
        state.toolSide = c.side;
        values.wordCountPosition = c.position;
        layout.checkState();
        SCOPED_TRACE(testing::Message() << c.side << c.position);
        EXPECT_EQ(values.wordCountPosition, c.settled);
        EXPECT_EQ(surface.frame(Control::wordCountBox).x(), c.x);
        EXPECT_EQ(surface.alpha(Control::wordCountLeft), c.leftArrow);
        EXPECT_EQ(surface.alpha(Control::wordCountRight), c.rightArrow);
    }
}

TEST_F(EditorLayoutTest, MovingTheWordCountBox)
{
    struct Case {
        bool toLeft, landscape;
        int before, after;
        QRectF frame;
        double leftArrow, rightArrow; // -1: left as it was
    };
    // Same edges in portrait: 309 = (768 − 150) / 2 and 738 = 768 − 30. The box's y is 824 in
    // portrait and 672 in landscape.
    const Case cases[] = {
        {true, false, 1, 0, {-120, 824, 150, 30}, -1, -1},
        {true, false, 2, 1, {309, 824, 150, 30}, -1, -1},
        {false, false, 1, 2, {738, 824, 150, 30}, -1, -1},
        {true, true, 1, 0, {-120, 672, 150, 30}, -1, 1},
        {true, true, 0, 1, {437, 672, 150, 30}, 0, 1},
        {false, true, 1, 2, {994, 672, 150, 30}, 1, -1},
        {false, true, 2, 1, {437, 672, 150, 30}, 1, 0},
    };
    for (const Case& c : cases) {
        // Reset each case, so an arrow alpha of -1 shows the move left that arrow untouched, and
        // `durations` holds only this move's steps.
        surface = {};
        host.landscape = c.landscape;
        values.wordCountPosition = c.before;
        c.toLeft ? layout.moveWCLeft() : layout.moveWCRight();
        SCOPED_TRACE(testing::Message() << c.toLeft << c.landscape << c.before);
        EXPECT_EQ(values.wordCountPosition, c.after);
        EXPECT_EQ(surface.frame(Control::wordCountBox), c.frame);
        EXPECT_EQ(surface.alpha(Control::wordCountLeft), c.leftArrow);
        EXPECT_EQ(surface.alpha(Control::wordCountRight), c.rightArrow);
        // Each move is exactly one 0.2-second step.
        EXPECT_EQ(surface.durations, std::vector<double>{0.2});
    }
}

TEST_F(EditorLayoutTest, SwitchingSidesTwiceReturnsEveryControlAndStoresTheSide)
{
    host.landscape = true;
    layout.checkState();
    // Seeded so the shift is visible: 256 = 1024 − 768 puts the page against the right edge once
    // the menu moves left.
    surface.frames[Control::padView] = QRectF(0, 0, 768, 960);
    const auto first = surface.frames;

    // An open strip and a zoomed page before the switch: the switch is expected to close the strip
    // once and put the zoom back to 1.0.
    host.stripOpen = true;
    host.zoom = 1.5;
    surface.durations.clear();
    layout.switchSide();
    EXPECT_EQ(state.toolSide, 1);
    EXPECT_EQ(home.defaults().integerForKey("toolSide"), 1);
    EXPECT_EQ(host.stripClosed, 1);
    EXPECT_EQ(host.zoom, 1.0);
    EXPECT_EQ(host.bigArrow, "RightBigArrow.png");
    EXPECT_EQ(surface.frame(Control::textButtonLandscape).x(), 47);
    EXPECT_EQ(surface.frame(Control::padView), QRectF(256, 0, 768, 960));
    EXPECT_EQ(surface.frame(Control::pagesScrollView), QRectF(256, 0, 140, 960));
    EXPECT_EQ(surface.frame(Control::leftButton), QRectF(32, 680, 50, 50));
    // The switch runs four steps, of 0.5, 0.5, 0.2 and 0.4 seconds.
    EXPECT_EQ(surface.durations, (std::vector<double>{0.5, 0.5, 0.2, 0.4}));

    layout.switchSide();
    EXPECT_EQ(state.toolSide, 0);
    EXPECT_EQ(home.defaults().integerForKey("toolSide"), 0);
    EXPECT_EQ(host.bigArrow, "LeftBigArrow.png");
    // Switching back must restore every frame from the first pass, except the strip, which keeps
    // the 960 height the switch gave it.
    for (const auto& [control, frame] : first) {
        if (control == Control::pagesScrollView) // the switch leaves the strip 960 high
            continue;
        EXPECT_EQ(surface.frame(control), frame) << editor::controlName(control);
    }
}

TEST_F(EditorLayoutTest, SwitchingSidesCarriesAPushedOffBoxToTheOtherEdge)
{
    host.landscape = true;
    values.wordCountPosition = 0;
    // Switching with the box pushed to the left edge carries it to x 994 on the other edge. The
    // stored position stays 0 until the next pass turns it into 2.
    layout.switchSide(); // to the left
    EXPECT_EQ(surface.frame(Control::wordCountBox), QRectF(994, 672, 150, 30));
    EXPECT_EQ(surface.alpha(Control::wordCountLeft), 1);
    EXPECT_EQ(values.wordCountPosition, 0); // corrected by the next pass
    layout.checkState();
    EXPECT_EQ(values.wordCountPosition, 2);
}

// Each tuple is (landscape, tool side, expected page x); only landscape with the menu on side 1
// moves the page right, by 256.
TEST_F(EditorLayoutTest, RotationPlacesThePageBesideTheMenu)
{
    const std::tuple<bool, int, double> cases[] = {{true, 1, 256}, {true, 0, 0}, {false, 1, 0}};
    for (const auto& [land, side, x] : cases) {
        surface.frames[Control::padView] = QRectF(123, 0, 768, 960);
        host.landscape = land;
        state.toolSide = side;
        host.popover = true;
        host.zoom = 1.6;
        // Every call is expected to dismiss the popover, reset the zoom, end editing and set the
        // navigation bar hidden exactly when landscape, which gives `editingEnded` 3 after three
        // cases.
        layout.willAnimateRotation();
        EXPECT_EQ(surface.frame(Control::padView), QRectF(x, 0, 768, 960));
        EXPECT_FALSE(host.popover);
        EXPECT_EQ(host.zoom, 1.0);
        EXPECT_EQ(host.navBarHidden, land);
    }
    EXPECT_EQ(host.editingEnded, 3);
}

TEST_F(EditorLayoutTest, ZoomToggles)
{
    // A zoomed page when zooming is turned off: the maximum drops to 1.0 and the zoom is reset as
    // well.
    host.zoom = 1.4;
    layout.enableDisableZoom();
    EXPECT_EQ(host.maxZoom, 1.0);
    EXPECT_EQ(host.zoomPicture, "ZoomDisabled.png");
    EXPECT_EQ(host.zoom, 1.0);
    host.zoom = 1.0;
    layout.enableDisableZoom();
    EXPECT_EQ(host.maxZoom, 1.8);
    EXPECT_EQ(host.zoomPicture, "ZoomEnabled.png");
    // Both toggles call `setZoomScale`, including the second one, where the zoom was already 1.0.
    EXPECT_EQ(host.zoomResets, 2);
}

TEST_F(EditorLayoutTest, ThePenAccessoryTakesTheZoomButtonsPlace)
{
    // Hides the zoom button in favour of the pen button and turns zooming off.
    layout.disableZoomButton();
    EXPECT_FALSE(host.zoomButtonEnabled);
    EXPECT_EQ(host.maxZoom, 1.0);
    EXPECT_EQ(surface.alpha(Control::zoomEnableDisable), 0);
    EXPECT_EQ(surface.alpha(Control::iPenButton), 1);

    layout.disableZoomButton(); // zooming already off: stays off
    EXPECT_EQ(host.maxZoom, 1.0);

    // Enabling the button swaps the two buttons back but leaves the maximum zoom at 1.0.
    layout.enableZoomButton();
    EXPECT_TRUE(host.zoomButtonEnabled);
    EXPECT_EQ(host.maxZoom, 1.0); // zooming stays as it was
    EXPECT_EQ(surface.alpha(Control::zoomEnableDisable), 1);
    EXPECT_EQ(surface.alpha(Control::iPenButton), 0);
}

TEST_F(EditorLayoutTest, TheZoomedPageKeepsBesideALeftMenu)
{
    // Each tuple is (landscape, side, zoomed width, expected x). 1382.4 = 768 × 1.8, the page at
    // the largest zoom, which must sit at x 0; only landscape with the menu on side 1 keeps the
    // page off the left edge.
    const std::tuple<bool, int, double, double> cases[] = {
        {true, 1, 768, 256}, {true, 1, 1100, 116}, {true, 1, 1382.4, 0}, {true, 0, 1100, 0}, {false, 1, 1100, 0}};
    for (const auto& [land, side, width, x] : cases) {
        // Height is seeded at width × 1.25, the page's 768 × 960 shape.
        surface.frames[Control::padView] = QRectF(0, 0, width, width * 1.25);
        host.landscape = land;
        state.toolSide = side;
        host.pageWidth = width;
        layout.scrollViewDidZoom();
        EXPECT_DOUBLE_EQ(surface.frame(Control::padView).x(), x) << land << side << width;
    }
}

TEST_F(EditorLayoutTest, TheScrollArrowsStopAtTheEnds)
{
    struct Case {
        bool down;
        double offset;
        std::optional<QRectF> shown;
    };
    // The expected rectangles are 700 high and match the offset truncated to an int, plus 150 when
    // going down (249.9 → 399) or minus 75 when going up (100.7 → 25). Down stops at 250, and up
    // does nothing at 0 or below.
    const Case cases[] = {
        {true, 0, QRectF(0, 150, 1024, 700)},
        {true, 249.9, QRectF(0, 399, 1024, 700)},
        {true, 250, std::nullopt},
        {false, 0, std::nullopt},
        {false, -10, std::nullopt},
        {false, 100.7, QRectF(0, 25, 1024, 700)},
    };
    for (const Case& c : cases) {
        // Cleared so that `nullopt` afterwards means this call asked for no scroll.
        host.shown.reset();
        host.offset = QPointF(0, c.offset);
        c.down ? layout.scrollDown() : layout.scrollUp();
        EXPECT_EQ(host.shown, c.shown) << c.down << c.offset;
        // The truncated offset is stored in every case, including those that do not scroll;
        // `int(-10)` stays −10.
        EXPECT_EQ(values.lastScrollOffset, int(c.offset));
    }
}

} // namespace
