#include "kit/ui/key_scope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace kit::ui {

namespace {
constexpr const char* kDefaultProperty = "kit_default_button";
constexpr const char* kDestructiveProperty = "kit_destructive_button";
constexpr const char* kCancelProperty = "kit_cancel_button";

QAbstractButton* markedButton(QWidget* scope, const char* property)
{
    if (!scope)
        return nullptr;
    for (auto* button : scope->findChildren<QAbstractButton*>()) {
        if (!button->property(property).toBool() || !button->isEnabled() || !button->isVisibleTo(scope))
            continue;
        return button;
    }
    return nullptr;
}

bool isField(const QWidget* w)
{
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(w))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    return false;
}

bool takesKeys(const QWidget* w, const QWidget* scope)
{
    return w->isEnabled() && w->isVisibleTo(const_cast<QWidget*>(scope)) && (w->focusPolicy() & Qt::TabFocus);
}
} // namespace

void markDefaultButton(QWidget* button)
{
    if (button)
        button->setProperty(kDefaultProperty, true);
}

void markCancelButton(QWidget* button)
{
    if (button)
        button->setProperty(kCancelProperty, true);
}

void markDestructiveButton(QWidget* button)
{
    if (button)
        button->setProperty(kDestructiveProperty, true);
}

bool isDestructiveButton(const QWidget* button)
{
    return button && button->property(kDestructiveProperty).toBool();
}

QWidget* keyFocusWidget()
{
    QWidget* focus = QApplication::focusWidget();
    // Through the stages (the fitted screen area, a zoomed page) to the widget that has the keys.
    while (auto* view = qobject_cast<QGraphicsView*>(focus)) {
        auto* proxy = view->scene() ? dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem()) : nullptr;
        if (!proxy || !proxy->widget())
            break;
        QWidget* inner = proxy->widget()->focusWidget();
        focus = inner ? inner : proxy->widget();
    }
    return focus;
}

QWidget* firstField(QWidget* scope)
{
    if (!scope)
        return nullptr;
    // The focus chain is the order Tab takes; children made later come later in it.
    for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
        if (!scope->isAncestorOf(w))
            continue;
        if (isField(w) && takesKeys(w, scope))
            return w;
    }
    return nullptr;
}

KeyScope::KeyScope(QWidget* scope, std::function<void()> onEscape, std::function<void()> onReturn)
    : QObject(scope)
    , scope_(scope)
    , previous_(keyFocusWidget())
    , onEscape_(std::move(onEscape))
    , onReturn_(std::move(onReturn))
{
    if (!scope)
        return;
    scope->installEventFilter(this);
    if (scope->focusPolicy() == Qt::NoFocus)
        scope->setFocusPolicy(Qt::ClickFocus);
    takeFocus();
}

KeyScope::~KeyScope()
{
    giveBack();
}

void KeyScope::giveBack()
{
    if (!previous_)
        return;
    QWidget* now = keyFocusWidget();
    const bool inside = !now || (scope_ && (now == scope_ || scope_->isAncestorOf(now)));
    if (inside && previous_ && previous_->isVisible() && previous_->isEnabled() && previous_ != scope_ &&
        !(scope_ && scope_->isAncestorOf(previous_)))
        previous_->setFocus(Qt::OtherFocusReason);
    previous_ = nullptr;
}

void KeyScope::takeFocus()
{
    if (!scope_)
        return;
    if (QWidget* field = firstField(scope_))
        field->setFocus(Qt::OtherFocusReason);
    else
        scope_->setFocus(Qt::OtherFocusReason);
}

bool KeyScope::pressDefault()
{
    QAbstractButton* button = markedButton(scope_, kDefaultProperty);
    if (!button || isDestructiveButton(button))
        return false;
    button->click();
    return true;
}

bool KeyScope::pressCancel()
{
    QAbstractButton* button = markedButton(scope_, kCancelProperty);
    if (!button)
        return false;
    button->click();
    return true;
}

bool KeyScope::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != scope_ || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    if (key->key() == Qt::Key_Escape) {
        if (pressCancel())
            return true;
        if (!onEscape_)
            return false;
        // The closing may delete the scope, and this with it.
        auto escape = onEscape_;
        escape();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (onReturn_) {
            auto press = onReturn_;
            press();
            return true;
        }
        return pressDefault();
    }
    return false;
}

} // namespace kit::ui
