#pragma once
// The popover of the editor's clear button: four red buttons that clear the page's typed text, its
// ink or both, or delete the page. The screen only offers the choices; the page management runs
// them (and closes the popover).

#include "editor/tools/tool_modes.h"

#include "kit/ui/view_controller.h"

#include <QSizeF>

#include <array>
#include <functional>

namespace kit::ui {
class Button;
}

namespace editor {

struct ClearPageActions {
    std::function<void()> clearText;
    std::function<void()> clearDrawing;
    std::function<void()> clearBoth;
    std::function<void()> deletePage;
};

class ClearPageViewController : public kit::ui::ViewController {
    Q_OBJECT
public:
    static constexpr double kWidth = 360;
    static constexpr double kHeight = 255;

    // The popover's background gradient is as large as the editor's view (editorViewSize), so
    // only its top shows in the popover.
    ClearPageViewController(ClearPageActions actions, QSizeF editorViewSize, QObject* parent = nullptr);
    ~ClearPageViewController() override;

    enum Choice { ClearText, ClearDrawing, ClearBoth, DeletePage };
    // The button of a choice (after the view has loaded).
    kit::ui::Button* button(Choice choice) const { return buttons_[std::size_t(choice)]; }

protected:
    void loadView() override;

private:
    ClearPageActions actions_;
    QSizeF gradientSize_;
    std::array<kit::ui::Button*, 4> buttons_{};
};

// Where the clear popover opens: from the action bar in portrait, beside the landscape menu
// (pointing at it) in landscape.
PopoverPlacement clearPopoverPlacement(bool landscape, int toolSide);

} // namespace editor
