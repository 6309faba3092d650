#pragma once
// The application window: the tablet's screen below its status bar, 768 x 1004 points in portrait
// and 1024 x 748 in landscape. The screen area keeps that size whatever the window's size; a window
// that is made wider than tall turns the interface to landscape, and taller than wide back to
// portrait (Ctrl+R, the rotate command, turns the window itself). Room the screen area does not
// fill stays black.

#include "kit/ui/geometry.h"
#include "kit/ui/view.h"
#include "kit/ui/view_controller.h"

#include <QPointer>
#include <QWidget>

namespace kit::ui {

// Posted (with Device's notifications started) whenever the interface turns.
inline constexpr const char* kDeviceOrientationDidChangeNotification = "kit.deviceOrientationDidChange";

struct Device {
    // From now on kDeviceOrientationDidChangeNotification is posted when the window turns.
    static void beginGeneratingDeviceOrientationNotifications();
    static bool isGeneratingDeviceOrientationNotifications();
    // The orientation of the key window (portrait when there is none).
    static InterfaceOrientation orientation();
};

class Window : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRotationDuration = 0.4;

    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // The window that shows the application, once made key.
    static Window* keyWindow();

    // The root screen's view fills the screen area (the screen is not owned).
    void setRootViewController(ViewController* root);
    ViewController* rootViewController() const { return root_; }
    // Shows the window at the screen's size, makes it the key window and tells the root screen it
    // appears.
    void makeKeyAndVisible();

    // The screen area: where the root view and every subview of the window go.
    View* screenView() const { return screen_; }
    // (0, 0, 768, 1004) in portrait, (0, 0, 1024, 748) in landscape.
    QRectF bounds() const;
    void addSubview(QWidget* view);

    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    // Turns the interface (when the root screen allows it) and the window's shape with it.
    void setInterfaceOrientation(InterfaceOrientation o);
    // The rotate command: portrait <-> landscape (landscape left and portrait, or landscape right
    // and upside down when the screens allow only those).
    void rotate();
    bool isMinimizedNow() const { return isMinimized(); }

signals:
    void minimizedChanged(bool minimized);
    void orientationChanged(kit::ui::InterfaceOrientation orientation);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyOrientation(InterfaceOrientation o);
    bool allowsOrientation(InterfaceOrientation o) const;
    InterfaceOrientation orientationOfShape(bool landscape) const;
    void placeScreen();

    View* screen_ = nullptr;
    QPointer<ViewController> root_;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    bool rotating_ = false;
};

} // namespace kit::ui
