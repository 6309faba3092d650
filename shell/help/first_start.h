#pragma once
// The welcome screen. The library shows it at the first launch and the page editor again when the
// first notebook is opened; the two one-time flags the presenters set before showing it decide
// what it says: the welcome text and "start" at the first launch, the first-notebook text and
// "continue" in the editor.

#include "shell/help/help_sheet.h"

namespace kit {
class UserDefaults;
}

namespace help {

struct WelcomeTexts {
    QString textKey;   // empty: no text
    QString buttonKey; // the title of the wide button that closes the screen
};

// The texts for the flags as they stand: "Welcome" when "FirstStart2" is 1, replaced by
// "FirstNotebook" when "FirstStart" is 2; the button says "StartIW" while "FirstStart" is 1, else
// "ContinueIW".
WelcomeTexts welcomeTexts(const kit::UserDefaults& defaults);

class FirstStart : public HelpSheet {
    Q_OBJECT
public:
    using HelpSheet::HelpSheet;

    // Opens the guided tour.
    void tour();

    SheetTextView* textView() const { return textView_; }
    kit::ui::Button* tourButton() const { return tourButton_; }
    kit::ui::Button* startButton() const { return startButton_; }

protected:
    void viewDidLoad() override;

private:
    SheetTextView* textView_ = nullptr;
    kit::ui::Button* tourButton_ = nullptr;
    kit::ui::Button* startButton_ = nullptr;
};

} // namespace help
