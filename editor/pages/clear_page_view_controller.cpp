/*
 * Builds the clear popover's view: a kWidth by kHeight root, a gradient sized to the editor's
 * view, and four red wide buttons stacked 60 points apart from y 20 to y 200, each calling its
 * entry in actions_ when pressed. Each button is also stored under its Choice so button() can hand
 * it out. clearPopoverPlacement picks the popover's anchor rectangle and arrow from the
 * orientation and the tool side.
 */
#include "editor/pages/clear_page_view_controller.h"

#include "kit/ui/button.h"
#include "kit/ui/strings.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/popover_gradient.h"

namespace editor {

ClearPageViewController::ClearPageViewController(ClearPageActions actions, QSizeF editorViewSize, QObject* parent)
    : kit::ui::ViewController(parent), actions_(std::move(actions)), gradientSize_(editorViewSize)
{
}

ClearPageViewController::~ClearPageViewController() = default;

void ClearPageViewController::loadView()
{
    auto* root = new kit::ui::View(QRectF(0, 0, kWidth, kHeight));
    auto* gradient = new notebooks::PopoverGradientView(root);
    kit::ui::setFrame(gradient, QRectF(QPointF(0, 0), gradientSize_));

    struct Row {
        Choice choice;
        double y;
        const char* titleKey;
        // Points into this controller's actions_, and the button's callback reads the
        // std::function through it at each press.
        const std::function<void()>* action;
    };
    const Row rows[] = {
        {ClearText, 20, "ClearText", &actions_.clearText},
        {ClearDrawing, 80, "ClearDrawing", &actions_.clearDrawing},
        {ClearBoth, 140, "ClearBoth", &actions_.clearBoth},
        {DeletePage, 200, "DeletePage", &actions_.deletePage},
    };
    for (const Row& row : rows) {
        const std::function<void()>* action = row.action;
        auto* button = notebooks::makeWideButton(root, QRectF(15, row.y, 340, 40),
                                                 kit::localized(QString::fromLatin1(row.titleKey)), [action] {
                                                     // An empty std::function is skipped, because calling
                                                     // one would throw std::bad_function_call.
                                                     if (*action)
                                                         (*action)();
                                                 });
        button->setBackgroundImage(
            kit::ui::Image::named(QStringLiteral("button_red.png")).resizable(kit::ui::EdgeInsets::all(14)));
        // The Choice values 0 to 3 index the four slots; until loadView runs, buttons_ is
        // value-initialized, so button() returns null.
        buttons_[std::size_t(row.choice)] = button;
    }
    setView(root);
}

PopoverPlacement clearPopoverPlacement(bool landscape, int toolSide)
{
    const QSizeF size(ClearPageViewController::kWidth, ClearPageViewController::kHeight);
    // Portrait anchors a 1×1 rectangle at (413, 0) with any arrow. In landscape, toolSide 1
    // anchors at x 90 with a left arrow, and any other value at x 820 with a right arrow, both at
    // y 405.
    if (!landscape)
        return {size, QRectF(413, 0, 1, 1), PopoverArrow::Any};
    if (toolSide == 1)
        return {size, QRectF(90, 405, 1, 1), PopoverArrow::Left};
    return {size, QRectF(820, 405, 1, 1), PopoverArrow::Right};
}

} // namespace editor
