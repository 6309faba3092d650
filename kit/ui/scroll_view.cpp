#include "kit/ui/scroll_view.h"

#include "kit/ui/view.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QWheelEvent>

#include <cmath>

namespace kit::ui {

namespace {
constexpr int kIndicatorThickness = 7;

// A thin bar over the content's edge that mirrors (and drives) one of the scroll area's own bars.
QScrollBar* makeIndicator(Qt::Orientation orientation, QScrollBar* source, QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setStyleSheet(QStringLiteral(
        "QScrollBar { background: transparent; border: none; margin: 0; }"
        "QScrollBar::handle { background: rgba(0, 0, 0, 110); border-radius: 3px; min-width: 24px; min-height: 24px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    QObject::connect(source, &QScrollBar::rangeChanged, bar, &QScrollBar::setRange);
    QObject::connect(source, &QScrollBar::valueChanged, bar, &QScrollBar::setValue);
    QObject::connect(bar, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
    bar->hide();
    return bar;
}
} // namespace

ScrollView::ScrollView(QWidget* parent)
    : QScrollArea(parent)
    , content_(new View)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    // The area's own bars would take room from the content; thin indicators lie over it instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent like every other view: what lies behind shows through where there is no content.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    setWidget(content_);
    content_->resize(0, 0);
    horizontalIndicator_ = makeIndicator(Qt::Horizontal, horizontalScrollBar(), this);
    verticalIndicator_ = makeIndicator(Qt::Vertical, verticalScrollBar(), this);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollView::placeIndicators);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollView::placeIndicators);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &ScrollView::didScroll);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ScrollView::didScroll);
}

ScrollView::ScrollView(const QRectF& frame, QWidget* parent)
    : ScrollView(parent)
{
    kit::ui::setFrame(this, frame);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    contentSize_ = size;
    content_->resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void ScrollView::setContentOffset(const QPointF& offset)
{
    horizontalScrollBar()->setValue(qRound(offset.x()));
    verticalScrollBar()->setValue(qRound(offset.y()));
}

QPointF ScrollView::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    showsHorizontal_ = shows;
    placeIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    showsVertical_ = shows;
    placeIndicators();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    if (enabled)
        QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    else
        QScroller::ungrabGesture(viewport());
    placeIndicators();
}

void ScrollView::removeAllContent()
{
    const auto children = content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        removeFromSuperview(child);
}

void ScrollView::wheelEvent(QWheelEvent* event)
{
    if (!scrollEnabled_) {
        event->ignore();
        return;
    }
    // A strip that only moves sideways takes the ordinary (vertical) wheel as sideways movement.
    if (verticalScrollBar()->maximum() == 0 && horizontalScrollBar()->maximum() > 0 && event->angleDelta().x() == 0) {
        QScrollBar* bar = horizontalScrollBar();
        // 60 points a notch of a wheel; a touchpad gives its own distance.
        const int step = event->pixelDelta().isNull() ? event->angleDelta().y() / 2 : event->pixelDelta().y();
        bar->setValue(bar->value() - step);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    placeIndicators();
}

void ScrollView::placeIndicators()
{
    const int w = width();
    const int h = height();
    const bool horizontal = showsHorizontal_ && scrollEnabled_ && horizontalScrollBar()->maximum() > 0;
    const bool vertical = showsVertical_ && scrollEnabled_ && verticalScrollBar()->maximum() > 0;
    horizontalIndicator_->setGeometry(0, h - kIndicatorThickness, w - (vertical ? kIndicatorThickness : 0),
                                      kIndicatorThickness);
    verticalIndicator_->setGeometry(w - kIndicatorThickness, 0, kIndicatorThickness,
                                    h - (horizontal ? kIndicatorThickness : 0));
    horizontalIndicator_->setPageStep(horizontalScrollBar()->pageStep());
    verticalIndicator_->setPageStep(verticalScrollBar()->pageStep());
    horizontalIndicator_->setVisible(horizontal);
    verticalIndicator_->setVisible(vertical);
    horizontalIndicator_->raise();
    verticalIndicator_->raise();
}

} // namespace kit::ui
