/*
 * Turns string-table keys into the base alert's texts before the base is built, then changes the
 * alert's look. After each base layout, image views among the children are hidden and labels take
 * the look's text colours and shadow. Painting is replaced entirely by background_, which draws
 * the panel for the current style_. setStyle() stores the style and asks for a repaint.
 */
#include "shell/widgets/custom_alert_view.h"

#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/widgets/custom_alert_look.h"

#include <QPainter>

#include <typeinfo>

namespace {
QString textFor(const QString& key)
{
    // An empty key yields an empty QString instead of being looked up.
    return key.isEmpty() ? QString() : kit::localized(key);
}

QStringList buttonTexts(const QStringList& keys)
{
    QStringList out;
    for (const QString& key : keys)
        out << CustomAlertView::buttonText(key);
    return out;
}
} // namespace

// An empty cancel key leaves the cancel text empty instead of being passed to buttonText().
CustomAlertView::CustomAlertView(const QString& titleKey, const QString& messageKey, const QString& cancelButtonKey,
                                 const QStringList& otherButtonKeys, Handler onButton)
    : AlertView(textFor(titleKey), textFor(messageKey), cancelButtonKey.isEmpty() ? QString() : buttonText(cancelButtonKey),
                buttonTexts(otherButtonKeys), std::move(onButton))
{
}

CustomAlertView::CustomAlertView(const QString& titleKey, const MessageText& message, const QString& cancelButtonKey,
                                 const QStringList& otherButtonKeys, Handler onButton)
    : AlertView(textFor(titleKey), message.text, cancelButtonKey.isEmpty() ? QString() : buttonText(cancelButtonKey),
                buttonTexts(otherButtonKeys), std::move(onButton))
{
}

QString CustomAlertView::buttonText(const QString& key)
{
    return key == QLatin1String("OK") ? key : kit::localized(key);
}

void CustomAlertView::setStyle(std::optional<int> style)
{
    style_ = style;
    // The repaint passes the new style to background_, whose cached picture is keyed on the look,
    // so it draws the picture again.
    update();
}

void CustomAlertView::layoutSubviews()
{
    AlertView::layoutSubviews();
    for (QObject* child : children()) {
        // typeid matches the exact dynamic type, so subclasses of ImageView or Label are left as
        // they are.
        if (typeid(*child) == typeid(kit::ui::ImageView)) {
            static_cast<QWidget*>(child)->hide();
        } else if (typeid(*child) == typeid(kit::ui::Label)) {
            auto* label = static_cast<kit::ui::Label*>(child);
            label->setTextColor(CustomAlertLook::textColor());
            label->setShadowColor(CustomAlertLook::textShadowColor());
            label->setShadowOffset(CustomAlertLook::textShadowOffset());
        }
    }
}

void CustomAlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    background_.paint(painter, QRectF(rect()), style_);
}
