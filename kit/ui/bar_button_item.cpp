/*
 * Builds bar button items through static factories, each setting the kind and only the fields that
 * kind uses, and keeps navigation items that hold a screen's title and its left and right item
 * lists. Every setter stores its value and then emits changed(), so a bar redraws after each
 * single change. A navigation item re-emits the changed() of each bar button item it is given, so
 * a bar listening only to the navigation item also hears edits made to its buttons.
 */
#include "kit/ui/bar_button_item.h"

namespace kit::ui {

BarButtonItem::BarButtonItem(Kind kind, QObject* parent)
    : QObject(parent)
    , kind_(kind)
{
}

BarButtonItem* BarButtonItem::withTitle(const QString& title, Style style, std::function<void()> action, QObject* parent)
{
    // Factories emit no changed(): the object is new and nothing can be connected to it yet.
    auto* item = new BarButtonItem(Kind::Title, parent);
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

BarButtonItem* BarButtonItem::withImage(const Image& image, Style style, std::function<void()> action, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::Picture, parent);
    item->image_ = image;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

BarButtonItem* BarButtonItem::withCustomView(QWidget* view, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::Custom, parent);
    // custom_ is a QPointer, so customView() turns null if the widget is deleted elsewhere; the
    // deleting lambda holds its own QPointer, so a widget already gone is not deleted twice.
    item->custom_ = view;
    // The item owns the widget: it goes with the item whatever bar shows it at the time.
    if (view)
        connect(item, &QObject::destroyed, [guarded = QPointer<QWidget>(view)] { delete guarded.data(); });
    return item;
}

BarButtonItem* BarButtonItem::flexibleSpace(QObject* parent)
{
    return new BarButtonItem(Kind::FlexibleSpace, parent);
}

BarButtonItem* BarButtonItem::fixedSpace(double width, QObject* parent)
{
    auto* item = new BarButtonItem(Kind::FixedSpace, parent);
    // Only this factory sets a width; a flexible space keeps 0 and gets its width from the bar.
    item->width_ = width;
    return item;
}

void BarButtonItem::setTitle(const QString& title)
{
    title_ = title;
    emit changed();
}

void BarButtonItem::setImage(const Image& image)
{
    image_ = image;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    emit changed();
}

void BarButtonItem::setWidth(double width)
{
    width_ = width;
    emit changed();
}

void BarButtonItem::setTintColor(const QColor& color)
{
    tint_ = color;
    emit changed();
}

void BarButtonItem::setTooltip(const QString& text)
{
    tooltip_ = text;
    emit changed();
}

void BarButtonItem::trigger()
{
    // A disabled item, or one without an action, ignores the trigger.
    if (enabled_ && action_)
        action_();
}

// ---- NavigationItem ----

void NavigationItem::setTitle(const QString& title)
{
    title_ = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget* view)
{
    titleView_ = view;
    emit changed();
}

void NavigationItem::setBackButtonTitle(const QString& title)
{
    backTitle_ = title;
    emit changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    hidesBack_ = hides;
    emit changed();
}

void NavigationItem::watch(const QList<BarButtonItem*>& items)
{
    // Null entries are skipped here but stay in the stored list. Qt::UniqueConnection keeps an
    // item that is set again, or listed on both sides, from forwarding one change twice.
    for (auto* item : items)
        if (item)
            connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem*>& items)
{
    // The list is stored as given; the navigation item does not own the items.
    left_ = items;
    watch(items);
    emit changed();
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem*>& items)
{
    right_ = items;
    watch(items);
    emit changed();
}

} // namespace kit::ui
