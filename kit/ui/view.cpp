#include "kit/ui/view.h"

#include "kit/ui/animation.h"
#include "kit/ui/companion.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace kit::ui {

namespace {
constexpr const char* kFrame = "kit_frame";
constexpr const char* kAlpha = "kit_alpha";
constexpr const char* kShownAlpha = "kit_shown_alpha";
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

// Everything drawn beneath view within area (view's points), lowest first, onto painter, whose
// coordinates are view's: each ancestor's own drawing and, at each level, the views below the one
// that leads to view, with all they hold. The walk ends at the window, or at an ancestor that
// covers everything behind it.
void drawBeneath(QPainter& painter, QWidget* view, const QRect& area)
{
    struct Step {
        QWidget* widget;
        QWidget::RenderFlags flags;
    };
    std::vector<std::vector<Step>> levels;
    QWidget* branch = view;
    while (!branch->isWindow() && branch->parentWidget()) {
        QWidget* parent = branch->parentWidget();
        std::vector<Step> level{{parent, parent->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags()}};
        const QObjectList& siblings = parent->children();
        const qsizetype at = siblings.indexOf(branch);
        for (qsizetype i = 0; i < at; ++i) {
            auto* w = qobject_cast<QWidget*>(siblings.at(i));
            // A view's own shadow fades with it.
            if (!w || w->isWindow() || w->isHidden() || detail::Companion::isCompanionOf(w, view))
                continue;
            level.push_back({w, QWidget::DrawChildren});
        }
        levels.push_back(std::move(level));
        const bool opaque = parent->testAttribute(Qt::WA_OpaquePaintEvent)
                            || (parent->autoFillBackground() && parent->palette().window().isOpaque());
        if (opaque)
            break;
        branch = parent;
    }
    QWidget* top = view->window();
    const QPoint viewOrigin = view->mapTo(top, QPoint(0, 0));
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        for (const Step& step : *level) {
            const QPoint origin = step.widget->mapTo(top, QPoint(0, 0)) - viewOrigin;
            const QRegion source = QRegion(area.translated(-origin)) & step.widget->rect();
            if (source.isEmpty())
                continue;
            // render() puts the top left of the region it draws at the offset it is given.
            step.widget->render(&painter, origin + source.boundingRect().topLeft(), source, step.flags);
        }
    }
}

// Shows a view at an alpha below 1 without a graphics effect: the view draws as it always does,
// and this veil just above it draws what lies beneath the view over it at 1 - alpha. Together that
// is the view and all it holds blended as one picture at alpha over what lies beneath. The view
// keeps taking clicks and keys; the veil takes none.
class FadeVeil : public detail::Companion {
public:
    explicit FadeVeil(QWidget* view) : Companion(view, Place::Above) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget* view = target();
        if (!view)
            return;
        const double cover = 1.0 - std::clamp(view->property(kShownAlpha).toDouble(), 0.0, 1.0);
        if (cover <= 0.0)
            return;
        const QRect area = event->region().boundingRect() & rect();
        if (area.isEmpty())
            return;
        QPainter p(this);
        // Drawn at the pixels the screen shows, however the view is scaled on its way there.
        const QTransform toDevice = p.deviceTransform();
        const QRect pixels = toDevice.mapRect(QRectF(area)).toAlignedRect();
        if (pixels.isEmpty())
            return;
        QImage beneath(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        beneath.fill(Qt::transparent);
        {
            QPainter under(&beneath);
            under.setRenderHints(p.renderHints() | QPainter::SmoothPixmapTransform);
            under.setTransform(toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
            drawBeneath(under, view, area);
        }
        p.setOpacity(cover);
        p.setWorldTransform(toDevice.inverted() * p.worldTransform());
        p.drawImage(pixels.topLeft(), beneath);
    }
};

double presentedAlpha(const QWidget* view)
{
    const QVariant shown = view->property(kShownAlpha);
    return shown.isValid() ? shown.toDouble() : 1.0;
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
    // A shadow or a veil shows as its view does: faded, it would only draw a veil of its own.
    if (qobject_cast<Companion*>(view))
        return;
    const double a = std::clamp(value.toDouble(), 0.0, 1.0);
    auto* veil = Companion::of<FadeVeil>(view, Companion::Place::Above);
    if (a >= 1.0) {
        // Fully opaque views draw straight, with nothing over them.
        view->setProperty(kShownAlpha, QVariant());
        delete veil;
        return;
    }
    view->setProperty(kShownAlpha, a);
    if (!veil)
        veil = new FadeVeil(view);
    veil->update();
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

double shownAlpha(const QWidget* view)
{
    return view ? presentedAlpha(view) : 0.0;
}

double alpha(const QWidget* view)
{
    if (!view)
        return 0;
    const QVariant stored = view->property(kAlpha);
    return stored.isValid() ? stored.toDouble() : 1.0;
}

QList<QWidget*> subviews(const QWidget* view)
{
    QList<QWidget*> found;
    if (!view)
        return found;
    for (QObject* child : view->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !qobject_cast<detail::Companion*>(w))
            found.append(w);
    return found;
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
