#include "kit/ui/switch_control.h"

#include "kit/ui/animation.h"

#include <QPainter>
#include <QPainterPath>

namespace kit::ui {

namespace {

constexpr double kInset = 2;
// A disabled switch is drawn grey and as faint as a disabled button, so that it never looks as if
// a click would flip it.
constexpr double kDisabledOpacity = 0.5;

// The knob: a white disc with a soft shadow.
class Knob : public View {
public:
    using View::View;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            p.setOpacity(kDisabledOpacity);
        const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(disc.translated(0, 1));
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(170, 170, 170), 0.5));
        p.drawEllipse(disc);
    }
};

} // namespace

Switch::Switch(const QRectF& frame, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFrame(this, QRectF(frame.topLeft(), kSize));
    knob_ = new Knob(knobFrame(false), this);
    knob_->setUserInteractionEnabled(false);
    knob_->show();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

QRectF Switch::knobFrame(bool on)
{
    const double d = kSize.height() - 2 * kInset;
    return QRectF(on ? kSize.width() - kInset - d : kInset, kInset, d, d);
}

void Switch::setOn(bool on, bool animated)
{
    animateNext_ = animated;
    setChecked(on);
    animateNext_ = false;
}

void Switch::setOnTintColor(const QColor& tint)
{
    onTint_ = tint;
    update();
}

void Switch::checkStateSet()
{
    placeKnob(animateNext_);
    update();
}

void Switch::nextCheckState()
{
    // A click changes the state with checkStateSet() held back, so the knob is sent on its way here.
    setChecked(!isChecked());
    placeKnob(true);
}

bool Switch::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

void Switch::placeKnob(bool animated)
{
    if (!knob_)
        return;
    const QRectF target = knobFrame(isChecked());
    if (animated)
        animate(kSlideSeconds, [this, target] { setFrame(knob_, target); });
    else
        setFrame(knob_, target);
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor on = onTint_;
    if (!isEnabled()) {
        p.setOpacity(kDisabledOpacity);
        const int grey = qGray(on.rgb());
        on = QColor(grey, grey, grey);
    }
    const QRectF track = QRectF(QPointF(0, 0), kSize).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    p.setPen(QPen(isChecked() ? on.darker(120) : QColor(190, 190, 190), 1));
    p.setBrush(isChecked() ? on : QColor(238, 238, 238));
    p.drawRoundedRect(track, radius, radius);
}

} // namespace kit::ui
