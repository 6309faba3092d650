#include "kit/ui/key_scope.h"

#include "kit/ui/alert_view.h"
#include "kit/ui/scaled_stage.h"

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

#include <algorithm>
#include <optional>
#include <vector>

namespace kit::ui {

namespace {
// Hands a key on to target, as it came, when target is still there (giving it the focus may have
// taken it away).
void sendCopy(const QKeyEvent& key, const QPointer<QWidget>& target)
{
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
    copy.setTimestamp(key.timestamp());
    if (target)
        QCoreApplication::sendEvent(target, &copy);
}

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

// ---- what lies over the screens ----

// The widget that shows w one step up: its parent, or, for a top level held in a stage, the stage.
// A window of its own (a dialog, a menu) is shown by nothing of ours.
QWidget* shownBy(const QWidget* w)
{
    if (!w->isWindow())
        return w->parentWidget();
    QGraphicsProxyWidget* proxy = w->graphicsProxyWidget();
    if (proxy && proxy->scene() && !proxy->scene()->views().isEmpty())
        return proxy->scene()->views().front();
    return nullptr;
}

// Whether inner is outer or lies inside it, also through stages.
bool shows(const QWidget* outer, const QWidget* inner)
{
    if (!outer)
        return false;
    for (const QWidget* w = inner; w; w = shownBy(w))
        if (w == outer)
            return true;
    return false;
}

// A scope or a hold, in the order they opened.
struct Layer {
    const QObject* owner;
    QPointer<QWidget> widget;
    bool hold;
};

std::vector<Layer>& layers()
{
    static std::vector<Layer> all;
    return all;
}

void addLayer(const QObject* owner, QWidget* widget, bool hold)
{
    layers().push_back({owner, widget, hold});
}

void removeLayer(const QObject* owner)
{
    std::erase_if(layers(), [owner](const Layer& l) { return l.owner == owner; });
}

// The front-most: the keys belong to `widget`; keys typed behind it go to `target` (none for a
// hold, which keeps them from everything).
struct Front {
    const QObject* owner = nullptr;
    QWidget* widget = nullptr;
    QWidget* target = nullptr;
};

std::optional<Front> front()
{
    const std::vector<AlertView*> alerts = AlertView::visibleAlerts();
    if (!alerts.empty())
        return Front{alerts.back(), alerts.back(), alerts.back()};
    const std::vector<Layer>& all = layers();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!it->widget)
            continue;
        if (it->hold)
            return Front{it->owner, it->widget, nullptr};
        QWidget* field = firstField(it->widget);
        return Front{it->owner, it->widget, field ? field : it->widget.data()};
    }
    return std::nullopt;
}

int routingFocus = 0;

void routeFocus(QWidget* target)
{
    if (!target)
        return;
    ++routingFocus;
    target->setFocus(Qt::OtherFocusReason);
    --routingFocus;
}

// Keys typed in a window go to its front-most layer. Each key event is judged once, where it is
// first delivered: its way on to the parents (a field that leaves Return to its sheet) and through
// a stage to the focus inside is the same delivery, whatever opens or closes meanwhile.
class KeyRouter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
            type != QEvent::InputMethod)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* receiver = static_cast<QWidget*>(watched);
        if (isSameDelivery(event, receiver)) {
            last_.receiver = receiver;
            return false;
        }
        const std::optional<Front> f = front();
        if (!f || !f->widget || topLevelShowing(receiver) != topLevelShowing(f->widget)) {
            remember(event, receiver);
            return false;
        }
        if (takenInside(*f, receiver)) {
            if (type == QEvent::KeyPress && tabWithin(*f, static_cast<QKeyEvent*>(event)))
                return true;
            remember(event, receiver);
            return false;
        }
        // Behind the front-most: no shortcut of a screen there runs, and the key goes to the front.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
        } else if (type == QEvent::KeyPress && f->target) {
            auto* key = static_cast<QKeyEvent*>(event);
            QPointer<QWidget> target = f->target;
            routeFocus(target);
            sendCopy(*key, target);
        }
        return true;
    }

private:
    // Tab and Shift+Tab go round what takes the keys inside a popover or sheet, never on to the
    // screen behind it. A text that takes Tab as a character keeps it.
    static bool tabWithin(const Front& f, const QKeyEvent* key)
    {
        if (!f.target || qobject_cast<AlertView*>(f.widget))
            return false;
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const bool backward = key->key() == Qt::Key_Backtab ||
                              (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (key->key() != Qt::Key_Tab && !backward)
            return false;
        QWidget* focus = keyFocusWidget();
        if (!focus || !shows(f.widget, focus))
            return false;
        if (auto* text = qobject_cast<QTextEdit*>(focus); text && !text->tabChangesFocus())
            return false;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus); plain && !plain->tabChangesFocus())
            return false;
        for (QWidget* w = backward ? focus->previousInFocusChain() : focus->nextInFocusChain(); w && w != focus;
             w = backward ? w->previousInFocusChain() : w->nextInFocusChain()) {
            if (f.widget->isAncestorOf(w) && takesKeys(w, f.widget)) {
                w->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                break;
            }
        }
        return true;
    }

    // The key reaches the front-most layer: sent inside it, or on its way to (or back from) the
    // focus inside it (the stage of a scaled window, the screen area under a popover).
    static bool takenInside(const Front& f, QWidget* receiver)
    {
        if (!f.target)
            return false;
        if (shows(f.widget, receiver))
            return true;
        QWidget* focus = keyFocusWidget();
        return shows(receiver, f.widget) && focus && shows(f.widget, focus);
    }

    // An event let through, and where it was last: on its way it goes on to that widget's parents,
    // or through a stage to the widget inside that has the keys.
    struct Delivery {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        quint64 timestamp = 0;
        QPointer<QWidget> receiver;
    };

    static Delivery deliveryOf(const QEvent* event, QWidget* receiver)
    {
        Delivery d{event, event->type(), 0, 0, receiver};
        if (event->type() != QEvent::InputMethod) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            d.key = key->key();
            d.timestamp = key->timestamp();
        }
        return d;
    }
    bool isSameDelivery(const QEvent* event, QWidget* receiver) const
    {
        const Delivery d = deliveryOf(event, receiver);
        return d.event == last_.event && d.type == last_.type && d.key == last_.key && d.timestamp == last_.timestamp &&
               last_.receiver && (shows(receiver, last_.receiver) || shows(last_.receiver, receiver));
    }
    void remember(const QEvent* event, QWidget* receiver) { last_ = deliveryOf(event, receiver); }

    Delivery last_;
};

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

bool keysTakenByLayer()
{
    return front().has_value();
}

bool keysToFrontLayer()
{
    const std::optional<Front> f = front();
    if (!f)
        return false;
    // A hold: the keys leave whatever had them.
    routeFocus(f->target ? f->target : f->widget);
    return true;
}

bool isRoutingFocus()
{
    return routingFocus > 0;
}

void giveKeysBack(QWidget* previous)
{
    const bool canTake = previous && previous->isVisible() && previous->isEnabled();
    const std::optional<Front> f = front();
    if (!f) {
        if (canTake)
            routeFocus(previous);
        return;
    }
    if (canTake && f->target && shows(f->widget, previous))
        routeFocus(previous);
    else
        keysToFrontLayer();
}

void routeKeysToFrontLayer()
{
    static QPointer<KeyRouter> router;
    if (router || !QCoreApplication::instance())
        return;
    router = new KeyRouter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(router);
}

// ---- KeyScope ----

KeyScope::KeyScope(QWidget* scope, std::function<void()> onEscape, std::function<void()> onReturn)
    : QObject(scope)
    , scope_(scope)
    , previous_(keyFocusWidget())
    , onEscape_(std::move(onEscape))
    , onReturn_(std::move(onReturn))
{
    if (!scope)
        return;
    routeKeysToFrontLayer();
    addLayer(this, scope, false);
    open_ = true;
    scope->installEventFilter(this);
    // Taking the keys itself while it is open; a view that stays after (a screen the scope lay
    // over) gets its own way back.
    policy_ = scope->focusPolicy();
    if (policy_ == Qt::NoFocus)
        scope->setFocusPolicy(Qt::ClickFocus);
    takeFocus();
}

KeyScope::~KeyScope()
{
    giveBack();
}

void KeyScope::giveBack()
{
    if (!open_)
        return;
    open_ = false;
    removeLayer(this);
    if (scope_)
        scope_->setFocusPolicy(policy_);
    QPointer<QWidget> previous = previous_;
    previous_ = nullptr;
    // The keys went elsewhere meanwhile: they stay there.
    if (QWidget* now = keyFocusWidget(); now && !shows(scope_, now))
        return;
    giveKeysBack(previous && !shows(scope_, previous) ? previous.data() : nullptr);
}

void KeyScope::takeFocus()
{
    if (!scope_ || !open_)
        return;
    // Under an alert (a first-use tip shown as the popover opens), the keys come when it goes.
    const std::optional<Front> f = front();
    if (!f || f->owner != this)
        return;
    routeFocus(f->target);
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

// ---- KeyHold ----

KeyHold::KeyHold(QWidget* within, QObject* parent)
    : QObject(parent)
    , within_(within)
    , previous_(keyFocusWidget())
{
    if (!within)
        return;
    routeKeysToFrontLayer();
    addLayer(this, within, true);
    if (const std::optional<Front> f = front(); f && f->owner == this)
        routeFocus(within);
}

KeyHold::~KeyHold()
{
    removeLayer(this);
    if (QWidget* now = keyFocusWidget(); now && now != within_)
        return;
    giveKeysBack(previous_);
}

// ---- StrayKeys ----

namespace {
bool typesText(const QKeyEvent* key)
{
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Tab: case Qt::Key_Backspace: case Qt::Key_Delete:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_End:
        return true;
    default:
        return !key->text().isEmpty() && key->text().front().isPrint();
    }
}
} // namespace

StrayKeys::StrayKeys(QWidget* view, std::function<QWidget*()> home)
    : QObject(view)
    , view_(view)
    , home_(std::move(home))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool StrayKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !view_ || !view_->isVisible())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!typesText(key) || keysTakenByLayer())
        return false;
    // Nowhere: the key goes to what shows the screen, which does nothing with it.
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* focus = keyFocusWidget();
    const bool nowhere = !focus || shows(focus, view_);
    if (!nowhere || !shows(receiver, view_) || topLevelShowing(receiver) != topLevelShowing(view_))
        return false;
    QPointer<QWidget> home = home_ ? home_() : nullptr;
    if (!home)
        return false;
    home->setFocus(Qt::OtherFocusReason);
    sendCopy(*key, home);
    return true;
}

} // namespace kit::ui
