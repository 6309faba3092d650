#pragma once
// A line (or lines) of text in a frame: font, colour, alignment, an optional shadow. Transparent
// behind the text and never takes clicks, like the platform's label.

#include "kit/ui/view.h"

#include <QFont>
#include <QStringList>

#include <optional>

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
    // then cut with an ellipsis. 0 wraps into as many lines as the frame holds, more than 1 into at
    // most that many (see Overflow); the last line drawn ends in an ellipsis when more text
    // follows, so no line is ever cut by the frame's top or bottom edge.
    void setNumberOfLines(int lines);
    int numberOfLines() const { return lines_; }

    // What text of several lines does with a word wider than the frame, or with more lines than
    // the frame holds.
    enum class Overflow {
        // The word breaks where the line ends (a path in a message must be read whole).
        BreakWords,
        // Words break only between words: the text is drawn smaller, down to kSmallestFontFactor
        // of its size, until it fits; a word still too wide then breaks after a "-", "_" or "."
        // of its own, and what still does not fit is shortened with an ellipsis (a title on a
        // cover, often a file name).
        ShrinkThenShorten,
    };
    void setOverflow(Overflow overflow);
    Overflow overflow() const { return overflow_; }

    // The lines text is drawn as in a frame of the given size, at most maxLines of them (0: as
    // many as the frame holds), and their font.
    struct Lines {
        QFont font;
        QStringList lines;
        double lineHeight = 0;
    };
    static Lines wrappedLines(const QString& text, const QFont& font, const QSizeF& size, Overflow overflow,
                              int maxLines = 0);
    // No shadow while the colour is invalid (the default).
    void setShadowColor(const QColor& color);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowOffset(const QPointF& offset);
    QPointF shadowOffset() const { return shadowOffset_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawLines(QPainter& p, const QRectF& area) const;

    QString text_;
    QFont font_;
    QColor color_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int lines_ = 1;
    Overflow overflow_ = Overflow::BreakWords;
    QColor shadowColor_;
    QPointF shadowOffset_{0, -1};
    // The lines of the last paint, kept while text, font and frame stay.
    mutable std::optional<Lines> laidOut_;
    mutable QSizeF laidOutSize_;
};

} // namespace kit::ui
