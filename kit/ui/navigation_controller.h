#pragma once
// A stack of screens with a navigation bar above them and an optional toolbar below. Pushing
// slides the new screen in from the right over 0.35 s on the kit clock, popping slides it back out;
// the stack, the top screen and the bars change at once, the appearance calls come as the platform
// makes them: will-disappear and will-appear when the move starts, did-disappear and did-appear
// when it ends. A push or pop while another is moving first completes the one moving.
//
// The controller owns the screens on its stack; a popped screen is deleted once it has slid out
// (on the next turn of the clock, so a screen may pop itself from its own button).

#include "kit/ui/navigation_bar.h"
#include "kit/ui/view_controller.h"

#include "kit/ui/animation.h"
#include "kit/foundation/clock.h"

#include <memory>
#include <vector>

namespace kit::ui {

class NavigationController : public ViewController {
    Q_OBJECT
public:
    static constexpr double kTransitionDuration = 0.35;

    explicit NavigationController(std::unique_ptr<ViewController> root, QObject* parent = nullptr);
    ~NavigationController() override;

    void pushViewController(std::unique_ptr<ViewController> controller, bool animated);
    // Does nothing when only the root is left.
    void popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);

    ViewController* topViewController() const;
    std::vector<ViewController*> viewControllers() const;
    bool isTransitioning() const { return transition_ != 0; }

    NavigationBar* navigationBar();
    Toolbar* toolbar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    // Hidden by default.
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated);

    // Where the top screen's view lies inside the controller's view, between the bars.
    QRectF contentFrame() const;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::vector<ViewController*> rotationChildren() const override;

private:
    class ContainerView;
    void layout();
    void updateBars();
    void adopt(ViewController* controller);
    // Moves from `from` to the current top, sliding in from the right (forward) or left.
    void transition(ViewController* from, bool forward, bool animated, std::unique_ptr<ViewController> leaving);
    void finishTransition();

    std::vector<std::unique_ptr<ViewController>> stack_;
    std::vector<std::unique_ptr<ViewController>> leaving_;
    NavigationBar* bar_ = nullptr;
    Toolbar* toolbar_ = nullptr;
    bool barHidden_ = false;
    bool toolbarHidden_ = true;
    bool visible_ = false;
    AnimationId transition_ = 0;
    kit::Timers timers_;
};

} // namespace kit::ui
