#include "kit/ui/label.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kit::ui {

Label::Label(QWidget* parent)
    : View(parent)
{
    setUserInteractionEnabled(false);
    font_.setPixelSize(17);
}

Label::Label(const QRectF& f, const QString& text, QWidget* parent)
    : Label(parent)
{
    setFrame(f);
    text_ = text;
}

void Label::setText(const QString& text)
{
    text_ = text;
    laidOut_.reset();
    update();
}

void Label::setTextFont(const QFont& font)
{
    font_ = interfaceFont(font);
    laidOut_.reset();
    update();
}

void Label::setTextColor(const QColor& color)
{
    color_ = color;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines)
{
    lines_ = std::max(0, lines);
    laidOut_.reset();
    update();
}

void Label::setShadowColor(const QColor& color)
{
    shadowColor_ = color;
    update();
}

void Label::setShadowOffset(const QPointF& offset)
{
    shadowOffset_ = offset;
    update();
}

void Label::setOverflow(Overflow overflow)
{
    overflow_ = overflow;
    laidOut_.reset();
    update();
}

namespace {

struct LaidOut {
    QStringList lines;
    // The lines as they were cut from the text, spaces kept: joined, they give the text back.
    QStringList cut;
    double widest = 0;
};

// Zero width: marks a place where a line may break without showing anything.
constexpr QChar kBreakHere(0x200B);

// A name without spaces ("shared-mime-info-spec.pdf", "three_pages.pdf") may also break after the
// marks that join its parts.
QString breakableAtJoins(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        const bool join = text[i] == QLatin1Char('-') || text[i] == QLatin1Char('_') || text[i] == QLatin1Char('.');
        if (join && i + 1 < text.size() && !text[i + 1].isSpace())
            out += kBreakHere;
    }
    return out;
}

LaidOut layOut(const QString& text, const QFont& font, double width, QTextOption::WrapMode wrap)
{
    QString prepared = text;
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    LaidOut laid;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString cut = prepared.mid(line.textStart(), line.textLength());
        cut.remove(kBreakHere);
        cut.replace(QChar::LineSeparator, QLatin1Char(' '));
        laid.cut << cut;
        laid.lines << cut.trimmed();
        laid.widest = std::max(laid.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return laid;
}

int pixelSizeOf(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

Label::Lines Label::wrappedLines(const QString& text, const QFont& font, const QSizeF& size, Overflow overflow,
                                 int maxLines)
{
    // Half a pixel of slack: a width measured in fractions is not cut by its own rounding.
    constexpr double kSlack = 0.5;
    const bool shrinks = overflow == Overflow::ShrinkThenShorten;
    const QTextOption::WrapMode wrap = shrinks ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere;
    const int full = std::max(1, pixelSizeOf(font));
    const int smallest = shrinks ? std::max(1, int(std::ceil(full * kSmallestFontFactor))) : full;

    Lines result;
    result.font = font;
    LaidOut laid;
    const auto fitFromFullSize = [&](const QString& source) {
        for (int px = full;; --px) {
            result.font.setPixelSize(px);
            result.lineHeight = QFontMetricsF(result.font).height();
            laid = layOut(source, result.font, size.width(), wrap);
            const bool fits = laid.widest <= size.width() + kSlack &&
                              laid.lines.size() * result.lineHeight <= size.height() + kSlack &&
                              (maxLines <= 0 || laid.lines.size() <= maxLines);
            if (fits || px <= smallest)
                return fits;
        }
    };
    // A word that is still too wide at the smallest size breaks at its joins before it is shortened.
    if (!fitFromFullSize(text) && shrinks && laid.widest > size.width() + kSlack) {
        if (const QString joinable = breakableAtJoins(text); joinable != text)
            fitFromFullSize(joinable);
    }

    // What still does not fit is shortened where the reader sees it: the last line the frame holds
    // ends in an ellipsis when more follows, and a word wider than the frame ends in one.
    const QFontMetricsF metrics(result.font);
    auto room = std::max<qsizetype>(1, qsizetype((size.height() + kSlack) / result.lineHeight));
    if (maxLines > 0)
        room = std::min<qsizetype>(room, maxLines);
    if (laid.lines.size() > room) {
        const QString rest = laid.cut.mid(room - 1).join(QString()).trimmed();
        laid.lines.resize(room);
        // The ellipsis goes in before shortening: a last line that fits whole still says more followed.
        laid.lines.back() = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, size.width());
    }
    for (QString& line : laid.lines)
        if (metrics.horizontalAdvance(line) > size.width() + kSlack)
            line = metrics.elidedText(line, Qt::ElideRight, size.width());
    result.lines = laid.lines;
    return result;
}

void Label::paintEvent(QPaintEvent* event)
{
    View::paintEvent(event);
    if (text_.isEmpty())
        return;
    QPainter p(this);
    const QRectF area = rect();
    if (lines_ != 1) {
        drawLines(p, area);
        return;
    }
    const Qt::Alignment align = alignment_ | Qt::AlignVCenter;
    QString shown = text_;
    int flags = int(align);
    QFont font = font_;
    // Too long for the frame: smaller first, then on two lines where the frame has the room, and
    // only then cut.
    const double width = QFontMetricsF(font).horizontalAdvance(text_);
    if (width > area.width() && width > 0) {
        const double size = pixelSizeOf(font);
        const double fitted = std::max(size * kSmallestFontFactor, size * area.width() / width);
        font.setPixelSize(std::max(1, int(std::floor(fitted))));
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(text_) > area.width()) {
            if (area.height() >= 2 * metrics.lineSpacing() && text_.contains(QLatin1Char(' ')))
                flags |= Qt::TextWordWrap;
            else
                shown = metrics.elidedText(text_, Qt::ElideRight, area.width());
        }
    }
    p.setFont(font);
    if (shadowColor_.isValid()) {
        p.setPen(shadowColor_);
        p.drawText(area.translated(shadowOffset_), flags, shown);
    }
    p.setPen(color_);
    p.drawText(area, flags, shown);
}

void Label::drawLines(QPainter& p, const QRectF& area) const
{
    if (!laidOut_ || laidOutSize_ != area.size())
        laidOut_ = wrappedLines(text_, font_, area.size(), overflow_, lines_);
    laidOutSize_ = area.size();
    const Lines& laid = *laidOut_;
    p.setFont(laid.font);
    // Centred in the frame's height, as a single line is.
    double y = area.top() + (area.height() - laid.lines.size() * laid.lineHeight) / 2;
    const int flags = int(alignment_ | Qt::AlignVCenter);
    for (const QString& line : laid.lines) {
        const QRectF row(area.left(), y, area.width(), laid.lineHeight);
        if (shadowColor_.isValid()) {
            p.setPen(shadowColor_);
            p.drawText(row.translated(shadowOffset_), flags, line);
        }
        p.setPen(color_);
        p.drawText(row, flags, line);
        y += laid.lineHeight;
    }
}

} // namespace kit::ui
