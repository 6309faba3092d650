#include "kit/ui/label.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kit::ui {

Label::Label(QWidget* parent)
    : View(parent)
{
    setUserInteractionEnabled(false);
    font_.setPixelSize(17);
}

Label::Label(const QRectF& f, const QString& text, QWidget* parent)
    : Label(parent)
{
    setFrame(f);
    text_ = text;
}

void Label::setText(const QString& text)
{
    text_ = text;
    update();
}

void Label::setTextFont(const QFont& font)
{
    font_ = interfaceFont(font);
    update();
}

void Label::setTextColor(const QColor& color)
{
    color_ = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    lines_ = std::max(0, lines);
    update();
}

void Label::setShadowColor(const QColor& color)
{
    shadowColor_ = color;
    update();
}

void Label::setShadowOffset(const QPointF& offset)
{
    shadowOffset_ = offset;
    update();
}

void Label::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    if (text_.isEmpty())
        return;
    QPainter p(this);
    const QRectF area = rect();
    const Qt::Alignment align = alignment_ | Qt::AlignVCenter;
    QString shown = text_;
    int flags = int(align);
    QFont font = font_;
    if (lines_ == 1) {
        // Too long for the frame: smaller first, then on two lines where the frame has the room,
        // and only then cut.
        const double width = QFontMetricsF(font).horizontalAdvance(text_);
        if (width > area.width() && width > 0) {
            const double size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
            const double fitted = std::max(size * kSmallestFontFactor, size * area.width() / width);
            font.setPixelSize(std::max(1, int(std::floor(fitted))));
            const QFontMetricsF metrics(font);
            if (metrics.horizontalAdvance(text_) > area.width()) {
                if (area.height() >= 2 * metrics.lineSpacing() && text_.contains(QLatin1Char(' ')))
                    flags |= Qt::TextWordWrap;
                else
                    shown = metrics.elidedText(text_, Qt::ElideRight, area.width());
            }
        }
    } else {
        flags |= Qt::TextWordWrap;
        if (hasWordWiderThan(font, shown, area.width())) {
            // A word wider than the frame (a file name as a title) breaks where the line ends, as
            // the platform's label breaks it, rather than spilling past both sides of the frame.
            p.setFont(font);
            drawBrokenAnywhere(p, area, shown);
            return;
        }
    }
    p.setFont(font);
    if (shadowColor_.isValid()) {
        p.setPen(shadowColor_);
        p.drawText(area.translated(shadowOffset_), flags, shown);
    }
    p.setPen(color_);
    p.drawText(area, flags, shown);
}

bool Label::hasWordWiderThan(const QFont& font, const QString& text, double width)
{
    const QFontMetricsF metrics(font);
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return std::any_of(words.begin(), words.end(),
                       [&](const QString& word) { return metrics.horizontalAdvance(word) > width; });
}

void Label::drawBrokenAnywhere(QPainter& p, const QRectF& area, const QString& text) const
{
    QTextLayout layout(text, p.font(), p.device());
    QTextOption option(alignment_);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // Centred in the frame's height, as the other lines are.
    const QPointF origin(area.left(), area.top() + (area.height() - height) / 2);
    if (shadowColor_.isValid()) {
        p.setPen(shadowColor_);
        layout.draw(&p, origin + shadowOffset_);
    }
    p.setPen(color_);
    layout.draw(&p, origin);
}

} // namespace kit::ui
