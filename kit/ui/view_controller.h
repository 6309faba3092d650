#pragma once
// One screen: a view made when first asked for, and the calls a screen gets as it is loaded, comes
// on and goes off screen, and as the interface turns. Containers (the navigation controller, the
// window) make these calls; a screen overrides the ones it needs.

#include "kit/ui/bar_button_item.h"
#include "kit/ui/geometry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace kit::ui {

class NavigationController;

class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // The screen's view; loadView() and viewDidLoad() run the first time it is asked for.
    QWidget* view();
    bool isViewLoaded() const { return !view_.isNull(); }

    QString title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(const QString& title);
    NavigationItem* navigationItem() { return &navigationItem_; }

    // The navigation controller that holds this screen, if any.
    NavigationController* navigationController() const { return navigationController_; }

    QList<BarButtonItem*> toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(const QList<BarButtonItem*>& items, bool animated = false);

    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    // Whether the screen is on screen (between did-appear and will-disappear).
    bool isOnScreen() const { return onScreen_; }

    // Whether the interface may turn to o while this screen is shown; yes by default.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o);

    // ---- for containers ----
    // Calls viewWillAppear / viewWillDisappear (appearing true / false), then, with the end call,
    // viewDidAppear / viewDidDisappear. Unbalanced or repeated calls are ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Turns the interface: willRotate..., the orientation changes, willAnimateRotation..., and
    // didRotate..., each for this screen and then the screens it holds. relayout runs between the
    // first two steps to give views their new size.
    void rotate(InterfaceOrientation to, double duration, const std::function<void()>& relayout = {});
    void setNavigationControllerInternal(NavigationController* nav) { navigationController_ = nav; }
    void setInterfaceOrientationInternal(InterfaceOrientation o);

signals:
    void toolbarItemsChanged(bool animated);

protected:
    // Makes the view; the default is an empty, transparent view of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation to, double duration) { (void)to, (void)duration; }
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation to, double duration) { (void)to, (void)duration; }
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation from) { (void)from; }

    // For loadView(): the view this screen shows (owned by the screen from now on).
    void setView(QWidget* view);
    // The screens that get the rotation calls after this one (the navigation controller's top).
    virtual std::vector<ViewController*> rotationChildren() const { return {}; }

public:
    // Escape on this screen presented as a sheet: true when the screen left in its own way (one
    // that must tell others it is going); false lets the sheet simply close.
    virtual bool escapePressed() { return false; }

private:
    enum class Appearance { Off, Appearing, On, Disappearing };
    QPointer<QWidget> view_;
    QString title_;
    NavigationItem navigationItem_;
    NavigationController* navigationController_ = nullptr;
    QList<BarButtonItem*> toolbarItems_;
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    Appearance appearance_ = Appearance::Off;
    bool onScreen_ = false;
    bool transitionAnimated_ = false;
    bool loading_ = false;
};

} // namespace kit::ui
