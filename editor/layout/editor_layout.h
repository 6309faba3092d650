#pragma once
// The page editor's layout: the one layout pass (`checkState`) that every other part of the editor
// runs after changing state, the landscape menu's side, rotation, zoom, the scroll arrows and the
// word-count box. The frames and the decisions are data and pure functions (layout_table.h); this
// class reads the state, keeps the layout values of the process, and hands each pass to the
// editor: the control frames to a LayoutSurface, everything else to the LayoutHost.

#include "editor/layout/layout_table.h"
#include "editor/persistence/editor_state.h"

#include <QPointF>
#include <QRectF>
#include <QString>

namespace editor {

// Layout values held once for the process.
struct LayoutValues {
    int wordCountPosition = 1; // 0 pushed off the left edge, 1 centred, 2 pushed off the right edge
    int lastScrollOffset = 0;  // the page's vertical offset read by the last arrow tap

    static LayoutValues& shared();
};

// Places and animates the editor's controls. The page editor implements it with its widgets.
class LayoutSurface {
public:
    virtual ~LayoutSurface() = default;
    // Makes the step's changes: at once when its duration is 0, else as one animation.
    virtual void apply(const Step& step) = 0;
};

// What the layout needs of the editor besides the control frames.
class LayoutHost {
public:
    virtual ~LayoutHost() = default;

    // The status-bar orientation is one of the two landscape orientations.
    virtual bool isLandscape() const = 0;
    // The pen accessory is connected (its button takes the zoom button's place).
    virtual bool iPenConnected() const { return false; }

    virtual void setNavigationBarHidden(bool hidden) = 0; // animated
    virtual void setToolbarHidden(bool hidden) = 0;       // the audio bar, animated
    virtual void setBigArrowPicture(const QString& picture) = 0;
    virtual void setKeyRowContentSize(const QSizeF& size) = 0;

    // The thumbnail strip (its open, done, moved and drag-started flags).
    virtual bool isStripOpen() const = 0;
    virtual void finishMovingNotebook() = 0;
    virtual void resetStripFlags(bool alsoDragStarted) = 0;

    // The page scroll view.
    virtual double maximumZoomScale() const = 0;
    virtual void setMaximumZoomScale(double scale) = 0;
    virtual void setZoomScale(double scale, bool animated) = 0;
    virtual QPointF contentOffset() const = 0;
    virtual void scrollRectToVisible(const QRectF& rect, bool animated) = 0;
    // The page view's width as zoomed now.
    virtual double zoomedPageWidth() const = 0;

    // The zoom button.
    virtual void setZoomButtonEnabled(bool enabled) = 0;
    virtual void setZoomButtonPicture(const QString& picture) = 0;

    // Rotation: the keyboard goes down; the one popover of the editor.
    virtual void endEditing() = 0;
    virtual bool isPopoverVisible() const = 0;
    virtual void dismissPopover() = 0;
};

class EditorLayout {
public:
    EditorLayout(LayoutHost& host, LayoutSurface& surface, EditorState& state,
                 LayoutValues& values = LayoutValues::shared());

    // The layout pass: every control for the orientation, the tool side, the keyboard and the
    // audio bar. Running it twice in a row changes nothing the second time.
    void checkState();
    // The landscape menu on the current side (part of checkState in landscape).
    void checkSide();
    // `bigArrow`: moves the menu to the other side and stores the side in "toolSide".
    void switchSide();
    // Before the interface turns (the window turned to the other shape, or the rotate command).
    void willAnimateRotation();

    // ---- zoom ----
    // `zoomEnableDisable`: zooming off (the page stays at scale 1) or on again (up to 1.8).
    void enableDisableZoom();
    // The pen accessory takes the zoom button's place: the button goes, zooming goes off.
    void disableZoomButton();
    void enableZoomButton();
    void zoomOutPadView();
    // After each zoom step of the page scroll view.
    void scrollViewDidZoom();

    // ---- scroll arrows and word-count box ----
    void scrollUp();
    void scrollDown();
    void moveWCLeft();
    void moveWCRight();

    const LayoutValues& values() const { return values_; }

private:
    LayoutInput input() const;
    void run(const LayoutPass& pass);
    int uiStyle() const;

    LayoutHost& host_;
    LayoutSurface& surface_;
    EditorState& state_;
    LayoutValues& values_;
};

} // namespace editor
