/*
 * Keeps an owned stack of screens inside a container view whose layout calls back into the
 * controller to place the navigation bar, the toolbar and the top screen's view. Push and pop
 * change the stack at once, then transition adds the new top view, refreshes the bars and slides
 * between the views. Appearance calls are forwarded only while the controller itself is visible. A
 * popped screen is parked in leaving_ and erased on a zero-delay timer once its slide is done.
 */
#include "kit/ui/navigation_controller.h"

#include "kit/ui/view.h"

namespace kit::ui {

// Routes every layout pass of the container to NavigationController::layout, so a size change
// re-places the bars and the top view.
class NavigationController::ContainerView : public View {
public:
    ContainerView(NavigationController* owner, const QRectF& frame)
        : View(frame)
        , owner_(owner)
    {
    }

protected:
    void layoutSubviews() override { owner_->layout(); }

private:
    NavigationController* owner_;
};

NavigationController::NavigationController(std::unique_ptr<ViewController> root, QObject* parent)
    : ViewController(parent)
{
    // A null root leaves the stack empty, and topViewController then returns null.
    if (root) {
        adopt(root.get());
        stack_.push_back(std::move(root));
    }
}

NavigationController::~NavigationController()
{
    // Completes any running slide before the screens are deleted.
    if (transition_)
        finishAnimation(transition_);
    // The screens' views live inside ours: let each screen delete its own view first.
    leaving_.clear();
    // Pops from the back, so screens are deleted from the top down to the root.
    while (!stack_.empty())
        stack_.pop_back();
}

void NavigationController::adopt(ViewController* controller)
{
    controller->setNavigationControllerInternal(this);
    controller->setInterfaceOrientationInternal(interfaceOrientation());
    connect(controller, &ViewController::toolbarItemsChanged, this, [this, controller](bool) {
        // Only the top screen's toolbar items are shown, so changes from screens lower down are
        // ignored.
        if (controller == topViewController())
            updateBars();
    });
}

ViewController* NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back().get();
}

std::vector<ViewController*> NavigationController::viewControllers() const
{
    std::vector<ViewController*> out;
    for (const auto& vc : stack_)
        out.push_back(vc.get());
    return out;
}

NavigationBar* NavigationController::navigationBar()
{
    // view() is called so that loadView has made bar_ before it is returned.
    view();
    return bar_;
}

Toolbar* NavigationController::toolbar()
{
    view();
    return toolbar_;
}

void NavigationController::loadView()
{
    auto* container = new ContainerView(this, QRectF(QPointF(0, 0), screenSize(interfaceOrientation())));
    setView(container);
    bar_ = new NavigationBar(container);
    toolbar_ = new Toolbar(container);
    toolbar_->setVisible(!toolbarHidden_);
    // The top view is added before the bars are raised, so the bars sit above it.
    if (auto* top = topViewController())
        addSubview(container, top->view());
    bar_->raise();
    toolbar_->raise();
    updateBars();
    layout();
}

QRectF NavigationController::contentFrame() const
{
    const QRectF all = isViewLoaded() ? bounds(const_cast<NavigationController*>(this)->view()) : QRectF();
    const double top = barHidden_ ? 0 : NavigationBar::kHeight;
    const double bottom = toolbarHidden_ ? 0 : Toolbar::kHeight;
    // For example, a 320 x 480 view with the bar shown and the toolbar hidden gives (0, 44, 320,
    // 436). Before the view loads, the width is 0 and the height is clamped to 0.
    return QRectF(0, top, all.width(), std::max(0.0, all.height() - top - bottom));
}

void NavigationController::layout()
{
    if (!isViewLoaded())
        return;
    const QRectF all = bounds(view());
    // A hidden bar is moved off the top edge and a hidden toolbar below the bottom, so hiding
    // either one animates as a slide.
    setFrame(bar_, QRectF(0, barHidden_ ? -NavigationBar::kHeight : 0, all.width(), NavigationBar::kHeight));
    setFrame(toolbar_, QRectF(0, toolbarHidden_ ? all.height() : all.height() - Toolbar::kHeight, all.width(), Toolbar::kHeight));
    // While a slide runs, the top view keeps the frames the animation set; the done handler lays
    // it out afterwards.
    if (auto* top = topViewController(); top && !transition_)
        setFrame(top->view(), contentFrame());
}

void NavigationController::updateBars()
{
    if (!bar_)
        return;
    ViewController* top = topViewController();
    ViewController* below = stack_.size() > 1 ? stack_[stack_.size() - 2].get() : nullptr;
    bar_->setItems(top ? top->navigationItem() : nullptr, below ? below->navigationItem() : nullptr,
                   [this] { popViewControllerAnimated(true); });
    toolbar_->setItems(top ? top->toolbarItems() : QList<BarButtonItem*>{});
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == barHidden_)
        return;
    // The flag is stored even before the view loads; loadView and layout apply it later.
    barHidden_ = hidden;
    if (!isViewLoaded())
        return;
    animate(animated ? 0.2 : 0, [this] { layout(); });
}

void NavigationController::setToolbarHidden(bool hidden, bool animated)
{
    if (hidden == toolbarHidden_)
        return;
    toolbarHidden_ = hidden;
    if (!isViewLoaded())
        return;
    // Shown before sliding in. It is hidden only after sliding out, and the completion checks the
    // flag again in case it changed during the slide.
    if (!hidden)
        toolbar_->show();
    animate(this, animated ? 0.2 : 0, [this] { layout(); }, [this](bool) {
        if (toolbarHidden_)
            toolbar_->hide();
    });
}

void NavigationController::pushViewController(std::unique_ptr<ViewController> controller, bool animated)
{
    if (!controller)
        return;
    // Completing any running slide first settles the views before the new move starts from the
    // current top.
    finishTransition();
    ViewController* from = topViewController();
    adopt(controller.get());
    stack_.push_back(std::move(controller));
    transition(from, true, animated, nullptr);
}

void NavigationController::popViewControllerAnimated(bool animated)
{
    if (stack_.size() < 2)
        return;
    finishTransition();
    std::unique_ptr<ViewController> leaving = std::move(stack_.back());
    stack_.pop_back();
    ViewController* from = leaving.get();
    transition(from, false, animated, std::move(leaving));
}

void NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (stack_.size() < 2)
        return;
    finishTransition();
    // Screens between the top and the root go without ever showing again.
    std::unique_ptr<ViewController> leaving = std::move(stack_.back());
    stack_.pop_back();
    // These middle screens are deleted here and get no appearance calls.
    while (stack_.size() > 1)
        stack_.pop_back();
    ViewController* from = leaving.get();
    transition(from, false, animated, std::move(leaving));
}

void NavigationController::transition(ViewController* from, bool forward, bool animated, std::unique_ptr<ViewController> leaving)
{
    ViewController* to = topViewController();
    // The leaving screen, if any, is deleted when this returns.
    if (!isViewLoaded()) {
        // Nothing on screen yet: the stack alone changes.
        return;
    }
    QWidget* container = view();
    QWidget* toView = to->view();
    QWidget* fromView = from ? from->view() : nullptr;
    const QRectF content = contentFrame();
    const double w = content.width();

    if (visible_) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    updateBars();
    addSubview(container, toView);
    bar_->raise();
    toolbar_->raise();

    // Resetting transition_ before layout() lets the top view take the content frame. The
    // zero-delay erase keeps the popped screen alive until the current call chain ends.
    auto done = [this, from, to, fromView, leavingPtr = leaving.get()](bool) {
        transition_ = 0;
        if (fromView)
            fromView->hide();
        if (visible_) {
            if (from)
                from->endAppearanceTransition();
            to->endAppearanceTransition();
        }
        // The popped screen goes once this call chain (perhaps a tap on its own button) is over.
        if (leavingPtr)
            timers_.after(0, [this, leavingPtr] {
                std::erase_if(leaving_, [leavingPtr](const auto& vc) { return vc.get() == leavingPtr; });
            });
        layout();
    };
    // Moved into leaving_ before done can run, since the argument would otherwise delete the
    // screen on return.
    if (leaving)
        leaving_.push_back(std::move(leaving));

    if (!animated) {
        setFrame(toView, content);
        done(true);
        return;
    }
    // The new view starts one content width to the side. For example, a push with w = 320 slides
    // toView from x = 320 to 0 and fromView from 0 to -320.
    setFrame(toView, content.translated(forward ? w : -w, 0));
    transition_ = animate(this, kTransitionDuration, [&] {
        setFrame(toView, content);
        if (fromView)
            setFrame(fromView, content.translated(forward ? -w : w, 0));
    }, done);
}

void NavigationController::finishTransition()
{
    if (transition_)
        finishAnimation(transition_);
}

void NavigationController::viewWillAppear(bool animated)
{
    // visible_ stays true until did-disappear, so a transition during the disappearing still
    // forwards its calls.
    visible_ = true;
    if (auto* top = topViewController())
        top->beginAppearanceTransition(true, animated);
}

void NavigationController::viewDidAppear(bool)
{
    if (auto* top = topViewController())
        top->endAppearanceTransition();
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (auto* top = topViewController())
        top->beginAppearanceTransition(false, animated);
}

void NavigationController::viewDidDisappear(bool)
{
    visible_ = false;
    if (auto* top = topViewController())
        top->endAppearanceTransition();
}

std::vector<ViewController*> NavigationController::rotationChildren() const
{
    // Only the top screen has a say in rotation.
    if (auto* top = topViewController())
        return {top};
    return {};
}

} // namespace kit::ui
