#include "kit/ui/label.h"

#include <QFontMetricsF>
#include <QPainter>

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
    font_ = font;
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
    p.setFont(font_);
    const QRectF area = rect();
    const Qt::Alignment align = alignment_ | Qt::AlignVCenter;
    QString shown = text_;
    int flags = int(align);
    if (lines_ == 1)
        shown = QFontMetricsF(font_).elidedText(text_, Qt::ElideRight, area.width());
    else
        flags |= Qt::TextWordWrap;
    if (shadowColor_.isValid()) {
        p.setPen(shadowColor_);
        p.drawText(area.translated(shadowOffset_), flags, shown);
    }
    p.setPen(color_);
    p.drawText(area, flags, shown);
}

} // namespace kit::ui
