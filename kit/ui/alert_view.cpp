/*
 * Builds an alert from a title, a message and button titles, a given cancel title becoming button
 * 0. show() wraps the alert in a dimmed backdrop over the host, centres it, remembers where the
 * keys were, adds it to the shown list and fades the backdrop in. A button, Escape or Return goes
 * through clickButton, which dismisses first and then calls the handler with the index. Dismissal
 * takes the alert off the list, hands the keys back and fades the backdrop out, taking the alert
 * with it. The shown list is read by visibleAlerts(), raiseShownAlerts() and the activity overlay,
 * which keeps alerts above itself.
 */
#include "kit/ui/alert_view.h"

#include "kit/ui/key_scope.h"

#include <QApplication>

#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/window.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kit::ui {

namespace {

constexpr double kPadding = 16;
constexpr double kButtonHeight = 43;
constexpr double kButtonGap = 8;
constexpr double kFadeSeconds = 0.2;

std::vector<AlertView*>& shownAlerts()
{
    static std::vector<AlertView*> alerts;
    return alerts;
}

// The platform alert's own background: a translucent dark blue panel with a light rim.
Image alertBackground()
{
    QImage img(60, 60, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 1.5, 57, 57), 10, 10);
    QLinearGradient g(0, 0, 0, 60);
    g.setColorAt(0, QColor(70, 90, 140, 235));
    g.setColorAt(1, QColor(10, 25, 70, 235));
    p.fillPath(path, g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.drawPath(path);
    p.end();
    // The 20-point insets keep the rounded corners and rim unstretched at any size.
    return Image(img).resizable(EdgeInsets::all(20));
}

Image alertButtonBackground(bool pressed)
{
    QImage img(30, 30, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, 0.5, 29, 29), 6, 6);
    p.fillPath(path, pressed ? QColor(255, 255, 255, 110) : QColor(255, 255, 255, 45));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawPath(path);
    p.end();
    // The brighter image, for pressed, is given to the Highlighted state.
    return Image(img).resizable(EdgeInsets::all(8));
}

QFont titleFont()
{
    QFont f;
    f.setPixelSize(18);
    f.setBold(true);
    return f;
}

QFont messageFont()
{
    QFont f;
    f.setPixelSize(16);
    return f;
}

} // namespace

AlertView::AlertView(const QString& title, const QString& message, const QString& cancelButtonTitle,
                     const QStringList& otherButtonTitles, Handler onButton)
    : handler_(std::move(onButton))
{
    setFocusPolicy(Qt::StrongFocus);
    background_ = new ImageView(alertBackground(), this);
    titleLabel_ = new Label(this);
    titleLabel_->setText(title);
    titleLabel_->setTextFont(titleFont());
    titleLabel_->setTextColor(Qt::white);
    titleLabel_->setTextAlignment(Qt::AlignHCenter);
    titleLabel_->setNumberOfLines(0);
    messageLabel_ = new Label(this);
    messageLabel_->setText(message);
    messageLabel_->setTextFont(messageFont());
    messageLabel_->setTextColor(Qt::white);
    messageLabel_->setTextAlignment(Qt::AlignHCenter);
    messageLabel_->setNumberOfLines(0);

    // An empty cancel title means no cancel button, and Escape then does nothing.
    hasCancel_ = !cancelButtonTitle.isEmpty();
    if (hasCancel_)
        buttonTitles_.push_back(cancelButtonTitle);
    buttonTitles_ += otherButtonTitles;
    for (int i = 0; i < buttonTitles_.size(); ++i) {
        auto* b = new Button(this);
        b->setTitle(buttonTitles_[i]);
        b->setTitleColor(Qt::white);
        b->setBackgroundImage(alertButtonBackground(false));
        b->setBackgroundImage(alertButtonBackground(true), Button::State::Highlighted);
        // Each action captures its own index, which is also the index the handler receives.
        b->setAction([this, i] { clickButton(i); });
        buttons_.push_back(b);
    }
    // The labels are filled first because preferredHeight() measures their text.
    setFrame(QRectF(0, 0, kWidth, preferredHeight()));
}

AlertView::~AlertView()
{
    std::erase(shownAlerts(), this);
}

QString AlertView::title() const
{
    return titleLabel_->text();
}

QString AlertView::message() const
{
    return messageLabel_->text();
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    // An index out of range answers an empty string.
    return index >= 0 && index < buttonTitles_.size() ? buttonTitles_[index] : QString();
}

double AlertView::preferredHeight() const
{
    const double textWidth = kWidth - 2 * kPadding;
    auto textHeight = [textWidth](const QString& text, const QFont& font) {
        if (text.isEmpty())
            return 0.0;
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, textWidth, 10000), Qt::TextWordWrap, text).height();
    };
    // Title and message are measured wrapped to the alert's width less both paddings; empty text
    // counts 0, but the 8-point gap between them always counts.
    double h = kPadding + textHeight(title(), titleFont()) + 8 + textHeight(message(), messageFont()) + kPadding;
    const int n = numberOfButtons();
    // Two buttons share one row, adding 43 + 16. Stacked, three add 3 × 43 + 2 × 8 + 16 = 161.
    if (n == 2)
        h += kButtonHeight + kPadding;
    else if (n > 0)
        h += n * kButtonHeight + (n - 1) * kButtonGap + kPadding;
    return std::ceil(h);
}

void AlertView::layoutSubviews()
{
    const QRectF b = bounds();
    kit::ui::setFrame(background_, b);
    // The width comes from the current bounds, not kWidth, so a resized alert lays out to its own
    // width.
    const double textWidth = b.width() - 2 * kPadding;
    auto textHeight = [textWidth](const QString& text, const QFont& font) {
        if (text.isEmpty())
            return 0.0;
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, textWidth, 10000), Qt::TextWordWrap, text).height();
    };
    double y = kPadding;
    const double th = textHeight(title(), titleFont());
    kit::ui::setFrame(titleLabel_, QRectF(kPadding, y, textWidth, th));
    y += th + 8;
    const double mh = textHeight(message(), messageFont());
    kit::ui::setFrame(messageLabel_, QRectF(kPadding, y, textWidth, mh));

    const int n = numberOfButtons();
    if (n == 2) {
        // Side by side, cancel on the left as the platform places it.
        const double w = (textWidth - kButtonGap) / 2;
        const double by = b.height() - kPadding - kButtonHeight;
        kit::ui::setFrame(buttons_[0], QRectF(kPadding, by, w, kButtonHeight));
        kit::ui::setFrame(buttons_[1], QRectF(kPadding + w + kButtonGap, by, w, kButtonHeight));
    } else {
        // The stack's top is chosen so that its last button ends one padding above the bottom.
        double by = b.height() - kPadding - n * kButtonHeight - std::max(0, n - 1) * kButtonGap;
        // The cancel button comes last when the buttons are stacked.
        for (int k = 0; k < n; ++k) {
            // With a cancel, the rows hold buttons 1, 2 and so on, then 0: three buttons go 1, 2,
            // 0.
            const int index = hasCancel_ ? (k + 1) % n : k;
            kit::ui::setFrame(buttons_[index], QRectF(kPadding, by, textWidth, kButtonHeight));
            by += kButtonHeight + kButtonGap;
        }
    }
}

void AlertView::show(QWidget* host)
{
    // An alert shows at most once, and never after it was dismissed.
    if (shown_ || dismissed_)
        return;
    if (!host) {
        Window* window = Window::keyWindow();
        host = window ? window->screenView() : nullptr;
    }
    // Without a host the backdrop is a parentless view 40 points larger than the alert each way.
    backdrop_ = new View(host ? kit::ui::bounds(host) : QRectF(0, 0, kWidth + 40, preferredHeight() + 40), host);
    backdrop_->setBackgroundColor(QColor(0, 0, 0, 100));
    // The alert becomes the backdrop's child; the activity overlay finds alerts over a host
    // through this parentage.
    setParent(backdrop_);
    const QRectF area = kit::ui::bounds(backdrop_);
    QRectF f(0, 0, kWidth, preferredHeight());
    f.moveCenter(area.center());
    setFrame(QRectF(std::round(f.x()), std::round(f.y()), f.width(), f.height()));
    View::show();
    backdrop_->show();
    backdrop_->raise();
    // Recorded before setFocus(), so dismissal can send the keys back to what had them.
    previousFocus_ = keyFocusWidget();
    shown_ = true;
    shownAlerts().push_back(this);
    // In front of everything: the keys are the alert's, wherever they were.
    routeKeysToFrontLayer();
    setFocus();
    // Only the backdrop fades; the alert, its child, fades with it.
    kit::ui::setAlpha(backdrop_, 0);
    animate(kFadeSeconds, [this] { kit::ui::setAlpha(backdrop_, 1); });
}

// The index is not used.
void AlertView::dismissWithClickedButtonIndex(int, bool animated)
{
    if (dismissed_)
        return;
    dismissed_ = true;
    std::erase(shownAlerts(), this);
    // The keys go back where they were, or to what lies in front now, unless they already went
    // elsewhere.
    if (QWidget* now = keyFocusWidget(); !now || now == this || isAncestorOf(now))
        giveKeysBack(previousFocus_ && previousFocus_ != this && !isAncestorOf(previousFocus_) ? previousFocus_.data()
                                                                                               : nullptr);
    View* backdrop = backdrop_;
    // An alert never shown has no backdrop and is deleted directly.
    if (!backdrop) {
        deleteLater();
        return;
    }
    // The backdrop takes the alert with it.
    backdrop->setUserInteractionEnabled(false);
    // Not animated, the fade lasts 0 s; the guarded pointer is null if the backdrop was destroyed
    // meanwhile.
    animate(animated ? kFadeSeconds : 0, [backdrop] { kit::ui::setAlpha(backdrop, 0); },
            [guarded = QPointer<View>(backdrop)](bool) { removeFromSuperview(guarded); });
}

void AlertView::clickButton(int index)
{
    // A dismissed alert ignores later clicks, so a second click during the fade runs no handler.
    if (dismissed_ || index < 0 || index >= numberOfButtons())
        return;
    // The alert goes first, so that a handler may show the next alert at once.
    Handler handler = handler_;
    // The handler runs from the copy taken above.
    dismissWithClickedButtonIndex(index, true);
    if (handler)
        handler(index);
}

void AlertView::keyPressEvent(QKeyEvent* event)
{
    // Escape presses button 0, and only when it is a cancel button.
    if (event->key() == Qt::Key_Escape && hasCancel_) {
        clickButton(0);
        return;
    }
    // Return and Enter press the default button, if there is one; every other key goes on to View.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && defaultButtonIndex() >= 0) {
        clickButton(defaultButtonIndex());
        return;
    }
    View::keyPressEvent(event);
}

int AlertView::defaultButtonIndex() const
{
    // The last button is the default unless it is the destructive one; then the cancel button is,
    // unless it is destructive too, and then none is (-1). With Cancel and a destructive Delete,
    // Return presses Cancel.
    const int last = numberOfButtons() - 1;
    if (last < 0)
        return -1;
    if (last != destructive_)
        return last;
    return cancelButtonIndex() != destructive_ ? cancelButtonIndex() : -1;
}

std::vector<AlertView*> AlertView::visibleAlerts()
{
    return shownAlerts();
}

void AlertView::raiseShownAlerts()
{
    // Raised in the order shown, so the latest alert ends on top.
    for (AlertView* alert : shownAlerts())
        if (alert->backdrop_)
            alert->backdrop_->raise();
}

} // namespace kit::ui
