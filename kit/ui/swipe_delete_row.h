#pragma once
// A table row that can be deleted the platform's way: a sideways drag of more than kSwipe points
// to the left shows a red delete button at the row's right end, one to the right hides it again. A
// click that is no drag is a tap: it hides the delete button while that shows, else runs onTap.
// While pressed the row shows its selection colour, if it has one.
//
// The row's content goes in as children, below the delete button. The owner gives the button its
// action (deleting the row's item) and then calls slideOut() to take the row off to the right.

#include "kit/ui/view.h"

#include <functional>

namespace kit::ui {

class Button;

class SwipeDeleteRow : public View {
    Q_OBJECT
public:
    static constexpr double kSwipe = 30;
    static constexpr double kDeleteWidth = 80;
    static constexpr double kDeleteHeight = 30;
    static constexpr double kSlideSeconds = 0.3;

    // deleteTitle is the delete button's title.
    SwipeDeleteRow(const QRectF& frame, const QString& deleteTitle, QWidget* parent = nullptr);

    Button* deleteButton() const { return deleteButton_; }
    // Shown while the row is pressed; none (the default) leaves the row as it is.
    void setSelectionColor(const QColor& color) { selectionColor_ = color; }
    std::function<void()> onTap;

    // Slides the row out to the right over kSlideSeconds on the kit clock, then runs done (unless
    // the row has gone by then).
    void slideOut(std::function<void()> done);

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPressed(bool pressed);

    Button* deleteButton_ = nullptr;
    QColor selectionColor_;
    QPointF start_;
    bool pressed_ = false;
    bool swiped_ = false;
};

} // namespace kit::ui
