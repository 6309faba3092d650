#pragma once
// A view that shows a larger content area through its frame and scrolls it: by touch (flick), by
// the mouse wheel (a vertical wheel scrolls a view that can only move sideways), by dragging its
// scroll indicators, and in code with setContentOffset(). Children go into contentView(), placed
// by frame in content coordinates. The indicators are thin bars laid over the content's edge, so
// the content keeps the view's whole width and height.

#include <QPointF>
#include <QScrollArea>
#include <QSizeF>

class QScrollBar;

namespace kit::ui {

class View;

class ScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollView(QWidget* parent = nullptr);
    explicit ScrollView(const QRectF& frame, QWidget* parent = nullptr);

    // The view that holds the content; its size is contentSize().
    View* contentView() const { return content_; }

    void setContentSize(const QSizeF& size);
    QSizeF contentSize() const { return contentSize_; }

    // The content point shown at the view's top left, kept within the content.
    void setContentOffset(const QPointF& offset);
    QPointF contentOffset() const;

    // Indicators are shown (while there is somewhere to scroll) by default; hiding one keeps the
    // view scrollable.
    void setShowsHorizontalScrollIndicator(bool shows);
    void setShowsVerticalScrollIndicator(bool shows);
    // When false the content stays where it is for touches and the wheel.
    void setScrollEnabled(bool enabled);
    bool isScrollEnabled() const { return scrollEnabled_; }

    // Removes every child of the content view.
    void removeAllContent();

signals:
    void didScroll();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeIndicators();

    View* content_;
    QScrollBar* horizontalIndicator_;
    QScrollBar* verticalIndicator_;
    bool showsHorizontal_ = true;
    bool showsVertical_ = true;
    QSizeF contentSize_;
    bool scrollEnabled_ = true;
};

} // namespace kit::ui
