/*
 * Shows activity overlays and keeps each shown one in a list, in the order shown, which the static
 * lookups and raiseOverlaysOver read. An overlay covers its host and follows its size through an
 * event filter. It spins a twelve-spoke indicator on a timer and draws a bar and a Cancel button
 * inside a box that grows when either is present. While it has a Cancel and is visible it holds a
 * KeyScope, whose Escape runs the same cancel path as the button. Removal takes an overlay off the
 * list at once, then fades it and takes it from its host.
 */
#include "kit/ui/activity_overlay.h"

#include "kit/ui/alert_view.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit::ui {

namespace {
constexpr int kSpokes = 12;
constexpr double kBox = 160;
// Room under the label for the bar and the "Cancel" button.
constexpr double kExtra = 56;

std::vector<ActivityOverlay*>& shownOverlays()
{
    // Holds raw pointers; remove() and the destructor each take their overlay out, so the list
    // names only live overlays.
    static std::vector<ActivityOverlay*> overlays;
    return overlays;
}

// An alert stays above the overlays: its question must stay within reach while work goes on.
void raiseAlertsOver(QWidget* host)
{
    // An alert's parent is its backdrop, and the backdrop's parent is the host it was shown over;
    // only the backdrops over this host are raised.
    for (AlertView* alert : AlertView::visibleAlerts())
        if (QWidget* backdrop = alert->parentWidget(); backdrop && backdrop->parentWidget() == host)
            backdrop->raise();
}
} // namespace

ActivityOverlay* ActivityOverlay::show(QWidget* host, const QString& text, Kind kind, const QString& work)
{
    if (!host) {
        Window* window = Window::keyWindow();
        // Without a key window the host stays null and the overlay is a parentless 160 by 160
        // view.
        host = window ? window->screenView() : nullptr;
    }
    auto* overlay = new ActivityOverlay(host, text, kind, work);
    overlay->View::show();
    overlay->raise();
    raiseAlertsOver(host);
    // Appended last, so every list read from here is oldest first.
    shownOverlays().push_back(overlay);
    return overlay;
}

void ActivityOverlay::raiseOverlaysOver(QWidget* host)
{
    if (!host)
        return;
    for (ActivityOverlay* overlay : shownOverlays()) {
        if (overlay->parentWidget() != host)
            continue;
        overlay->raise();
        // In front for the keys too: they come back to the sheet or popover when the work is done.
        if (overlay->keys_) {
            // Giving the scope back and taking a new one puts this overlay's keys in front of
            // whatever took them since.
            overlay->releaseKeys();
            overlay->takeKeys();
        }
    }
    raiseAlertsOver(host);
}

std::vector<ActivityOverlay*> ActivityOverlay::overlaysOf(const QString& work)
{
    std::vector<ActivityOverlay*> found;
    // An empty name matches nothing, so an overlay shown without a work name is reached only
    // through its pointer.
    if (work.isEmpty())
        return found;
    for (ActivityOverlay* overlay : shownOverlays())
        if (overlay->work_ == work)
            found.push_back(overlay);
    return found;
}

void ActivityOverlay::removeOverlaysOf(const QString& work, bool animated)
{
    for (ActivityOverlay* overlay : overlaysOf(work))
        overlay->remove(animated);
}

void ActivityOverlay::removeAll(bool animated)
{
    // Walks a copy, because remove() erases from the list itself.
    const auto overlays = shownOverlays();
    for (auto* overlay : overlays)
        overlay->remove(animated);
}

std::vector<ActivityOverlay*> ActivityOverlay::visibleOverlays()
{
    return shownOverlays();
}

ActivityOverlay::ActivityOverlay(QWidget* host, const QString& text, Kind kind, QString work)
    : View(host ? kit::ui::bounds(host) : QRectF(0, 0, kBox, kBox), host)
    , kind_(kind)
    , work_(std::move(work))
{
    // It keeps covering the whole host when the host changes size (the interface turns).
    if (host)
        host->installEventFilter(this);
    label_ = new Label(this);
    label_->setText(text);
    QFont f;
    // Bold white text, 15 px in a bezel and 18 px full screen, wrapped over as many lines as it
    // needs.
    f.setPixelSize(kind == Kind::Bezel ? 15 : 18);
    f.setBold(true);
    label_->setTextFont(f);
    label_->setTextColor(Qt::white);
    label_->setTextAlignment(Qt::AlignHCenter);
    label_->setNumberOfLines(0);
    // Twelve steps a second, so the bright spoke goes round once a second.
    timers_.every(1.0 / 12, [this] {
        spoke_ = (spoke_ + 1) % kSpokes;
        update();
    });
}

ActivityOverlay::~ActivityOverlay()
{
    // Also covers an overlay destroyed without remove(), such as one deleted along with its host.
    std::erase(shownOverlays(), this);
    releaseKeys();
}

// The scope's handler is cancelWork, so Escape does what the button does; the check on keys_ keeps
// a second scope from being made.
void ActivityOverlay::takeKeys()
{
    // Only while it shows: an overlay on a screen that went behind another leaves that one the keys.
    if (!keys_ && !removing_ && isVisible())
        keys_ = new KeyScope(this, [this] { cancelWork(); });
}

void ActivityOverlay::showEvent(QShowEvent* event)
{
    View::showEvent(event);
    // Showing takes the keys only when a Cancel exists.
    if (cancel_)
        takeKeys();
}

void ActivityOverlay::hideEvent(QHideEvent* event)
{
    releaseKeys();
    View::hideEvent(event);
}

void ActivityOverlay::releaseKeys()
{
    if (KeyScope* keys = keys_.data()) {
        // Cleared before giveBack, so a call reached again from there finds nothing to release.
        keys_ = nullptr;
        keys->giveBack();
        keys->deleteLater();
    }
}

bool ActivityOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The filter is installed on the host alone.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        kit::ui::setFrame(this, kit::ui::bounds(parentWidget()));
    return View::eventFilter(watched, event);
}

QString ActivityOverlay::text() const
{
    return label_->text();
}

void ActivityOverlay::remove(bool animated)
{
    // A second call while fading does nothing.
    if (removing_)
        return;
    removing_ = true;
    // Off the list at once, so overlaysOf() and visibleOverlays() stop reporting it during the
    // fade.
    std::erase(shownOverlays(), this);
    releaseKeys();
    setUserInteractionEnabled(false);
    // Not animated, the fade lasts 0 s. The completion holds a guarded pointer, which is null if
    // the overlay was destroyed meanwhile.
    animate(animated ? 0.3 : 0, [this] { setAlpha(0); },
            [guarded = QPointer<ActivityOverlay>(this)](bool) { removeFromSuperview(guarded); });
}

void ActivityOverlay::setProgress(int done, int total)
{
    // setProgress(12, 10) keeps 10 of 10; setProgress(5, -3) gives a total of 0 and done 0, which
    // hides the bar.
    total_ = std::max(total, 0);
    done_ = std::clamp(done, 0, total_);
    // A bezel grows by kExtra while a bar shows, so the label and spinner move.
    layoutSubviews();
    update();
    emit progressChanged(done_, total_);
}

double ActivityOverlay::progress() const
{
    // 3 of 4 answers 0.75.
    return total_ > 0 ? double(done_) / total_ : -1.0;
}

void ActivityOverlay::setCancelHandler(std::function<void()> cancel)
{
    onCancel_ = std::move(cancel);
    if (!onCancel_) {
        // An empty function deletes the button at once and gives up the keys; a new function while
        // a button exists only replaces the handler.
        delete std::exchange(cancel_, nullptr);
        releaseKeys();
    } else if (!cancel_) {
        cancel_ = new Button(Button::Type::RoundedRect, QRectF(0, 0, 100, 28), this);
        cancel_->setTitle(kit::localized(QStringLiteral("Cancel")));
        cancel_->setAction([this] { cancelWork(); });
        cancel_->show();
        // Escape cancels; once cancelled, the keys stay here (doing nothing) until the work has
        // stopped and taken the overlay away.
        takeKeys();
    }
    layoutSubviews();
    update();
}

void ActivityOverlay::cancelWork()
{
    // Once: the work is told to stop and the button goes (later, not under its own click).
    if (auto fn = std::exchange(onCancel_, nullptr)) {
        if (cancel_) {
            cancel_->hide();
            cancel_->deleteLater();
            cancel_ = nullptr;
        }
        // Runs after onCancel_ was emptied, so a second Escape or click finds nothing to run.
        fn();
    }
}

QRectF ActivityOverlay::boxRect() const
{
    const QRectF b = bounds();
    if (kind_ == Kind::FullScreen)
        return b;
    // A bezel is 160 square, or 216 tall with a bar or a Cancel, centred in the view.
    QRectF box(0, 0, kBox, kBox + (total_ > 0 || cancel_ ? kExtra : 0));
    box.moveCenter(b.center());
    return box;
}

void ActivityOverlay::layoutSubviews()
{
    const QRectF box = boxRect();
    const QPointF c = box.center();
    // A bezel with a bar or Cancel lays out from 80 below its top rather than its centre: a box at
    // 0 puts the spinner's centre at 68, the label at 102 to 146, the bar at 148 and the Cancel at
    // 160 to 188. Full screen stays centred.
    const double top = kind_ == Kind::Bezel && (total_ > 0 || cancel_) ? box.top() + kBox / 2 : c.y();
    kit::ui::setFrame(label_, QRectF(box.left() + 10, top + 22, box.width() - 20, 44));
    if (cancel_)
        kit::ui::setFrame(cancel_, QRectF(c.x() - 50, top + 80, 100, 28));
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
    const double top = kind_ == Kind::Bezel && (total_ > 0 || cancel_) ? box.top() + kBox / 2 : box.center().y();
    if (total_ > 0) {
        const QRectF track(box.center().x() - 60, top + 68, 120, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        p.drawRoundedRect(track, 3, 3);
        p.setBrush(Qt::white);
        // The fill is the track's width times done over total: 30 of 120 at one quarter.
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * done_ / total_, track.height())), 3, 3);
    }
    // Twelve spokes, the brightest one moving round.
    const QPointF c(box.center().x(), top - 12);
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes;
        // Age 0 is the current spoke at full opacity; each older one is 18 fainter, down to 57 at
        // age 11.
        const int age = (spoke_ - i + kSpokes) % kSpokes;
        QColor color(255, 255, 255, 255 - age * 18);
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        // Angle 0 points straight up; each spoke runs from 8 to 16 points out from the centre.
        const QPointF dir(std::sin(angle), -std::cos(angle));
        p.drawLine(c + dir * 8, c + dir * 16);
    }
}

ActivityOverlay* OwnedActivityOverlay::show(QWidget* host, const QString& text, ActivityOverlay::Kind kind,
                                            const QString& work)
{
    // The earlier overlay goes without a fade before the new one shows.
    remove(false);
    overlay_ = ActivityOverlay::show(host, text, kind, work);
    return overlay_;
}

void OwnedActivityOverlay::remove(bool animated)
{
    // The guarded pointer is null once the overlay was destroyed; one still fading ignores a
    // second remove.
    if (overlay_)
        overlay_->remove(animated);
    overlay_ = nullptr;
}

} // namespace kit::ui
