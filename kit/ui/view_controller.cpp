/*
 * Makes a screen's view on first request, takes each screen through an appearance cycle of begin
 * and end calls, and passes an interface turn to a chain of screens. The view is owned through a
 * QPointer: it is deleted when replaced or when the controller is destroyed, and a view deleted
 * elsewhere simply reads as null. Appearance runs Off, Appearing, On, Disappearing, and each
 * step's callbacks fire once per change.
 */
#include "kit/ui/view_controller.h"

#include "kit/ui/view.h"

namespace kit::ui {

ViewController::ViewController(QObject* parent)
    : QObject(parent)
{
}

ViewController::~ViewController()
{
    delete view_.data();
}

QWidget* ViewController::view()
{
    // loading_ stops a loadView() that calls view() from loading again; that inner call returns
    // null.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        // A loadView() override that sets no view gets the default one, so viewDidLoad() runs with
        // a view in place.
        if (!view_)
            setView(new View(QRectF(QPointF(0, 0), screenSize(orientation_))));
        loading_ = false;
        viewDidLoad();
    }
    return view_;
}

void ViewController::loadView()
{
    setView(new View(QRectF(QPointF(0, 0), screenSize(orientation_))));
}

void ViewController::setView(QWidget* view)
{
    if (view_ == view)
        return;
    // The old view is deleted here, so a caller must not keep using it.
    delete view_.data();
    view_ = view;
}

void ViewController::setTitle(const QString& title)
{
    title_ = title;
    navigationItem_.setTitle(title);
}

void ViewController::setToolbarItems(const QList<BarButtonItem*>& items, bool animated)
{
    toolbarItems_ = items;
    emit toolbarItemsChanged(animated);
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation)
{
    return true;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (appearance_ == Appearance::On || appearance_ == Appearance::Appearing)
            return;
        // The view is loaded before viewWillAppear() so the screen can prepare it.
        view();
        appearance_ = Appearance::Appearing;
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Off || appearance_ == Appearance::Disappearing)
            return;
        appearance_ = Appearance::Disappearing;
        // isOnScreen() turns false when disappearing begins but true only when appearing ends.
        onScreen_ = false;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
}

void ViewController::endAppearanceTransition()
{
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::On;
        onScreen_ = true;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Off;
        viewDidDisappear(transitionAnimated_);
    }
}

void ViewController::setInterfaceOrientationInternal(InterfaceOrientation o)
{
    orientation_ = o;
}

void ViewController::rotate(InterfaceOrientation to, double duration, const std::function<void()>& relayout)
{
    const InterfaceOrientation from = orientation_;
    // Every screen in the chain, this one first.
    std::vector<ViewController*> chain{this};
    // An index loop, because push_back may reallocate while the chain grows; screens held by held
    // screens join it too.
    for (size_t i = 0; i < chain.size(); ++i)
        for (ViewController* child : chain[i]->rotationChildren())
            if (child)
                chain.push_back(child);
    for (auto* vc : chain)
        vc->willRotateToInterfaceOrientation(to, duration);
    // Every screen takes the new orientation before relayout, so the relayout sees it everywhere.
    for (auto* vc : chain)
        vc->orientation_ = to;
    if (relayout)
        relayout();
    for (auto* vc : chain)
        vc->willAnimateRotationToInterfaceOrientation(to, duration);
    for (auto* vc : chain)
        vc->didRotateFromInterfaceOrientation(from);
}

} // namespace kit::ui
