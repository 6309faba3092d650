#pragma once
// The first-drawing tip: how to draw with a stylus, shown by the page editor the first time the pen
// tool is chosen (the editor sets "FirstDraw" to 1 as it shows it).

#include "shell/help/help_sheet.h"

#include <memory>

namespace help {

class FirstDraw : public HelpSheet {
    Q_OBJECT
public:
    using HelpSheet::HelpSheet;

    SheetTextView* textView() const { return textView_; }
    kit::ui::Button* continueButton() const { return continueButton_; }

protected:
    void viewDidLoad() override;

private:
    SheetTextView* textView_ = nullptr;
    kit::ui::Button* continueButton_ = nullptr;
};

// A new tip for the page editor to present as a form sheet.
std::unique_ptr<kit::ui::ViewController> makeFirstDrawTip();

} // namespace help
