#pragma once
// The two bars of a navigation controller: the navigation bar at the top (the screen's title, its
// left and right items or the back button) and the toolbar at the bottom (the screen's toolbar
// items). Each is tinted with one colour, or shows a background picture stretched over it; buttons
// take the bar's tint unless their item has one.

#include "kit/ui/bar_button_item.h"
#include "kit/ui/view.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace kit::ui {

class Label;

// The platform's default bar tint, a muted blue grey.
QColor defaultBarTint();

class BarBase : public View {
    Q_OBJECT
public:
    static constexpr double kHeight = 44;

    void setTintColor(const QColor& color);
    // Invalid when the default tint is in use.
    QColor tintColor() const { return tint_; }
    // Replaces the tint's gradient when set; a null Image removes it.
    void setBackgroundImage(const Image& image);
    const Image& backgroundImage() const { return background_; }

protected:
    explicit BarBase(QWidget* parent);
    QColor effectiveTint() const { return tint_.isValid() ? tint_ : defaultBarTint(); }
    // The widget that shows item on this bar (a button, the item's own widget, nothing for spaces).
    QWidget* makeItemWidget(BarButtonItem* item);
    virtual void rebuild() = 0;
    void paintEvent(QPaintEvent* event) override;
    // The widgets made by makeItemWidget since the last clearItemWidgets().
    void clearItemWidgets();

private:
    QColor tint_;
    Image background_;
    std::vector<QPointer<QWidget>> made_;
};

class NavigationBar : public BarBase {
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // Shows top (the screen on top) with a back button to back when back is given and top does not
    // hide it; onBack runs when the back button is tapped.
    void setItems(NavigationItem* top, NavigationItem* back, std::function<void()> onBack);

    // What the bar shows now.
    QString shownTitle() const;
    // Empty when no back button is shown.
    QString shownBackTitle() const;
    // Taps the back button (as a click would); false when none is shown.
    bool tapBack();

protected:
    void layoutSubviews() override;
    void rebuild() override;

private:
    QPointer<NavigationItem> top_;
    QPointer<NavigationItem> back_;
    std::function<void()> onBack_;
    Label* title_ = nullptr;
    QPointer<QWidget> titleView_;
    QPointer<QWidget> backButton_;
    // The widgets shown left and right of the title, with the item each shows (none for the back
    // button).
    std::vector<std::pair<QPointer<QWidget>, QPointer<BarButtonItem>>> left_;
    std::vector<std::pair<QPointer<QWidget>, QPointer<BarButtonItem>>> right_;
};

class Toolbar : public BarBase {
    Q_OBJECT
public:
    explicit Toolbar(QWidget* parent = nullptr);

    void setItems(const QList<BarButtonItem*>& items);
    QList<BarButtonItem*> items() const;

protected:
    void layoutSubviews() override;
    void rebuild() override;

private:
    QList<QPointer<BarButtonItem>> items_;
    std::vector<QPointer<QWidget>> widgets_; // one per item; null for spaces
};

} // namespace kit::ui
