// The picture of the PDF import pickers, which the share screen's upload panels show as well: the
// PDF document icon. The close cross is the lock screen's, the Dropbox name plate the recording
// screens'.

#include "tools/image_painter/painter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

using painter::Picture;

QFont boldSans(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

// A sheet of paper with its top right corner folded over, a few grey lines of text and a red band
// across its lower part reading "PDF".
QImage pdfImportIcon()
{
    QImage image = painter::blank(150, 150);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(28, 8, 94, 126);
    const double fold = 26;

    QPainterPath paper;
    paper.moveTo(sheet.topLeft());
    paper.lineTo(sheet.right() - fold, sheet.top());
    paper.lineTo(sheet.right(), sheet.top() + fold);
    paper.lineTo(sheet.bottomRight());
    paper.lineTo(sheet.bottomLeft());
    paper.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawPath(paper.translated(3, 4));
    QLinearGradient white(sheet.topLeft(), sheet.bottomRight());
    white.setColorAt(0, QColor(255, 255, 255));
    white.setColorAt(1, QColor(222, 224, 230));
    p.setBrush(white);
    p.setPen(QPen(QColor(150, 152, 160), 1.5));
    p.drawPath(paper);

    QPolygonF corner;
    corner << QPointF(sheet.right() - fold, sheet.top()) << QPointF(sheet.right() - fold, sheet.top() + fold)
           << QPointF(sheet.right(), sheet.top() + fold);
    p.setBrush(QColor(196, 198, 206));
    p.drawPolygon(corner);

    p.setPen(QPen(QColor(175, 178, 186), 3, Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 4; ++line) {
        const double y = sheet.top() + 40 + line * 10;
        p.drawLine(QPointF(sheet.left() + 12, y), QPointF(sheet.right() - (line == 3 ? 40 : 14), y));
    }

    const QRectF band(sheet.left() - 10, sheet.top() + 86, sheet.width() + 20, 30);
    p.setPen(Qt::NoPen);
    QLinearGradient red(band.topLeft(), band.bottomLeft());
    red.setColorAt(0, QColor(222, 52, 40));
    red.setColorAt(1, QColor(160, 24, 18));
    p.setBrush(red);
    p.drawRoundedRect(band, 4, 4);
    p.setPen(Qt::white);
    p.setFont(boldSans(22));
    p.drawText(band, Qt::AlignCenter, QStringLiteral("PDF"));
    return image;
}

Picture pdfIcon("PDFImportIcon.png", pdfImportIcon);

} // namespace
