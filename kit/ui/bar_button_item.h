#pragma once
// What the navigation bar and the toolbar show: bar button items (a title, a picture or a widget
// of the caller's, and the spaces between them) and, for each screen, its navigation item (the
// title and the items left and right of it). Both announce every change with changed(), upon which
// the bar that shows them draws them again.

#include "kit/ui/image.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kit::ui {

class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Kind { Title, Picture, Custom, FlexibleSpace, FixedSpace };
    // Plain draws the title or picture bare (toolbar style); Bordered in a tinted rounded button;
    // Done like Bordered in a stronger blue.
    enum class Style { Plain, Bordered, Done };

    static BarButtonItem* withTitle(const QString& title, Style style, std::function<void()> action, QObject* parent = nullptr);
    static BarButtonItem* withImage(const Image& image, Style style, std::function<void()> action, QObject* parent = nullptr);
    // Shows the caller's widget as it is; the item takes ownership of it.
    static BarButtonItem* withCustomView(QWidget* view, QObject* parent = nullptr);
    static BarButtonItem* flexibleSpace(QObject* parent = nullptr);
    static BarButtonItem* fixedSpace(double width, QObject* parent = nullptr);

    Kind kind() const { return kind_; }
    Style style() const { return style_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    Image image() const { return image_; }
    void setImage(const Image& image);
    QWidget* customView() const { return custom_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Width of a fixed space, or of a button (0: as wide as its content).
    double width() const { return width_; }
    void setWidth(double width);
    void setTintColor(const QColor& color);
    QColor tintColor() const { return tint_; }
    // What the pointer resting on the item tells (its shortcut's keys follow). An item of a
    // picture needs none: it tells its picture's text from the string table (shortcuts.h).
    void setTooltip(const QString& text);
    QString tooltip() const { return tooltip_; }

    // Runs the action, as a tap on the item does (nothing while disabled).
    void trigger();
    void setAction(std::function<void()> action) { action_ = std::move(action); }

signals:
    void changed();

private:
    explicit BarButtonItem(Kind kind, QObject* parent);
    Kind kind_;
    Style style_ = Style::Bordered;
    QString title_;
    Image image_;
    QPointer<QWidget> custom_;
    bool enabled_ = true;
    double width_ = 0;
    QColor tint_;
    QString tooltip_;
    std::function<void()> action_;
};

class NavigationItem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString title() const { return title_; }
    void setTitle(const QString& title);
    // A widget shown in place of the title (not owned; its screen keeps it).
    QWidget* titleView() const { return titleView_; }
    void setTitleView(QWidget* view);
    // The title of the back button that leads back to this screen; the title when empty.
    QString backButtonTitle() const { return backTitle_; }
    void setBackButtonTitle(const QString& title);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides);

    QList<BarButtonItem*> leftBarButtonItems() const { return left_; }
    QList<BarButtonItem*> rightBarButtonItems() const { return right_; }
    void setLeftBarButtonItem(BarButtonItem* item) { setLeftBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{}); }
    void setRightBarButtonItem(BarButtonItem* item) { setRightBarButtonItems(item ? QList<BarButtonItem*>{item} : QList<BarButtonItem*>{}); }
    void setLeftBarButtonItems(const QList<BarButtonItem*>& items);
    void setRightBarButtonItems(const QList<BarButtonItem*>& items);

signals:
    void changed();

private:
    void watch(const QList<BarButtonItem*>& items);
    QString title_;
    QPointer<QWidget> titleView_;
    QString backTitle_;
    bool hidesBack_ = false;
    QList<BarButtonItem*> left_;
    QList<BarButtonItem*> right_;
};

} // namespace kit::ui
