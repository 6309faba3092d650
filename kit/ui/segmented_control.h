#pragma once
// A row of segments, each with a title or a picture, of which one (or none) is selected. A tap on a
// segment selects it and reports valueChanged() when the selection changed; selecting in code
// reports nothing (subclasses may decide otherwise: setSelectedSegmentIndex is the one place a
// selection is made). The bar style draws flat segments in the tint colour.

#include "kit/ui/image.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace kit::ui {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoSegment = -1;

    enum class Style { Plain, Bordered, Bar };

    explicit SegmentedControl(QWidget* parent = nullptr);
    // One segment per entry, titled.
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int numberOfSegments() const { return static_cast<int>(segments_.size()); }
    void insertSegment(const QString& title, int index);
    void insertSegment(const Image& image, int index);
    void removeAllSegments();
    void setTitle(const QString& title, int segment);
    QString titleForSegment(int segment) const;
    void setImage(const Image& image, int segment);
    void setEnabled(bool enabled, int segment);
    bool isEnabledForSegment(int segment) const;

    int selectedSegmentIndex() const { return selected_; }
    // Selects segment (kNoSegment for none; an index outside the segments is ignored).
    virtual void setSelectedSegmentIndex(int segment);

    void setStyle(Style style);
    Style style() const { return style_; }
    // The colour of the bar style; invalid for the default.
    void setTintColor(const QColor& tint);
    QColor tintColor() const { return tint_; }

    // A momentary control shows no lasting selection.
    void setMomentary(bool momentary) { momentary_ = momentary; update(); }

    // The segment under a point of the widget, or kNoSegment.
    int segmentAt(const QPointF& point) const;

    QSize sizeHint() const override;

signals:
    void valueChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Segment {
        QString title;
        Image image;
        bool enabled = true;
    };
    QRectF segmentRect(int segment) const;

    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    int pressed_ = kNoSegment;
    Style style_ = Style::Plain;
    QColor tint_;
    bool momentary_ = false;
};

} // namespace kit::ui
