#pragma once
// The application window: the tablet's screen below its status bar, 768 x 1004 points in portrait
// and 1024 x 748 in landscape. The window can take any size: the whole screen area is shown scaled
// to fit it, its shape kept, centred, and room it does not fill stays black. At one point per
// pixel the screen area is an ordinary child of the window; at any other scale a stage shows it
// scaled, and mouse, pen, touch, wheel, keys and drops reach its views at their own points. A
// window made wider than tall turns the interface to landscape, taller than wide back to portrait
// (Ctrl+R, the rotate command, turns the window itself). It opens at the largest size that fits
// the screen's free area, at most one point per pixel; turned while that large, it takes the
// largest size of the turned shape, so each orientation fits the screen as at the first start.
//
// When a dialog of the desktop's (a file dialog, a message box, the print dialog) closes, the
// window it came from is made active again and the keys go back where they were, so that typing
// and shortcuts work without a click (without a window manager, or with one that leaves the focus
// where it fell, nothing would be active). A window destroyed from outside (by a desktop tool) is
// told by destroyedFromOutside(); it cannot show again.

#include "kit/foundation/clock.h"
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

class ScaledStage;

// The scale at which the screen area (points) fits wholly into area (pixels), its shape kept.
double fitScale(const QSizeF& area, const QSizeF& points);
// The window size to open with inside the screen's free area: the screen area at the largest scale
// that fits, but never above one point per pixel.
QSize openingSize(const QSizeF& available, const QSizeF& points);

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
    // From a turn until the window has the turned shape: the desktop resizes the window a moment
    // after it is asked to, and meanwhile the turned screen area is fitted into the old shape, so
    // what it shows is about to move. Never longer than kTurnLimit.
    bool isTurning() const { return turning_; }
    static constexpr double kTurnLimit = 1.0;
    bool isMinimizedNow() const { return isMinimized(); }
    // Shows the window in front of the others with the keys: restored when minimised, shown when
    // hidden.
    void bringToFront();

    // Pixels of the window per point of the screen area (1 unless the window is smaller or larger
    // than the screen area).
    double screenScale() const { return scale_; }
    // The screen area's rectangle in the window's own coordinates.
    QRectF screenRectInWindow() const;
    // A point of the screen area (or of one of its views, given in the screen area's points) as a
    // point of the window, and back.
    QPointF mapFromScreenArea(const QPointF& point) const;
    QPointF mapToScreenArea(const QPointF& windowPoint) const;

signals:
    void minimizedChanged(bool minimized);
    void orientationChanged(kit::ui::InterfaceOrientation orientation);
    // The turned shape has come (or did not come within kTurnLimit).
    void turnEnded();
    // The desktop's window was destroyed by someone else (told once, on the next turn of the
    // event loop).
    void destroyedFromOutside();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void applyOrientation(InterfaceOrientation o);
    bool allowsOrientation(InterfaceOrientation o) const;
    InterfaceOrientation orientationOfShape(bool landscape) const;
    void placeScreen();
    // Where the window may lie on its screen, inside its frame; empty without a screen.
    QRect roomOnScreen() const;
    // Whether the window is as large as its screen lets it be in the current orientation (the size
    // it opens at).
    bool fillsRoom() const;
    // Moves the window (of the given inside size) into room: centred, as it opens, or only as far
    // as needed to lie inside it.
    void moveIntoRoom(const QRect& room, const QSize& size, bool centre);
    void endTurn();

    View* screen_ = nullptr;
    ScaledStage* stage_ = nullptr;
    double scale_ = 1.0;
    // The scale of the last size the user gave the window, kept across turns.
    double chosenScale_ = 1.0;
    // The size a turn asked for, until its resize has come.
    QSize turnedTo_;
    QPointer<ViewController> root_;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    bool rotating_ = false;
    bool turning_ = false;
    kit::TimerId turnLimit_ = 0;
    kit::Timers timers_;
    bool destroyedOutside_ = false;
};

} // namespace kit::ui
