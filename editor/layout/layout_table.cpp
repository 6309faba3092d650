#include "editor/layout/layout_table.h"

#include <algorithm>

namespace editor {

namespace {

constexpr QRectF kPortraitPadScroll(0, 0, 768, 960);

QRectF r(double x, double y, double w, double h) { return QRectF(x, y, w, h); }

void place(Step& step, Control c, const QRectF& frame) { step.placements.push_back({c, frame, {}, {}}); }
void fade(Step& step, Control c, double alpha) { step.placements.push_back({c, {}, {}, alpha}); }

// The strip put behind the page and faded out, at x and height h.
Step stripAway(double x, double h)
{
    Step step{0.2, Curve::EaseInOut, {}};
    step.placements.push_back({Control::pagesScrollView, r(x, 0, 140, h), {}, 0.0});
    return step;
}

} // namespace

const char* controlName(Control control)
{
    static constexpr const char* names[kControlCount] = {
        "zoomEnableDisable", "iPenButton", "insertImageBtn", "cancelImageBtn", "undoButtonLandscape",
        "returnButtonLandscape", "textButtonLandscape", "drawButtonLandscape", "eraseButtonLandscape",
        "colorButtonLandscape", "recordButtonLandscape", "mailLandscape", "deleteLandscape",
        "bookmarkButtonLandscape", "tasklandscape", "imageInsertLandscape", "pagebglandscape", "arrowUp",
        "arrowDown", "bigArrow", "menuBG", "wordCountBox", "wordCountLeft", "wordCountRight", "leftButton",
        "rightButton", "padScroll", "padView", "pagesScrollView", "kbView", "kbHolder"};
    return names[static_cast<int>(control)];
}

// In portrait the menu column is the right-hand landscape column, beyond the 768-point edge.
const std::array<ControlRow, 21> kControlRows{{
    {Control::zoomEnableDisable, r(724, 30, 30, 33), r(724, 30, 30, 33), r(980, 30, 30, 33), RowOwner::Layout},
    {Control::iPenButton, r(694, 30, 60, 25), r(694, 30, 60, 25), r(950, 30, 60, 25), RowOwner::Layout},
    {Control::insertImageBtn, r(260, 15, 150, 30), r(260, 15, 150, 30), r(516, 15, 150, 30), RowOwner::Layout},
    {Control::cancelImageBtn, r(460, 15, 150, 30), r(460, 15, 150, 30), r(716, 15, 150, 30), RowOwner::Layout},
    {Control::undoButtonLandscape, r(822, 40, 30, 30), r(822, 40, 30, 30), r(54, 40, 30, 30), RowOwner::Menu},
    {Control::returnButtonLandscape, r(900, 15, 120, 30), r(900, 15, 120, 30), r(132, 15, 120, 30), RowOwner::Menu},
    {Control::textButtonLandscape, r(815, 80, 50, 50), r(815, 80, 50, 50), r(47, 80, 50, 50), RowOwner::Menu},
    {Control::drawButtonLandscape, r(815, 140, 50, 50), r(815, 140, 50, 50), r(47, 140, 50, 50), RowOwner::Menu},
    {Control::eraseButtonLandscape, r(815, 185, 50, 50), r(815, 185, 50, 50), r(47, 185, 50, 50), RowOwner::Menu},
    {Control::colorButtonLandscape, r(805, 235, 70, 40), r(805, 235, 70, 40), r(37, 235, 70, 40), RowOwner::Menu},
    {Control::recordButtonLandscape, r(815, 275, 50, 50), r(815, 275, 50, 50), r(47, 275, 50, 50), RowOwner::Menu},
    {Control::mailLandscape, r(815, 330, 50, 50), r(815, 330, 50, 50), r(47, 330, 50, 50), RowOwner::Menu},
    {Control::deleteLandscape, r(815, 385, 50, 50), r(815, 385, 50, 50), r(47, 385, 50, 50), RowOwner::Menu},
    {Control::bookmarkButtonLandscape, r(815, 435, 50, 50), r(815, 435, 50, 50), r(47, 435, 50, 50), RowOwner::Menu},
    {Control::tasklandscape, r(815, 480, 50, 50), r(815, 480, 50, 50), r(47, 480, 50, 50), RowOwner::Menu},
    {Control::imageInsertLandscape, r(815, 525, 50, 50), r(815, 525, 50, 50), r(47, 525, 50, 50), RowOwner::Menu},
    {Control::pagebglandscape, r(822, 575, 40, 40), r(822, 575, 40, 40), r(54, 575, 40, 40), RowOwner::Menu},
    {Control::arrowUp, r(950, 50, 50, 50), r(950, 50, 50, 50), r(182, 50, 50, 50), RowOwner::Menu},
    {Control::arrowDown, r(950, 580, 50, 50), r(950, 580, 50, 50), r(182, 580, 50, 50), RowOwner::Menu},
    {Control::bigArrow, r(900, 200, 30, 300), r(900, 200, 30, 300), r(132, 200, 30, 300), RowOwner::Menu},
    {Control::menuBG, r(790, 25, 100, 610), r(790, 25, 100, 610), r(22, 25, 100, 610), RowOwner::Menu},
}};

QRectF rowFrame(const ControlRow& row, bool landscape, int toolSide)
{
    if (!landscape)
        return row.portrait;
    return toolSide == 1 ? row.menuLeft : row.menuRight;
}

QRectF wordCountFrame(int position, bool landscape)
{
    // Just above the key row, which runs along the view's bottom edge while the box shows. In
    // portrait the turn arrows stand there at both edges, where a box pushed off an edge keeps
    // its tab: there the box stands above them.
    const double y = landscape ? 672 : 824;
    switch (position) {
    case 0: return r(-120, y, 150, 30);
    case 2: return r(landscape ? 994 : 738, y, 150, 30);
    default: return r(landscape ? 437 : 309, y, 150, 30);
    }
}

QRectF keyRowFrame(bool landscape)
{
    return landscape ? r(0, 748 - 40, 1024, 40) : r(0, 960 - 40, 768, 40);
}

QRectF leftTurnButtonFrame(bool landscape, int toolSide, double y)
{
    const double x = !landscape ? 10 : toolSide == 1 ? 32 : 800;
    return r(x, y, 50, 50);
}

QRectF rightTurnButtonFrame(bool landscape, int toolSide, double y)
{
    const double x = !landscape ? 710 : toolSide == 1 ? 162 : 930;
    return r(x, y, 50, 50);
}

double padViewX(bool landscape, int toolSide)
{
    return landscape && toolSide == 1 ? 256 : 0;
}

std::optional<QString> bigArrowPicture(int toolSide, int uiStyle)
{
    if (uiStyle != 0 && uiStyle != 1)
        return std::nullopt;
    const QString side = toolSide == 1 ? QStringLiteral("Right") : QStringLiteral("Left");
    return side + (uiStyle == 1 ? QStringLiteral("BigArrow.png") : QStringLiteral("BigArrowGray.png"));
}

LayoutPass menuPass(int toolSide, int uiStyle)
{
    LayoutPass pass;
    pass.bigArrowPicture = bigArrowPicture(toolSide, uiStyle);
    Step now;
    for (const ControlRow& row : kControlRows) {
        if (row.landscapeOwner == RowOwner::Menu || row.control == Control::insertImageBtn
            || row.control == Control::cancelImageBtn)
            place(now, row.control, rowFrame(row, true, toolSide));
    }
    pass.steps.push_back(std::move(now));
    pass.steps.push_back(stripAway(toolSide == 1 ? 256 : 0, 748));
    pass.resetStrip = true;
    return pass;
}

LayoutPass layoutPass(const LayoutInput& in)
{
    const bool land = in.landscape;
    LayoutPass pass;
    Step now;

    for (const ControlRow& row : kControlRows) {
        if (!land || row.landscapeOwner == RowOwner::Layout)
            place(now, row.control, rowFrame(row, land, in.toolSide));
    }

    const double arrowAlpha = land ? 1.0 : 0.7;
    if (in.currentPage > 1)
        fade(now, Control::leftButton, arrowAlpha);
    fade(now, Control::rightButton, arrowAlpha);

    // In landscape the box may only be centred or pushed off the side away from the menu; the
    // arrow shown is the one that moves it (the other lies off screen or would push it under the
    // menu).
    int position = in.wordCountPosition;
    if (!land) {
        fade(now, Control::wordCountLeft, 1);
        fade(now, Control::wordCountRight, 1);
    } else {
        const int pushedOff = in.toolSide == 1 ? 2 : 0;
        if (position != 1)
            position = pushedOff;
        const bool showLeft = (position == 1) == (in.toolSide != 1);
        fade(now, Control::wordCountLeft, showLeft ? 1 : 0);
        fade(now, Control::wordCountRight, showLeft ? 0 : 1);
    }
    place(now, Control::wordCountBox, wordCountFrame(position, land));
    pass.wordCountPosition = position;

    fade(now, Control::returnButtonLandscape, land ? 1 : 0);
    place(now, Control::kbView, r(0, 0, land ? 1024 : 768, 40));
    // The pass closes the strip, which had taken the zoom button (or the pen's) away.
    fade(now, Control::zoomEnableDisable, in.penAccessory ? 0 : 1);
    fade(now, Control::iPenButton, in.penAccessory ? 1 : 0);
    pass.keyRowContentSize = QSizeF(1700, 40);
    pass.navigationBarHidden = land;

    if (land) {
        LayoutPass menu = menuPass(in.toolSide, in.uiStyle);
        for (Placement& p : menu.steps[0].placements)
            now.placements.push_back(std::move(p));
        pass.steps.push_back(std::move(now));
        pass.steps.push_back(std::move(menu.steps[1]));
        pass.bigArrowPicture = menu.bigArrowPicture;
    } else {
        pass.steps.push_back(std::move(now));
        pass.steps.push_back(stripAway(0, 960));
    }
    pass.resetStrip = true;

    // The page area: shortened above the key row while typing, above the audio bar when it shows.
    // The desktop's keyboard lies on the desk and covers nothing, so with the keyboard up only the
    // key row along the view's bottom edge (40 points) is taken from it. The key row and the word
    // count show only while the text is edited with the keyboard up, wherever the view turned or
    // the tool changed meanwhile.
    Step area{0.2, Curve::EaseInOut, {}};
    const double width = land ? 1024 : 768;
    const bool typing = in.textEditingActive && in.keyboardBar;
    area.placements.push_back({Control::kbHolder, keyRowFrame(land), {}, typing ? 1.0 : 0.0});
    fade(area, Control::wordCountBox, typing ? 1 : 0);
    if (typing) {
        const double height = in.keyboardUp ? (land ? 748 - 40 : 960 - 40) : (land ? 400 : 700);
        place(area, Control::padScroll, r(0, 0, width, height));
        // Nothing covers the turn arrows: they stand above the key row, where the audio bar puts
        // them, and still turn the page while typing.
        if (in.keyboardUp) {
            const double buttonsY = land ? 650 : 860;
            place(area, Control::leftButton, leftTurnButtonFrame(land, in.toolSide, buttonsY));
            place(area, Control::rightButton, rightTurnButtonFrame(land, in.toolSide, buttonsY));
        }
    } else {
        double buttonsY;
        if (in.audioBar) {
            pass.toolbarHidden = false;
            area.curve = Curve::EaseOut;
            place(area, Control::padScroll, r(0, 0, width, land ? 704 : 916));
            buttonsY = land ? 650 : 860;
        } else {
            pass.toolbarHidden = true;
            area.curve = Curve::EaseIn;
            place(area, Control::padScroll, land ? r(0, 0, 1024, 748) : kPortraitPadScroll);
            buttonsY = land ? 680 : 900;
        }
        place(area, Control::leftButton, leftTurnButtonFrame(land, in.toolSide, buttonsY));
        place(area, Control::rightButton, rightTurnButtonFrame(land, in.toolSide, buttonsY));
    }
    pass.steps.push_back(std::move(area));
    return pass;
}

LayoutPass switchSidePass(int newSide, int wordCountPosition, int uiStyle)
{
    LayoutPass pass;
    pass.bigArrowPicture = bigArrowPicture(newSide, uiStyle);

    Step controls{0.5, Curve::EaseInOut, {}};
    for (const ControlRow& row : kControlRows) {
        if (row.control != Control::menuBG)
            place(controls, row.control, rowFrame(row, true, newSide));
    }
    place(controls, Control::leftButton, leftTurnButtonFrame(true, newSide, 680));
    place(controls, Control::rightButton, rightTurnButtonFrame(true, newSide, 680));
    pass.steps.push_back(std::move(controls));

    Step page{0.5, Curve::EaseInOut, {}};
    for (const ControlRow& row : kControlRows) {
        if (row.control == Control::menuBG)
            place(page, row.control, rowFrame(row, true, newSide));
    }
    page.placements.push_back({Control::padView, {}, padViewX(true, newSide), {}});
    pass.steps.push_back(std::move(page));

    pass.steps.push_back(stripAway(newSide == 1 ? 256 : 0, 960));
    pass.resetStrip = true;
    pass.resetStripDragStart = true;

    // The box stays where it is when centred; pushed off, it goes to the edge away from the menu.
    // Its position value is corrected by the next layout pass.
    Step box{0.4, Curve::EaseInOut, {}};
    const bool centred = wordCountPosition == 1;
    const bool showLeft = centred == (newSide != 1);
    fade(box, Control::wordCountLeft, showLeft ? 1 : 0);
    fade(box, Control::wordCountRight, showLeft ? 0 : 1);
    if (!centred)
        place(box, Control::wordCountBox, wordCountFrame(newSide == 1 ? 2 : 0, true));
    pass.steps.push_back(std::move(box));
    return pass;
}

WordCountMove moveWordCount(bool toLeft, int position, bool landscape)
{
    WordCountMove move;
    move.position = position == 1 ? (toLeft ? 0 : 2) : 1;
    move.step = Step{0.2, Curve::EaseInOut, {}};
    place(move.step, Control::wordCountBox, wordCountFrame(move.position, landscape));
    if (landscape) {
        if (move.position == 1) {
            // Back in the middle: the arrow that pushes it off again shows.
            fade(move.step, Control::wordCountLeft, toLeft ? 0 : 1);
            fade(move.step, Control::wordCountRight, toLeft ? 1 : 0);
        } else {
            // Pushed off: the arrow that brings it back shows in the 30 points left on screen.
            fade(move.step, toLeft ? Control::wordCountRight : Control::wordCountLeft, 1);
        }
    }
    return move;
}

std::optional<QRectF> scrollDownTarget(int offset)
{
    if (offset >= 250)
        return std::nullopt;
    return r(0, offset + 2 * kScrollStep, 1024, 700);
}

std::optional<QRectF> scrollUpTarget(int offset)
{
    if (offset <= 0)
        return std::nullopt;
    return r(0, offset - kScrollStep, 1024, 700);
}

double zoomedPadViewX(double zoomedWidth)
{
    return std::clamp(256 - (zoomedWidth - 960), 0.0, 256.0);
}

} // namespace editor
