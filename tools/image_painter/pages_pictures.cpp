// Pictures of the page-thumbnail strip and the clear popover: each paper's thumbnail (the paper
// itself, shrunk to the 60 x 84 thumbnail button), the insert button shown below the current page
// and the red button of the clear popover.

#include "tools/image_painter/painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

using painter::Picture;

constexpr int kThumbWidth = 60;
constexpr int kThumbHeight = 84;

// The picture another file registers under name, painted afresh; null when there is none.
QImage registered(const QString& name)
{
    const auto& pictures = painter::registry();
    const auto it = std::find_if(pictures.begin(), pictures.end(),
                                 [&](const painter::PictureSpec& spec) { return spec.name == name; });
    return it == pictures.end() ? QImage() : it->paint();
}

// The paper picture, shrunk to the thumbnail button: the thumbnail always matches its paper.
QImage paperThumb(const QString& paperName)
{
    const QImage paper = registered(paperName);
    if (paper.isNull())
        return {};
    QImage thumb = painter::blank(kThumbWidth, kThumbHeight);
    QPainter p(&thumb);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, kThumbWidth, kThumbHeight), paper);
    p.setPen(QPen(QColor(0, 0, 0, 60), 1));
    p.drawRect(QRectF(0.5, 0.5, kThumbWidth - 1, kThumbHeight - 1));
    return thumb;
}

// A green round button with a white plus and a small page corner, 44 x 43.
QImage insertPageButton()
{
    QImage image = painter::blank(44, 43);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(4, 3, 36, 36);
    QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
    fill.setColorAt(0, QColor(120, 200, 110));
    fill.setColorAt(1, QColor(40, 130, 45));
    p.setPen(QPen(QColor(20, 70, 25), 1.5));
    p.setBrush(fill);
    p.drawEllipse(disc);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 12), QPointF(22, 30));
    p.drawLine(QPointF(13, 21), QPointF(31, 21));
    return image;
}

// The popover's wide button in red: the dark wide button of the dialogs with a red glaze, so both
// keep one shape and stretch alike between 14-point caps.
QImage redButton()
{
    QImage image = registered(QStringLiteral("button_print.png"));
    if (image.isNull())
        return image;
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(image.rect(), QColor(205, 30, 25, 170));
    return image;
}

Picture linedThumb("LinedPaperThumb.png", [] { return paperThumb(QStringLiteral("LinedPaper.png")); });
Picture yellowThumb("LinedPaperYellowThumb.png", [] { return paperThumb(QStringLiteral("LinedPaperYellow.png")); });
Picture graphThumb("GraphPaperThumb.png", [] { return paperThumb(QStringLiteral("GraphPaper.png")); });
Picture whiteThumb("WhitePaperThumb.png", [] { return paperThumb(QStringLiteral("WhitePaper.png")); });
Picture parchmentThumb("ParchmentThumb.png", [] { return paperThumb(QStringLiteral("Parchment.png")); });
Picture musicThumb("MusicThumb.png", [] { return paperThumb(QStringLiteral("Music.png")); });
Picture footballThumb("FootballThumb.png", [] { return paperThumb(QStringLiteral("Football.png")); });
Picture soccerThumb("SoccerThumb.png", [] { return paperThumb(QStringLiteral("Soccer.png")); });
Picture insertPagePicture("InsertPageBtn.png", insertPageButton);
Picture redButtonPicture("button_red.png", redButton);

} // namespace
