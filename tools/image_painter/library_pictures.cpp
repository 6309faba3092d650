// Pictures of the library screen: notebook covers (and their pressed looks), folders, the tile
// buttons, the toolbar icons and the check box of the task list.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

using painter::Picture;

// A notebook cover 200 x 210: a leather board with a darker spine on the left, stitches along the
// spine, and a light label in the upper middle where the title is written. `pressed` darkens it,
// for the look while a finger is on the tile.
QImage cover(QColor leather, bool pressed)
{
    // The canvas starts fully transparent (painter::blank), so everything outside the board and
    // its shadow stays see-through in the PNG.
    QImage image = painter::blank(200, 210);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Darkening happens before any drawing, so the face gradient, spine shades and outline below
    // all derive from the pressed colour; darker(125) divides the colour's value by 1.25.
    if (pressed)
        leather = leather.darker(125);

    // Soft shadow under the board.
    for (int i = 6; i > 0; --i) {
        // Six rounded rects, from the widest (i = 6: at 11, 15, size 184 x 193) down to i = 1,
        // each filled with alpha 14; where all six overlap the blacks compound to about alpha 73,
        // and only the outer ones reach the edge, so the shadow fades outward.
        QPainterPath s;
        s.addRoundedRect(QRectF(14 - i * 0.5, 12 + i * 0.5, 178 + i, 190 + i * 0.5), 8, 8);
        p.fillPath(s, QColor(0, 0, 0, 14));
    }
    QPainterPath board;
    // The board is filled after the shadow so it covers the shadow's inner part, leaving mostly
    // the offset fringe below and to the right.
    board.addRoundedRect(QRectF(12, 8, 178, 190), 8, 8);
    QLinearGradient face(0, 8, 0, 198);
    face.setColorAt(0, leather.lighter(118));
    face.setColorAt(1, leather.darker(118));
    p.fillPath(board, face);

    // Pages peeking out on the right.
    p.fillRect(QRectF(186, 14, 5, 178), QColor(245, 242, 232));
    p.setPen(QPen(QColor(200, 195, 185), 1));
    // x takes 187 and 189: two page lines inside the 5-point strip.
    for (int x = 187; x < 191; x += 2)
        p.drawLine(QPointF(x, 16), QPointF(x, 190));

    // Spine.
    QPainterPath spine;
    // The rounded rect gives the spine the board's rounded left corners, and the plain rect from x
    // 30 to 46 squares off its right side; winding fill plus simplified() merges the overlap into
    // one outline, so the union is filled once rather than leaving an odd-even hole.
    spine.addRoundedRect(QRectF(12, 8, 34, 190), 8, 8);
    spine.addRect(QRectF(30, 8, 16, 190));
    spine.setFillRule(Qt::WindingFill);
    // A horizontal gradient across the spine's width, darkest at both edges and lightest at 70%.
    QLinearGradient spineShade(12, 0, 46, 0);
    spineShade.setColorAt(0, leather.darker(160));
    spineShade.setColorAt(0.7, leather.darker(135));
    spineShade.setColorAt(1, leather.darker(175));
    p.fillPath(spine.simplified(), spineShade);
    QPen stitch(QColor(255, 255, 255, 120), 1.2, Qt::DashLine);
    p.setPen(stitch);
    p.drawLine(QPointF(40, 14), QPointF(40, 192));

    // Label for the title.
    QPainterPath label;
    label.addRoundedRect(QRectF(52, 14, 122, 76), 6, 6);
    p.fillPath(label, QColor(0, 0, 0, 40));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawPath(label);

    // The outline is stroked last so it sits over the pages and the spine's edges.
    p.setPen(QPen(leather.darker(170), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(board);
    return image;
}

// A whiteboard 200 x 210: a white surface in an aluminium frame with a marker tray.
QImage whiteboard(bool pressed)
{
    QImage image = painter::blank(200, 210);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(12, 8, 178, 190), 6, 6);
    QLinearGradient metal(0, 8, 0, 198);
    metal.setColorAt(0, QColor(215, 218, 222));
    metal.setColorAt(1, QColor(150, 155, 162));
    p.fillPath(frame, metal);
    QLinearGradient surface(0, 16, 0, 176);
    // Pressed swaps the near-white surface for a greyer one; the frame keeps its colours.
    surface.setColorAt(0, pressed ? QColor(210, 212, 216) : QColor(252, 252, 252));
    surface.setColorAt(1, pressed ? QColor(190, 192, 196) : QColor(232, 234, 238));
    p.fillRect(QRectF(20, 16, 162, 164), surface);
    p.fillRect(QRectF(30, 182, 142, 8), QColor(120, 124, 130));
    p.fillRect(QRectF(60, 178, 30, 5), QColor(40, 90, 200));
    p.fillRect(QRectF(100, 178, 30, 5), QColor(200, 40, 40));
    // A dark band for the white title text.
    p.fillRect(QRectF(50, 22, 126, 72), QColor(60, 70, 85, pressed ? 200 : 170));
    return image;
}

// A PDF document 200 x 210: a sheet with a folded corner and a red band.
QImage pdfDocument(bool pressed)
{
    QImage image = painter::blank(200, 210);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sheet;
    // The top right corner is cut diagonally from (160, 8) to (188, 36); the fold triangle below
    // fills the lower half of that 28-point corner square, so the page looks turned down.
    sheet.moveTo(16, 8);
    sheet.lineTo(160, 8);
    sheet.lineTo(188, 36);
    sheet.lineTo(188, 198);
    sheet.lineTo(16, 198);
    sheet.closeSubpath();
    // The shadow is the sheet shifted 2 right and 3 down, painted first so only its offset edge
    // shows.
    p.fillPath(sheet.translated(2, 3), QColor(0, 0, 0, 50));
    p.fillPath(sheet, pressed ? QColor(215, 215, 215) : QColor(250, 250, 250));
    QPainterPath fold;
    fold.moveTo(160, 8);
    fold.lineTo(160, 36);
    fold.lineTo(188, 36);
    fold.closeSubpath();
    p.fillPath(fold, QColor(205, 205, 205));
    p.fillRect(QRectF(50, 20, 126, 76), QColor(170, 30, 30, pressed ? 230 : 200));
    p.setPen(QPen(QColor(190, 190, 190), 2));
    // Rules at y = 110, 122, ..., 182: seven lines below the red band.
    for (int y = 110; y < 190; y += 12)
        p.drawLine(QPointF(30, y), QPointF(172, y));
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sheet);
    return image;
}

// A manila folder 180 x 180. Open: the front flap drops and shows the papers inside.
QImage folder(bool open, bool pressed)
{
    QImage image = painter::blank(180, 180);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Every folder shade below derives from this one colour, so pressed darkens the whole folder.
    const QColor manila = pressed ? QColor(205, 178, 112) : QColor(236, 206, 132);
    QPainterPath back;
    // The back panel, with a tab between x 64 and 130 that rises 10 points above the rest.
    back.moveTo(14, 34);
    back.lineTo(64, 34);
    back.lineTo(74, 24);
    back.lineTo(120, 24);
    back.lineTo(130, 34);
    back.lineTo(166, 34);
    back.lineTo(166, 160);
    back.lineTo(14, 160);
    back.closeSubpath();
    p.fillPath(back.translated(0, 3), QColor(0, 0, 0, 45));
    p.fillPath(back, manila.darker(115));
    // The papers are painted before the front flap so the flap hides their lower part.
    if (open) {
        p.fillRect(QRectF(24, 40, 132, 100), QColor(250, 250, 246));
        p.setPen(QPen(QColor(190, 205, 225), 1));
        for (int y = 52; y < 136; y += 9)
            p.drawLine(QPointF(30, y), QPointF(150, y));
    }
    QPainterPath front;
    // Open lowers the flap's top from 46 to 58 while its bottom stays at 168 (height 122 or 110),
    // showing 12 more points of paper.
    const double top = open ? 58 : 46;
    front.addRoundedRect(QRectF(10, top, 160, 168 - top), 5, 5);
    QLinearGradient shade(0, top, 0, 168);
    shade.setColorAt(0, manila.lighter(108));
    shade.setColorAt(1, manila.darker(108));
    p.fillPath(front, shade);
    p.setPen(QPen(manila.darker(140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(front);
    return image;
}

// Round caps and joins give the short strokes of these small icons soft ends.
QPen whitePen(double width)
{
    QPen pen(Qt::white, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The red delete badge of edit mode, 44 x 44: a round red disc with a white bar.
QImage deleteBadge()
{
    QImage image = painter::blank(44, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A shadow disc, one point right and two down from the red disc drawn next.
    p.setBrush(QColor(0, 0, 0, 70));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(9, 10, 27, 27));
    QRadialGradient red(QPointF(20, 16), 16);
    red.setColorAt(0, QColor(240, 80, 70));
    red.setColorAt(1, QColor(170, 20, 20));
    p.setBrush(red);
    p.setPen(QPen(Qt::white, 2.5));
    p.drawEllipse(QRectF(8, 8, 27, 27));
    // The bar runs through the disc's centre, 21.5 = 8 + 27 / 2.
    p.setPen(whitePen(3.5));
    p.drawLine(QPointF(15, 21.5), QPointF(28, 21.5));
    return image;
}

// The white "i" of the edit button, 26 x 26.
QImage infoWhite()
{
    QImage image = painter::blank(26, 26);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(whitePen(2));
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QRectF(2, 2, 22, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The i's dot above its stem, both centred near x = 13.
    p.drawEllipse(QRectF(11.2, 6, 3.6, 3.6));
    p.drawRoundedRect(QRectF(11.4, 11, 3.2, 9), 1.2, 1.2);
    return image;
}

// A small folder, 30 x 30, with an arrow: into the folder (move) or up out of it.
QImage folderArrow(bool up)
{
    QImage image = painter::blank(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.moveTo(3, 9);
    shape.lineTo(11, 9);
    shape.lineTo(13, 7);
    shape.lineTo(20, 7);
    shape.lineTo(22, 9);
    shape.lineTo(27, 9);
    shape.lineTo(27, 25);
    shape.lineTo(3, 25);
    shape.closeSubpath();
    p.fillPath(shape, QColor(236, 206, 132));
    p.setPen(QPen(QColor(120, 95, 40), 1));
    p.drawPath(shape);
    p.setPen(whitePen(2.4));
    QPen arrow(QColor(60, 60, 60), 2.4);
    arrow.setCapStyle(Qt::RoundCap);
    arrow.setJoinStyle(Qt::RoundJoin);
    p.setPen(arrow);
    // Up: a shaft from y 22 to 12 with the head at the top; down: a shaft from 11 to 21 with the
    // head at the bottom.
    if (up) {
        p.drawLine(QPointF(15, 22), QPointF(15, 12));
        p.drawPolyline(QPolygonF{QPointF(11, 16), QPointF(15, 12), QPointF(19, 16)});
    } else {
        p.drawLine(QPointF(15, 11), QPointF(15, 21));
        p.drawPolyline(QPolygonF{QPointF(11, 17), QPointF(15, 21), QPointF(19, 17)});
    }
    return image;
}

// Toolbar icons, 22 x 22, white on the dark bar.
QImage toolbarIcon(int kind)
{
    QImage image = painter::blank(22, 22);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(whitePen(2));
    p.setBrush(Qt::NoBrush);
    // 0, 1 and 2 pick their own drawings; any other value draws the magnifier.
    switch (kind) {
    case 0: { // settings: a cog
        p.drawEllipse(QPointF(11, 11), 3.2, 3.2);
        QPainterPath teeth;
        // Eight spokes, one every 45 degrees, each running from radius 5.5 to 9 around (11, 11)
        // and stroked 3 wide.
        for (int i = 0; i < 8; ++i) {
            QLineF tooth = QLineF::fromPolar(9, i * 45.0).translated(11, 11);
            QLineF inner = QLineF::fromPolar(5.5, i * 45.0).translated(11, 11);
            teeth.moveTo(inner.p2());
            teeth.lineTo(tooth.p2());
        }
        p.setPen(whitePen(3));
        p.drawPath(teeth);
        p.setPen(whitePen(1.8));
        // A ring at radius 6.2, drawn over the spokes' inner part, forms the cog's rim.
        p.drawEllipse(QPointF(11, 11), 6.2, 6.2);
        break;
    }
    case 1: // info
        p.drawEllipse(QRectF(2, 2, 18, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(9.6, 5.5, 2.8, 2.8));
        p.drawRect(QRectF(9.8, 9.5, 2.4, 7.5));
        break;
    case 2: // tasks: a tick
        p.setPen(whitePen(3));
        p.drawPolyline(QPolygonF{QPointF(4, 12), QPointF(9, 17), QPointF(18, 5)});
        break;
    default: // search: a magnifier
        p.drawEllipse(QRectF(3, 3, 11, 11));
        p.setPen(whitePen(3));
        p.drawLine(QPointF(13, 13), QPointF(19, 19));
        break;
    }
    return image;
}

// The task list's done box, 30 x 30: a rounded white box, ticked or empty.
QImage checkBox(bool checked)
{
    QImage image = painter::blank(30, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 4, 0, 26);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(215, 218, 224));
    p.setBrush(face);
    p.setPen(QPen(QColor(110, 115, 125), 1.5));
    p.drawRoundedRect(QRectF(4, 4, 22, 22), 4, 4);
    // The tick is drawn only when checked; unchecked leaves the empty box.
    if (checked) {
        QPen tick(QColor(30, 120, 40), 3.5);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        p.setPen(tick);
        p.drawPolyline(QPolygonF{QPointF(9, 15), QPointF(13.5, 20), QPointF(22, 8)});
    }
    return image;
}

struct CoverColour {
    const char* name;
    QColor leather;
};
// Each colour here yields two pictures through Covers below; the colours match those of the colour
// buttons of the new-notebook popover.
const CoverColour kCovers[] = {
    {"NotebookLeftSpace", QColor(40, 80, 160)},        {"NotebookLeftSpaceRed", QColor(160, 35, 35)},
    {"NotebookLeftSpaceOrange", QColor(215, 110, 30)}, {"NotebookLeftSpaceYellow", QColor(220, 185, 45)},
    {"NotebookLeftSpaceGreen", QColor(45, 130, 60)},
};

// Registers each cover with its pressed look ("...Touch.png").
struct Covers {
    // Runs during this file's static initialisation, like the Picture objects, and pushes specs
    // straight into the registry; five colours give ten pictures, e.g. NotebookLeftSpaceRed.png
    // and NotebookLeftSpaceRedTouch.png.
    Covers()
    {
        for (const CoverColour& c : kCovers) {
            const QString name = QString::fromLatin1(c.name);
            // The colour is copied into a local so each lambda captures its own value and keeps it
            // after the loop moves on.
            const QColor leather = c.leather;
            painter::registry().push_back({name + ".png", [leather] { return cover(leather, false); }});
            painter::registry().push_back({name + "Touch.png", [leather] { return cover(leather, true); }});
        }
    }
} covers;

// The Touch variants paint the pressed look.
Picture whiteboardCover("WhiteboardLeftSpace.png", [] { return whiteboard(false); });
Picture whiteboardTouch("WhiteboardLeftSpaceTouch.png", [] { return whiteboard(true); });
Picture pdfCover("PDFLeftSpace.png", [] { return pdfDocument(false); });
Picture pdfTouch("PDFLeftSpaceTouch.png", [] { return pdfDocument(true); });

Picture folderClosed("Folder.png", [] { return folder(false, false); });
Picture folderClosedTouch("FolderTouch.png", [] { return folder(false, true); });
Picture folderOpen("FolderOpen.png", [] { return folder(true, false); });
Picture folderOpenTouch("FolderOpenTouch.png", [] { return folder(true, true); });

Picture deleteTable("DeleteTable.png", deleteBadge);
Picture infoWhitePicture("infowhite.png", infoWhite);
Picture folderMove("FolderMove.png", [] { return folderArrow(false); });
Picture folderUp("FolderUp.png", [] { return folderArrow(true); });

// The numbers select toolbarIcon's cases; 3 falls through to the magnifier.
Picture settingsIcon("settings.png", [] { return toolbarIcon(0); });
Picture infoIcon("info.png", [] { return toolbarIcon(1); });
Picture checkmarkIcon("checkmark.png", [] { return toolbarIcon(2); });
Picture searchIcon("searchicon.png", [] { return toolbarIcon(3); });

Picture checked("Checked.png", [] { return checkBox(true); });
Picture unchecked("UnChecked.png", [] { return checkBox(false); });

} // namespace
