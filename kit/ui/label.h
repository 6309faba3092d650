#pragma once
// A line (or lines) of text in a frame: font, colour, alignment, an optional shadow. Transparent
// behind the text and never takes clicks, like the platform's label.

#include "kit/ui/view.h"

#include <QFont>

class QPainter;

namespace kit::ui {

class Label : public View {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    Label(const QRectF& frame, const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // A size given in points is drawn as that many pixels, as everywhere in the interface.
    void setTextFont(const QFont& font);
    static constexpr double kSmallestFontFactor = 0.7;
    QFont textFont() const { return font_; }
    void setTextColor(const QColor& color);
    QColor textColor() const { return color_; }
    // Qt::AlignLeft (default), Qt::AlignHCenter or Qt::AlignRight; always centred vertically.
    void setTextAlignment(Qt::Alignment alignment);
    Qt::Alignment textAlignment() const { return alignment_; }
    // 1 (default) draws one line; text too long for it is drawn smaller (down to
    // kSmallestFontFactor of its size), then on two lines when the frame is tall enough, and only
    // then cut with an ellipsis. 0 wraps into as many lines as fit, breaking a word that is wider
    // than the frame where the line ends.
    void setNumberOfLines(int lines);
    int numberOfLines() const { return lines_; }
    // No shadow while the colour is invalid (the default).
    void setShadowColor(const QColor& color);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowOffset(const QPointF& offset);
    QPointF shadowOffset() const { return shadowOffset_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static bool hasWordWiderThan(const QFont& font, const QString& text, double width);
    void drawBrokenAnywhere(QPainter& p, const QRectF& area, const QString& text) const;

    QString text_;
    QFont font_;
    QColor color_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int lines_ = 1;
    QColor shadowColor_;
    QPointF shadowOffset_{0, -1};
};

} // namespace kit::ui
