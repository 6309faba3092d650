#include "kit/ui/activity_overlay.h"

#include "kit/ui/animation.h"
#include "kit/ui/label.h"
#include "kit/ui/window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {
constexpr int kSpokes = 12;
constexpr double kBox = 160;

std::vector<ActivityOverlay*>& shownOverlays()
{
    static std::vector<ActivityOverlay*> overlays;
    return overlays;
}
} // namespace

ActivityOverlay* ActivityOverlay::show(QWidget* host, const QString& text, Kind kind)
{
    if (!host) {
        Window* window = Window::keyWindow();
        host = window ? window->screenView() : nullptr;
    }
    auto* overlay = new ActivityOverlay(host, text, kind);
    overlay->View::show();
    overlay->raise();
    shownOverlays().push_back(overlay);
    return overlay;
}

void ActivityOverlay::removeAll(bool animated)
{
    const auto overlays = shownOverlays();
    for (auto* overlay : overlays)
        overlay->remove(animated);
}

std::vector<ActivityOverlay*> ActivityOverlay::visibleOverlays()
{
    return shownOverlays();
}

ActivityOverlay::ActivityOverlay(QWidget* host, const QString& text, Kind kind)
    : View(host ? kit::ui::bounds(host) : QRectF(0, 0, kBox, kBox), host)
    , kind_(kind)
{
    label_ = new Label(this);
    label_->setText(text);
    QFont f;
    f.setPixelSize(kind == Kind::Bezel ? 15 : 18);
    f.setBold(true);
    label_->setTextFont(f);
    label_->setTextColor(Qt::white);
    label_->setTextAlignment(Qt::AlignHCenter);
    label_->setNumberOfLines(0);
    timers_.every(1.0 / 12, [this] {
        spoke_ = (spoke_ + 1) % kSpokes;
        update();
    });
}

ActivityOverlay::~ActivityOverlay()
{
    std::erase(shownOverlays(), this);
}

QString ActivityOverlay::text() const
{
    return label_->text();
}

void ActivityOverlay::remove(bool animated)
{
    if (removing_)
        return;
    removing_ = true;
    std::erase(shownOverlays(), this);
    setUserInteractionEnabled(false);
    animate(animated ? 0.3 : 0, [this] { setAlpha(0); },
            [guarded = QPointer<ActivityOverlay>(this)](bool) { removeFromSuperview(guarded); });
}

QRectF ActivityOverlay::boxRect() const
{
    const QRectF b = bounds();
    if (kind_ == Kind::FullScreen)
        return b;
    QRectF box(0, 0, kBox, kBox);
    box.moveCenter(b.center());
    return box;
}

void ActivityOverlay::layoutSubviews()
{
    const QRectF box = boxRect();
    const QPointF c = box.center();
    kit::ui::setFrame(label_, QRectF(box.left() + 10, c.y() + 22, box.width() - 20, 44));
}

void ActivityOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    if (kind_ == Kind::FullScreen) {
        p.fillRect(rect(), QColor(0, 0, 0, 170));
    } else {
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        p.fillPath(path, QColor(0, 0, 0, 170));
    }
    // Twelve spokes, the brightest one moving round.
    const QPointF c(box.center().x(), box.center().y() - 12);
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes;
        const int age = (spoke_ - i + kSpokes) % kSpokes;
        QColor color(255, 255, 255, 255 - age * 18);
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        const QPointF dir(std::sin(angle), -std::cos(angle));
        p.drawLine(c + dir * 8, c + dir * 16);
    }
}

} // namespace kit::ui
