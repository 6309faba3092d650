/*
 * Builds the widgets the notebook dialogs share, each made under parent with its frame set and
 * then returned. keepKeysIn sets the focus routing that keeps typing in the name field after a
 * click elsewhere on the dialog.
 */
#include "shell/notebooks/dialog_parts.h"

#include "shell/notebooks/covers.h"

namespace notebooks {

kit::ui::Label* makeCaption(QWidget* parent, const QRectF& frame, const QString& text, int pointSize)
{
    auto* label = new kit::ui::Label(frame, text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    label->setTextFont(font);
    label->setTextColor(Qt::white);
    label->setShadowColor(Qt::black);
    label->setShadowOffset(QPointF(1, 1));
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

kit::ui::Button* makeWideButton(QWidget* parent, const QRectF& frame, const QString& title,
                                std::function<void()> action)
{
    auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom, frame, parent);
    button->setBackgroundImage(
        kit::ui::Image::named(QStringLiteral("button_print.png")).resizable(kit::ui::EdgeInsets::all(14)));
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setAction(std::move(action));
    return button;
}

kit::ui::Button* makeColourButton(QWidget* parent, int kind, double x, double y, std::function<void()> action)
{
    auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom,
                                       QRectF(x, y, kColourButtonSize, kColourButtonSize), parent);
    // kind must be 0 to 4, because kinds 5 and 6 have a nullptr button picture in kCovers.
    button->setImage(kit::ui::Image::named(QString::fromLatin1(kCovers[size_t(kind)].button)));
    button->setAction(std::move(action));
    return button;
}

void keepKeysIn(QWidget* view, QWidget* field)
{
    // A click's keys go to the nearest widget up from the one clicked that takes them on a click:
    // view, which hands them on to field.
    view->setFocusPolicy(Qt::ClickFocus);
    // With a focus proxy, focus given to view goes to field instead, so a click that lands on view
    // ends with field holding the keys.
    view->setFocusProxy(field);
}

} // namespace notebooks
