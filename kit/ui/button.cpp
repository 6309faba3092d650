/*
 * Draws a QAbstractButton itself from per-state maps of picture, background, title and title
 * colour. state() picks the current state, and lookup() takes that state's entry, else the Normal
 * one, else a fixed default. paintEvent draws the background, then the picture and title side by
 * side inside the insets. It darkens the picture when pressed, or fades it when disabled, only if
 * that state has no picture of its own. The action runs from QAbstractButton::clicked, and a
 * button with neither tooltip nor title takes its tooltip from pictureTooltip.
 */
#include "kit/ui/button.h"

#include "kit/ui/shortcuts.h"

#include <QHelpEvent>
#include <QToolTip>

#include "kit/ui/view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace kit::ui {

namespace {
// The picture as the platform shows it pressed: its own pixels darkened, its shape kept.
Image darkened(const Image& image)
{
    // A null picture comes back unchanged.
    if (image.isNull())
        return image;
    QImage pixels = image.pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&pixels);
    // SourceAtop paints only where the picture already has pixels, so transparent parts stay
    // transparent and the outline is kept; the copy is converted to premultiplied ARGB first so
    // the painter works on 32-bit pixels.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(pixels.rect(), QColor(0, 0, 0, 90));
    p.end();
    Image out(pixels, image.name());
    // A resizable picture stays resizable with the same caps, so a darkened background still
    // stretches over the whole button.
    return image.isResizable() ? out.resizable(image.capInsets()) : out;
}
} // namespace

Button::Button(QWidget* parent)
    : QAbstractButton(parent)
{
    font_.setPixelSize(15);
    font_.setBold(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy runs: the action may take the button, and with it the action, away.
        if (const std::function<void()> action = action_)
            action();
    });
}

bool Button::event(QEvent* event)
{
    // A button of pictures only says what it does from the string table.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && title(State::Normal).isEmpty()) {
        // The name comes from the normal picture, or from the background when there is no picture.
        const QString name = image(State::Normal).isNull() ? backgroundImage(State::Normal).name() : image(State::Normal).name();
        const QString tip = pictureTooltip(name, this);
        if (!tip.isEmpty())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        else
            event->ignore();
        // True in both branches, so the base class never shows a tip of its own; ignore() marks
        // that there was nothing to show.
        return true;
    }
    return QAbstractButton::event(event);
}

Button::Button(Type type, const QRectF& f, QWidget* parent)
    : Button(parent)
{
    type_ = type;
    // A normal title colour is given so that the title is not drawn in the white fallback on the
    // white rounded fill.
    if (type == Type::RoundedRect)
        titleColors_[State::Normal] = QColor(50, 79, 133);
    kit::ui::setFrame(this, f);
}

template <typename T>
T Button::lookup(const std::map<State, T>& values, State state, const T& fallback)
{
    // With only a Normal colour stored, lookup(titleColors_, Highlighted, white) returns the
    // Normal colour; with an empty map it returns white.
    if (const auto it = values.find(state); it != values.end())
        return it->second;
    if (const auto it = values.find(State::Normal); it != values.end())
        return it->second;
    return fallback;
}

void Button::setImage(const Image& image, State state)
{
    images_[state] = image;
    update();
}

void Button::setBackgroundImage(const Image& image, State state)
{
    backgrounds_[state] = image;
    update();
}

void Button::setTitle(const QString& title, State state)
{
    titles_[state] = title;
    // Only the normal title goes to the QAbstractButton text; titles of other states live only in
    // titles_.
    if (state == State::Normal)
        setText(title); // for accessibility and the keyboard mnemonic
    update();
}

void Button::setTitleColor(const QColor& color, State state)
{
    titleColors_[state] = color;
    update();
}

void Button::setTitleFont(const QFont& font)
{
    font_ = interfaceFont(font);
    update();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    insets_ = insets;
    update();
}

void Button::setContentHorizontalAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped. paintEvent tests only AlignHCenter and AlignRight, and anything
    // else is drawn left-aligned.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

Image Button::image(State state) const
{
    return lookup(images_, state, Image());
}

Image Button::backgroundImage(State state) const
{
    return lookup(backgrounds_, state, Image());
}

QString Button::title(State state) const
{
    return lookup(titles_, state, QString());
}

QColor Button::titleColor(State state) const
{
    return lookup(titleColors_, state, QColor(Qt::white));
}

Button::State Button::state() const
{
    // Order matters: disabled wins over pressed, which wins over selected, so a selected button
    // shows Highlighted while held down.
    if (!isEnabled())
        return State::Disabled;
    if (isDown())
        return State::Highlighted;
    if (selected_)
        return State::Selected;
    return State::Normal;
}

void Button::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

void Button::setAction(std::function<void()> action)
{
    action_ = std::move(action);
}

QSize Button::sizeHint() const
{
    // Picture and title lie side by side: a 20x20 picture, a 40x18 title and insets of 5 on every
    // side give 70 x 30.
    const QSizeF picture = image(State::Normal).size();
    const QSizeF text = QFontMetricsF(font_).size(Qt::TextSingleLine, title(State::Normal));
    const double w = picture.width() + text.width() + insets_.left + insets_.right;
    const double h = std::max(picture.height(), text.height()) + insets_.top + insets_.bottom;
    return QSizeF(w, h).toSize();
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const State s = state();
    // Without a picture of its own, a state shows the normal one, pressed darker, disabled fainter.
    const bool dimPressed = s == State::Highlighted && !images_.count(s) && !backgrounds_.count(s);
    const bool fadeDisabled = s == State::Disabled && !images_.count(s) && !backgrounds_.count(s);
    if (fadeDisabled)
        p.setOpacity(0.5);

    const QRectF area = rect();
    const Image background = dimPressed ? darkened(backgroundImage(s)) : backgroundImage(s);
    if (!background.isNull()) {
        background.draw(p, area);
    } else if (type_ == Type::RoundedRect) {
        QPainterPath path;
        path.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        // The rounded button turns blue only while pressed; every other state fills it white.
        p.fillPath(path, s == State::Highlighted ? QColor(22, 108, 236) : QColor(Qt::white));
        p.setPen(QPen(QColor(160, 160, 160), 1));
        p.drawPath(path);
    }

    const QRectF content = area.adjusted(insets_.left, insets_.top, -insets_.right, -insets_.bottom);
    const Image picture = dimPressed ? darkened(image(s)) : image(s);
    const QString label = title(s);
    // Each side is capped on its own, so a picture larger than the content is squeezed to fit
    // rather than scaled evenly.
    const QSizeF pictureSize = picture.isNull() ? QSizeF(0, 0) : picture.size().boundedTo(content.size());
    const QFontMetricsF metrics(font_);
    // The title gets what remains beside the picture: with content 100 wide, a picture 30 wide and
    // a title advance of 90, textWidth is 70 and the title is elided.
    const double textWidth = label.isEmpty() ? 0 : std::min(metrics.horizontalAdvance(label), content.width() - pictureSize.width());
    const double total = pictureSize.width() + textWidth;
    double x = content.left();
    // Centring puts the midpoint of the picture and title together on the content's centre.
    if (alignment_ & Qt::AlignHCenter)
        x = content.center().x() - total / 2;
    else if (alignment_ & Qt::AlignRight)
        x = content.right() - total;
    if (!picture.isNull()) {
        picture.draw(p, QRectF(QPointF(x, content.center().y() - pictureSize.height() / 2), pictureSize));
        x += pictureSize.width();
    }
    if (!label.isEmpty()) {
        QColor color = titleColor(s);
        // A pressed RoundedRect with no highlighted colour of its own draws white text on the blue
        // fill.
        if (type_ == Type::RoundedRect && s == State::Highlighted && !titleColors_.count(s))
            color = Qt::white;
        p.setFont(font_);
        p.setPen(color);
        const QString shown = metrics.elidedText(label, Qt::ElideRight, textWidth);
        p.drawText(QRectF(x, content.top(), textWidth, content.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
}

} // namespace kit::ui
