#pragma once
// The platform's progress bar: a thin rounded track, filled from the left to the share of the work
// done. Like the platform's bar it keeps its own height (9 points) at the top of whatever frame it
// is given. An animated change slides the fill there on the kit clock.

#include "kit/ui/view.h"

namespace exchange::sync {

class ProgressView : public kit::ui::View {
    Q_OBJECT
public:
    static constexpr double kHeight = 9;
    static constexpr double kSlideSeconds = 0.25;

    explicit ProgressView(const QRectF& frame, QWidget* parent = nullptr);

    // 0 to 1; values outside are taken to the nearer end.
    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);

    // The fill's view (its frame() is where it is going).
    QWidget* fill() const { return fill_; }

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF fillFrame() const;

    kit::ui::View* fill_ = nullptr;
    double progress_ = 0;
};

} // namespace exchange::sync
