#pragma once
// Popovers: a screen shown in a small floating panel beside the control it came from, with an
// arrow pointing at it. A tap anywhere outside the panel closes it (and is not passed on), as on
// the tablet; so does Escape, and Return presses the content's default button (KeyScope). Where
// the panel goes is decided by popoverPlacement(), plain geometry that tests
// call directly; the panel is laid over the window's screen area, above everything else.
//
// When the screen area changes shape (the window turns), a shown panel is placed again beside its
// anchor where that now lies, once the screens have laid themselves out for the new shape: the bar
// item's button, the view it was shown from, or the widget the anchor finder names (for an anchor
// that the screen builds anew as it turns). A panel whose anchor is gone closes, as a tap outside
// closes it.

#include "kit/foundation/clock.h"
#include "kit/ui/view_controller.h"

#include <QFlags>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

namespace kit::ui {

class BarButtonItem;
class KeyScope;

// Which way the arrow may point: Up means the panel lies below the anchor.
enum class PopoverArrowDirection { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15, Unknown = 0 };
Q_DECLARE_FLAGS(PopoverArrowDirections, PopoverArrowDirection)
Q_DECLARE_OPERATORS_FOR_FLAGS(PopoverArrowDirections)

struct PopoverPlacement {
    QRectF frame;                    // the panel, arrow included, in the area's points
    QRectF contentFrame;             // where the content lies inside the panel
    PopoverArrowDirection arrow;     // the arrow the panel carries
    QPointF arrowTip;                // the tip, in the panel's points
};

// The panel's look: a border around the content and an arrow of this length.
inline constexpr double kPopoverBorder = 8;
inline constexpr double kPopoverArrowLength = 14;
inline constexpr double kPopoverScreenMargin = 10;
// How long a shown panel takes to change to a new content size.
inline constexpr double kPopoverResizeDuration = 0.2;

// Places a panel for content of contentSize at anchor (in area's points) inside area. Tries the
// permitted directions in the order below, above, right, left and takes the first where the panel
// fits; when none fits, the one with the most room, the panel shifted to stay inside the area.
PopoverPlacement popoverPlacement(const QRectF& anchor, const QSizeF& contentSize, const QRectF& area,
                                  PopoverArrowDirections permitted);

class PopoverController : public QObject {
    Q_OBJECT
public:
    // The popover owns its content screen.
    explicit PopoverController(std::unique_ptr<ViewController> content, QObject* parent = nullptr);
    ~PopoverController() override;

    ViewController* contentViewController() const { return content_.get(); }

    // The content's size in points; the content screen's view size until set. A panel already
    // shown is placed again for the new size from the same anchor, animated.
    void setPopoverContentSize(const QSizeF& size);
    QSizeF popoverContentSize() const;

    // Shows the panel pointing at rect, given in view's points.
    void presentPopoverFromRect(const QRectF& rect, QWidget* view, PopoverArrowDirections permitted, bool animated);
    // Shows the panel pointing at the bar item's button (found on the bars of the key window).
    void presentPopoverFromBarButtonItem(BarButtonItem* item, PopoverArrowDirections permitted, bool animated);

    // The widget the panel points at (whole) when it is placed again for a new shape of the screen
    // area; null when it is gone. Set after presenting, for an anchor the screen builds anew.
    void setAnchorFinder(std::function<QWidget*()> finder) { anchorFinder_ = std::move(finder); }

    bool isPopoverVisible() const { return visible_; }
    PopoverArrowDirection arrowDirection() const { return placement_.arrow; }
    // The panel's frame in the screen area's points (empty while hidden).
    QRectF panelFrame() const;

    // Closes the panel from code; didDismiss() is not reported.
    void dismissPopoverAnimated(bool animated);

signals:
    // The user closed the panel by tapping outside it (or its anchor went as the screen turned).
    void didDismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Panel;
    class Shield;
    void present(const QRectF& anchorInArea, QWidget* area, PopoverArrowDirections permitted, bool animated);
    void replace();
    // Places the shown panel again beside its anchor where it now lies, or closes it.
    void followAnchor();
    void closePanel(bool animated, bool byUser);

    std::unique_ptr<ViewController> content_;
    QSizeF contentSize_;
    PopoverPlacement placement_{};
    // Where the shown panel points, kept to place it again when its content changes size.
    QRectF anchor_;
    QPointer<QWidget> area_;
    PopoverArrowDirections permitted_;
    // The anchor as given: a rectangle of a view, or a bar item's button.
    QPointer<QWidget> anchorView_;
    QRectF anchorRect_;
    QPointer<BarButtonItem> anchorItem_;
    std::function<QWidget*()> anchorFinder_;
    kit::Timers timers_;
    kit::TimerId follow_ = 0;
    QPointer<Shield> shield_;
    QPointer<Panel> panel_;
    QPointer<Panel> fading_; // a closed panel still fading out
    QPointer<KeyScope> keys_;
    bool visible_ = false;
};

// The widget that popovers and form sheets are laid over for a view: the screen area of the view's
// kit::ui::Window, or else its top-level widget.
QWidget* presentationArea(QWidget* view);

} // namespace kit::ui
