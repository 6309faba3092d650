#include "kit/ui/window.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/modal.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/view_controller.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QKeySequence>
#include <QResizeEvent>
#include <QShortcut>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit::ui {

namespace {
bool generatingOrientation = false;
QPointer<Window> keyWindowPtr;

// Gives the keys back when a dialog of the desktop's closes. The desktop makes nothing active then
// when it has no window manager (and some managers leave the focus where it fell), so every key
// typed would be lost until a click: the window the dialog came from is made active again, and the
// keys go back to where they were as the dialog opened (or to whatever lies in front now).
class DialogKeysReturn : public QObject {
public:
    using QObject::QObject;

    static void watch()
    {
        static QPointer<DialogKeysReturn> installed;
        if (installed || !QCoreApplication::instance())
            return;
        installed = new DialogKeysReturn(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowDeactivate)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* dialog = static_cast<QWidget*>(watched);
        if (!dialog->isWindow() || (dialog->windowType() != Qt::Dialog && dialog->windowType() != Qt::Sheet))
            return false;
        if (type == QEvent::Show) {
            std::erase_if(open_, [dialog](const Opened& o) { return !o.dialog || o.dialog == dialog; });
            open_.push_back({dialog, keyFocusWidget()});
            return false;
        }
        // Closing takes the activation away with it, as the dialog hides (the desktop may tell
        // that before the hide or after it); a dialog left for another program keeps its place.
        const bool closing = type == QEvent::Hide ? QApplication::activeWindow() == dialog : dialog->isHidden();
        if (!closing)
            return false;
        QPointer<QWidget> previous;
        for (auto it = open_.begin(); it != open_.end(); ++it) {
            if (it->dialog == dialog) {
                previous = it->previous;
                open_.erase(it);
                break;
            }
        }
        QWidget* from = dialog->parentWidget() ? topLevelShowing(dialog->parentWidget()) : Window::keyWindow();
        QMetaObject::invokeMethod(
            this, [dialog = QPointer<QWidget>(dialog), from = QPointer<QWidget>(from), previous] {
                if (!from || !from->isVisible() || from->isMinimized())
                    return;
                // Something else took the keys meanwhile (another dialog, another program): they
                // stay there.
                if (QWidget* active = QApplication::activeWindow(); active && active != dialog && active->isVisible())
                    return;
                from->activateWindow();
                giveKeysBack(previous);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    struct Opened {
        QPointer<QWidget> dialog;
        QPointer<QWidget> previous; // where the keys were as it opened
    };
    std::vector<Opened> open_;
};
} // namespace

void Device::beginGeneratingDeviceOrientationNotifications()
{
    generatingOrientation = true;
}

bool Device::isGeneratingDeviceOrientationNotifications()
{
    return generatingOrientation;
}

InterfaceOrientation Device::orientation()
{
    return keyWindowPtr ? keyWindowPtr->interfaceOrientation() : InterfaceOrientation::Portrait;
}

double fitScale(const QSizeF& area, const QSizeF& points)
{
    if (points.isEmpty() || area.isEmpty())
        return 1.0;
    return std::min(area.width() / points.width(), area.height() / points.height());
}

QSize openingSize(const QSizeF& available, const QSizeF& points)
{
    const double scale = std::min(1.0, fitScale(available, points));
    // Whole pixels inside the area: a rounded-up edge would stand out of it.
    return QSize(int(points.width() * scale + 1e-6), int(points.height() * scale + 1e-6));
}

Window::Window(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    screen_ = new View(QRectF(QPointF(0, 0), screenSize(orientation_)), this);
    stage_ = new ScaledStage(this);
    stage_->hide();
    // Any size goes: the screen area scales to fit.
    setMinimumSize(120, 120);
    resize(screenSize(orientation_).toSize());
    auto* rotateShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rotateShortcut, &QShortcut::activated, this, &Window::rotate);
    // Quitting by key goes the way closing the window goes, so the open page is written.
    auto* quitShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quitShortcut, &QShortcut::activated, this, &QWidget::close);
    DialogKeysReturn::watch();
}

Window::~Window()
{
    // The root screen's view is the screen's, not ours: hand it back before our children go.
    if (root_ && root_->isViewLoaded() && root_->view()->parentWidget() == screen_)
        root_->view()->setParent(nullptr);
    // The screen area is ours whether or not the stage holds it.
    if (stage_->held())
        stage_->release()->setParent(this);
}

Window* Window::keyWindow()
{
    return keyWindowPtr;
}

QRectF Window::bounds() const
{
    return QRectF(QPointF(0, 0), screenSize(orientation_));
}

void Window::addSubview(QWidget* view)
{
    kit::ui::addSubview(screen_, view);
}

void Window::setRootViewController(ViewController* root)
{
    if (root_ == root)
        return;
    if (root_ && root_->isViewLoaded())
        root_->view()->hide();
    root_ = root;
    if (!root_)
        return;
    root_->setInterfaceOrientationInternal(orientation_);
    QWidget* v = root_->view();
    setFrame(v, bounds());
    kit::ui::addSubview(screen_, v);
}

void Window::makeKeyAndVisible()
{
    keyWindowPtr = this;
    const bool appearing = root_ && !root_->isOnScreen();
    if (appearing)
        root_->beginAppearanceTransition(true, false);
    if (!isVisible() && screen()) {
        const QRect inside = roomOnScreen();
        const QSize size = openingSize(QSizeF(inside.size()), screenSize(orientation_));
        resize(size);
        moveIntoRoom(inside, size, true);
    }
    placeScreen();
    show();
    raise();
    activateWindow();
    if (appearing)
        root_->endAppearanceTransition();
}

void Window::bringToFront()
{
    if (isMinimized())
        showNormal();
    else if (!isVisible())
        show();
    raise();
    activateWindow();
}

void Window::setInterfaceOrientation(InterfaceOrientation o)
{
    if (o == orientation_)
        return;
    const bool filling = fillsRoom();
    applyOrientation(o);
    // Bring the window's shape along, so that the next resize does not turn it back. A window as
    // large as the screen lets it be turns into the largest window of the turned shape, as it
    // would open; one the user made smaller keeps its scale (as far as the turned shape fits the
    // screen). Either way turning back and forth gives back the window it started from.
    if (isLandscape(orientation_) != (width() > height())) {
        const QRect room = roomOnScreen();
        QSize turned;
        if (filling) {
            turned = openingSize(QSizeF(room.size()), screenSize(orientation_));
        } else {
            double scale = std::min(1.0, chosenScale_);
            if (!room.isEmpty())
                scale = std::min(scale, fitScale(QSizeF(room.size()), screenSize(orientation_)));
            turned = (screenSize(orientation_) * scale).toSize();
        }
        // The resize it asks for is told apart from one the user makes (which sets the scale).
        turnedTo_ = turned;
        if (!turning_) {
            turning_ = true;
            turnLimit_ = timers_.after(kTurnLimit, [this] { endTurn(); });
        }
        resize(turned);
        if (!room.isEmpty())
            moveIntoRoom(room, turned, filling);
    }
}

void Window::rotate()
{
    setInterfaceOrientation(orientationOfShape(!isLandscape(orientation_)));
}

bool Window::allowsOrientation(InterfaceOrientation o) const
{
    return (!root_ || root_->shouldAutorotateToInterfaceOrientation(o)) && presentedScreensAllowOrientation(o);
}

InterfaceOrientation Window::orientationOfShape(bool landscape) const
{
    // Landscape left and portrait first; the other one of the shape when the screens want that.
    const InterfaceOrientation first = landscape ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait;
    const InterfaceOrientation second = landscape ? InterfaceOrientation::LandscapeRight : InterfaceOrientation::PortraitUpsideDown;
    return allowsOrientation(first) || !allowsOrientation(second) ? first : second;
}

void Window::applyOrientation(InterfaceOrientation o)
{
    if (o == orientation_ || rotating_)
        return;
    if (!allowsOrientation(o))
        return;
    rotating_ = true;
    const QRectF oldBounds = bounds();
    auto relayout = [this, o, oldBounds] {
        orientation_ = o;
        setFrame(screen_, QRectF(QPointF(0, 0), screenSize(o)));
        // Full-screen views of the window (the root view, backgrounds) follow the screen's shape.
        for (QObject* child : screen_->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && frame(w) == oldBounds)
                setFrame(w, bounds());
        placeScreen();
    };
    if (root_)
        root_->rotate(o, kRotationDuration, relayout);
    else
        relayout();
    rotating_ = false;
    emit orientationChanged(orientation_);
    if (generatingOrientation)
        kit::postNotification(kDeviceOrientationDidChangeNotification);
}

QRectF Window::screenRectInWindow() const
{
    const QSizeF shown = screenSize(orientation_) * scale_;
    return QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QPointF Window::mapFromScreenArea(const QPointF& point) const
{
    return screenRectInWindow().topLeft() + point * scale_;
}

QPointF Window::mapToScreenArea(const QPointF& windowPoint) const
{
    return (windowPoint - screenRectInWindow().topLeft()) / scale_;
}

void Window::placeScreen()
{
    const QSizeF s = screenSize(orientation_);
    scale_ = fitScale(QSizeF(size()), s);
    const bool scaled = std::abs(scale_ - 1.0) > 1e-9;
    if (scaled && !stage_->held()) {
        // The keys stay where they were while the screen area moves into the stage.
        QWidget* focus = QApplication::focusWidget();
        const bool hadFocus = focus && screen_->isAncestorOf(focus);
        stage_->hold(screen_);
        stage_->show();
        if (hadFocus) {
            stage_->setFocus();
            focus->setFocus();
        }
    } else if (!scaled && stage_->held()) {
        const bool stageHadFocus = stage_->hasFocus();
        QWidget* focus = stageHadFocus ? screen_->focusWidget() : nullptr;
        // A hidden stage keeping the keys would take every key typed from then on to nothing; with
        // nothing inside having them, they go to the window, where the screens can find them.
        if (stageHadFocus && !focus)
            stage_->clearFocus();
        stage_->release();
        stage_->hide();
        screen_->setParent(this);
        screen_->show();
        if (focus)
            focus->setFocus();
    }
    const QRectF shown = screenRectInWindow();
    if (stage_->held()) {
        screen_->setGeometry(QRect(QPoint(0, 0), s.toSize()));
        stage_->frameHeld(scale_);
        stage_->setGeometry(shown.toAlignedRect());
    } else {
        setFrame(screen_, shown);
    }
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    if (size.width() != size.height()) {
        const bool landscape = size.width() > size.height();
        if (landscape != isLandscape(orientation_))
            applyOrientation(orientationOfShape(landscape));
    }
    placeScreen();
    // Only a size the user gave the window says how large they want the screen area.
    if (size != turnedTo_)
        chosenScale_ = scale_;
    turnedTo_ = QSize();
    endTurn();
}

void Window::endTurn()
{
    if (!turning_)
        return;
    turning_ = false;
    timers_.cancel(turnLimit_);
    turnLimit_ = 0;
    emit turnEnded();
}

QRect Window::roomOnScreen() const
{
    const QScreen* shown = screen();
    if (!shown)
        return {};
    const QMargins edge(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                        frameGeometry().right() - geometry().right(), frameGeometry().bottom() - geometry().bottom());
    return shown->availableGeometry().marginsRemoved(edge);
}

bool Window::fillsRoom() const
{
    const QRect room = roomOnScreen();
    if (room.isEmpty())
        return false;
    // A pixel or two of rounding, or of a frame the desktop drew differently, still fills it.
    const QSize fitted = openingSize(QSizeF(room.size()), screenSize(orientation_));
    return std::abs(width() - fitted.width()) <= 2 && std::abs(height() - fitted.height()) <= 2;
}

void Window::moveIntoRoom(const QRect& room, const QSize& size, bool centre)
{
    // move() places the frame; room is where the inside may lie.
    const QPoint edge = geometry().topLeft() - frameGeometry().topLeft();
    QPoint inside = geometry().topLeft();
    if (centre) {
        inside = room.topLeft() + QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2);
    } else {
        inside.setX(std::clamp(inside.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
        inside.setY(std::clamp(inside.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    }
    move(inside - edge);
}

bool Window::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // Qt forgets its own windows before it destroys them, so a destruction told here is someone
    // else's doing: the window is gone and no request can bring it back.
    if (eventType == "xcb_generic_event_t" && !destroyedOutside_) {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == internalWinId()) {
            destroyedOutside_ = true;
            QMetaObject::invokeMethod(this, &Window::destroyedFromOutside, Qt::QueuedConnection);
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit minimizedChanged(isMinimized());
}

} // namespace kit::ui
