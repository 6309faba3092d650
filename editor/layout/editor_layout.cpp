/*
 * Turns editor state into layout passes built by the layout table's pure functions and carries
 * them out. run applies the pass's optional host settings, then each step on the surface, then the
 * strip reset. checkState, checkSide and switchSide differ only in which pass they build.
 * Rotation, zoom, the scroll arrows and the word-count moves apply single steps or call the host
 * directly. The word-count position and the last scroll offset live in LayoutValues, by default
 * one process-wide instance, so every EditorLayout that shares it sees the same values.
 */
#include "editor/layout/editor_layout.h"

#include "kit/foundation/user_defaults.h"

#include <cmath>

namespace editor {

LayoutValues& LayoutValues::shared()
{
    // A function-local static, created on the first call and shared for the rest of the process.
    static LayoutValues values;
    return values;
}

EditorLayout::EditorLayout(LayoutHost& host, LayoutSurface& surface, EditorState& state, LayoutValues& values)
    : host_(host), surface_(surface), state_(state), values_(values)
{
}

int EditorLayout::uiStyle() const
{
    // Read on every call, so a changed UIStyle takes effect at the next pass.
    return kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle"));
}

LayoutInput EditorLayout::input() const
{
    LayoutInput in;
    in.landscape = host_.isLandscape();
    in.toolSide = state_.toolSide;
    in.uiStyle = uiStyle();
    in.currentPage = state_.currentPage;
    in.textEditingActive = state_.textEditingActive;
    in.keyboardBar = state_.keyboardBar;
    in.keyboardUp = state_.keyboardUp;
    in.audioBar = state_.audioBar;
    in.wordCountPosition = values_.wordCountPosition;
    in.penAccessory = host_.iPenConnected();
    return in;
}

void EditorLayout::run(const LayoutPass& pass)
{
    if (pass.bigArrowPicture)
        host_.setBigArrowPicture(*pass.bigArrowPicture);
    // A pass may correct the position; in landscape only centred or the edge away from the menu is
    // allowed. Storing it makes the next move start from the corrected value.
    if (pass.wordCountPosition)
        values_.wordCountPosition = *pass.wordCountPosition;
    if (pass.keyRowContentSize)
        host_.setKeyRowContentSize(*pass.keyRowContentSize);
    if (pass.navigationBarHidden)
        host_.setNavigationBarHidden(*pass.navigationBarHidden);
    // The audio bar comes and goes together with the page area's own animation, the last step.
    for (std::size_t i = 0; i < pass.steps.size(); ++i) {
        // A pass with no steps never applies its toolbar setting.
        if (i + 1 == pass.steps.size() && pass.toolbarHidden)
            host_.setToolbarHidden(*pass.toolbarHidden);
        surface_.apply(pass.steps[i]);
    }
    // The strip flags are reset only after every step has been handed to the surface.
    if (pass.resetStrip)
        host_.resetStripFlags(pass.resetStripDragStart);
}

void EditorLayout::checkState()
{
    run(layoutPass(input()));
}

void EditorLayout::checkSide()
{
    run(menuPass(state_.toolSide, uiStyle()));
}

void EditorLayout::switchSide()
{
    // An open strip first finishes its notebook move, before the side changes under it.
    if (host_.isStripOpen())
        host_.finishMovingNotebook();
    zoomOutPadView();

    // Side 1 becomes 0, and any other value becomes 1; for example, 0 gives 1 and 2 gives 1.
    state_.toolSide = state_.toolSide == 1 ? 0 : 1;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setInteger(QStringLiteral("toolSide"), state_.toolSide);
    // The new side is written to the defaults before the pass runs.
    defaults.synchronize();

    run(switchSidePass(state_.toolSide, values_.wordCountPosition, uiStyle()));
}

void EditorLayout::willAnimateRotation()
{
    host_.endEditing();
    // The layout pass runs before the zoom reset. Afterwards the pad view's x is set to padViewX:
    // 256 in landscape with tool side 1, else 0.
    checkState();
    if (host_.isPopoverVisible())
        host_.dismissPopover();
    host_.setZoomScale(1, false);
    Step page;
    page.placements.push_back({Control::padView, {}, padViewX(host_.isLandscape(), state_.toolSide), {}});
    surface_.apply(page);
}

namespace {
bool zoomIsOn(double maximumScale)
{
    // Compared with a tolerance because the maximum scale is a double. Any other value, kZoomOff
    // included, counts as off.
    return std::abs(maximumScale - kMaximumZoom) < 1e-9;
}
} // namespace

void EditorLayout::enableDisableZoom()
{
    const bool wasOn = zoomIsOn(host_.maximumZoomScale());
    // The page returns to scale 1, animated, whether zooming is being turned on or off.
    host_.setZoomScale(1, true);
    host_.setMaximumZoomScale(wasOn ? kZoomOff : kMaximumZoom);
    host_.setZoomButtonPicture(wasOn ? QStringLiteral("ZoomDisabled.png") : QStringLiteral("ZoomEnabled.png"));
}

void EditorLayout::disableZoomButton()
{
    host_.setZoomButtonEnabled(false);
    // Turns zooming off only when it is on, since enableDisableZoom toggles it and would otherwise
    // turn it on.
    if (zoomIsOn(host_.maximumZoomScale()))
        enableDisableZoom();
    Step swap{0.2, Curve::EaseInOut, {}};
    swap.placements.push_back({Control::zoomEnableDisable, {}, {}, 0.0});
    swap.placements.push_back({Control::iPenButton, {}, {}, 1.0});
    surface_.apply(swap);
}

void EditorLayout::enableZoomButton()
{
    host_.setZoomButtonEnabled(true);
    Step swap{0.2, Curve::EaseInOut, {}};
    swap.placements.push_back({Control::zoomEnableDisable, {}, {}, 1.0});
    swap.placements.push_back({Control::iPenButton, {}, {}, 0.0});
    surface_.apply(swap);
}

void EditorLayout::zoomOutPadView()
{
    host_.setZoomScale(1, true);
}

void EditorLayout::scrollViewDidZoom()
{
    // Only in landscape with tool side 1 does the pad view follow the zoom. zoomedPadViewX gives
    // 256 at width 960, 116 at width 1100, and 0 from width 1216.
    if (!host_.isLandscape() || state_.toolSide != 1)
        return;
    Step follow;
    follow.placements.push_back({Control::padView, {}, zoomedPadViewX(host_.zoomedPageWidth()), {}});
    surface_.apply(follow);
}

void EditorLayout::scrollUp()
{
    // The offset is truncated to whole points and stored before the target is found. At offset 0
    // or less there is no target and nothing scrolls.
    values_.lastScrollOffset = static_cast<int>(host_.contentOffset().y());
    if (const auto target = scrollUpTarget(values_.lastScrollOffset))
        host_.scrollRectToVisible(*target, true);
}

void EditorLayout::scrollDown()
{
    // No target comes back from offset 250 onward, so scrolling down stops there.
    values_.lastScrollOffset = static_cast<int>(host_.contentOffset().y());
    if (const auto target = scrollDownTarget(values_.lastScrollOffset))
        host_.scrollRectToVisible(*target, true);
}

void EditorLayout::moveWCLeft()
{
    // From centred (1) the box goes to 0 when moved left and to 2 when moved right. From either
    // edge it comes back to 1, whichever arrow was tapped.
    const WordCountMove move = moveWordCount(true, values_.wordCountPosition, host_.isLandscape());
    values_.wordCountPosition = move.position;
    surface_.apply(move.step);
}

void EditorLayout::moveWCRight()
{
    const WordCountMove move = moveWordCount(false, values_.wordCountPosition, host_.isLandscape());
    values_.wordCountPosition = move.position;
    surface_.apply(move.step);
}

} // namespace editor
