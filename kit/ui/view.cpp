#include "kit/ui/view.h"

#include "kit/ui/animation.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace kit::ui {

namespace {
constexpr const char* kFrame = "kit_frame";
constexpr const char* kAlpha = "kit_alpha";
constexpr const char* kInteraction = "kit_interaction";

void updateMouseTransparency(QWidget* view)
{
    const QVariant interaction = view->property(kInteraction);
    const bool enabled = !interaction.isValid() || interaction.toBool();
    view->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled || alpha(view) < 0.01);
}

QRectF presentedFrame(const QWidget* view)
{
    if (detail::isAnimating(view, detail::AnimatedProperty::Frame))
        return QRectF(view->geometry());
    return frame(view);
}

double presentedAlpha(const QWidget* view)
{
    // Below 1 a view always carries its opacity effect; without one it shows fully opaque.
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}
} // namespace

namespace detail {
// Shows a value on screen without touching the view's own (model) value.
void present(QWidget* view, AnimatedProperty property, const QVariant& value)
{
    if (property == AnimatedProperty::Frame) {
        view->setGeometry(pixelRect(value.toRectF()));
        return;
    }
    const double a = std::clamp(value.toDouble(), 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
    if (a >= 1.0) {
        // Fully opaque views draw straight, without the cost of an off-screen pass.
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(a);
}
} // namespace detail

void setFrame(QWidget* view, const QRectF& f)
{
    if (!view)
        return;
    const QRectF from = presentedFrame(view);
    view->setProperty(kFrame, f);
    if (!detail::takeChange(view, detail::AnimatedProperty::Frame, from, f))
        detail::present(view, detail::AnimatedProperty::Frame, f);
}

QRectF frame(const QWidget* view)
{
    if (!view)
        return {};
    const QVariant stored = view->property(kFrame);
    if (!stored.isValid())
        return QRectF(view->geometry());
    const QRectF f = stored.toRectF();
    // Moved by other means (a Qt layout, setGeometry) since it was last placed: trust the widget.
    if (!detail::isAnimating(view, detail::AnimatedProperty::Frame) && pixelRect(f) != view->geometry())
        return QRectF(view->geometry());
    return f;
}

QRectF bounds(const QWidget* view)
{
    return QRectF(QPointF(0, 0), frame(view).size());
}

void setAlpha(QWidget* view, double a)
{
    if (!view)
        return;
    a = std::clamp(a, 0.0, 1.0);
    const double from = presentedAlpha(view);
    view->setProperty(kAlpha, a);
    updateMouseTransparency(view);
    if (!detail::takeChange(view, detail::AnimatedProperty::Alpha, from, a))
        detail::present(view, detail::AnimatedProperty::Alpha, a);
}

QFont interfaceFont(QFont font)
{
    if ((font.resolveMask() & QFont::SizeResolved) && font.pixelSize() <= 0 && font.pointSizeF() > 0)
        font.setPixelSize(qRound(font.pointSizeF()));
    return font;
}

double alpha(const QWidget* view)
{
    if (!view)
        return 0;
    const QVariant stored = view->property(kAlpha);
    return stored.isValid() ? stored.toDouble() : 1.0;
}

void addSubview(QWidget* parent, QWidget* view)
{
    if (!parent || !view)
        return;
    if (view->parentWidget() != parent)
        view->setParent(parent);
    view->raise();
    view->show();
}

void removeFromSuperview(QWidget* view)
{
    if (!view)
        return;
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
}

// ---- View ----

View::View(QWidget* parent)
    : QWidget(parent)
{
}

View::View(const QRectF& f, QWidget* parent)
    : QWidget(parent)
{
    kit::ui::setFrame(this, f);
}

void View::setBackgroundColor(const QColor& color)
{
    background_ = color;
    update();
}

void View::setUserInteractionEnabled(bool enabled)
{
    setProperty(kInteraction, enabled);
    updateMouseTransparency(this);
}

bool View::isUserInteractionEnabled() const
{
    const QVariant v = property(kInteraction);
    return !v.isValid() || v.toBool();
}

void View::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void View::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutSubviews();
}

void View::paintEvent(QPaintEvent*)
{
    if (!background_.isValid() || background_.alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), background_);
}

} // namespace kit::ui
