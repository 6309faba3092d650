#pragma once
// The one-time JaJa stylus announcement, shown by the library at the second launch: the stylus,
// a short introduction, a button to its product page (the announcement stays open behind the
// browser) and one to carry on.

#include "shell/help/help_sheet.h"

namespace help {

class JaJaAnnouncement : public HelpSheet {
    Q_OBJECT
public:
    using HelpSheet::HelpSheet;

    // Opens the stylus product page.
    void jajaStylus();

    SheetTextView* textView() const { return textView_; }
    kit::ui::Button* buyButton() const { return buyButton_; }
    kit::ui::Button* continueButton() const { return continueButton_; }

protected:
    void viewDidLoad() override;

private:
    SheetTextView* textView_ = nullptr;
    kit::ui::Button* buyButton_ = nullptr;
    kit::ui::Button* continueButton_ = nullptr;
};

} // namespace help
