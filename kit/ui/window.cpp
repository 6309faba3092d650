#include "kit/ui/window.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/modal.h"
#include "kit/ui/view_controller.h"

#include <QEvent>
#include <QKeySequence>
#include <QResizeEvent>
#include <QShortcut>

namespace kit::ui {

namespace {
bool generatingOrientation = false;
QPointer<Window> keyWindowPtr;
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

Window::Window(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    screen_ = new View(QRectF(QPointF(0, 0), screenSize(orientation_)), this);
    resize(screenSize(orientation_).toSize());
    auto* rotateShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(rotateShortcut, &QShortcut::activated, this, &Window::rotate);
}

Window::~Window()
{
    // The root screen's view is the screen's, not ours: hand it back before our children go.
    if (root_ && root_->isViewLoaded() && root_->view()->parentWidget() == screen_)
        root_->view()->setParent(nullptr);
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
    placeScreen();
    show();
    raise();
    activateWindow();
    if (appearing)
        root_->endAppearanceTransition();
}

void Window::setInterfaceOrientation(InterfaceOrientation o)
{
    if (isLandscape(o) != isLandscape(orientation_) || o != orientation_) {
        applyOrientation(o);
        // Bring the window's shape along, so that the next resize does not turn it back.
        if (isLandscape(orientation_) != (width() > height()))
            resize(screenSize(orientation_).toSize());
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

void Window::placeScreen()
{
    const QSizeF s = screenSize(orientation_);
    const double x = std::max(0.0, (width() - s.width()) / 2);
    const double y = std::max(0.0, (height() - s.height()) / 2);
    setFrame(screen_, QRectF(QPointF(x, y), s));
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
}

void Window::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit minimizedChanged(isMinimized());
}

} // namespace kit::ui
