#pragma once
// The help screen, opened from the library's tool bar at any time: the application's logo, the
// manual and the questions page, the guided tour, and the three styluses that work with it, each
// leading to its page in the desktop's browser. The screen stays open behind the browser.

#include "shell/help/help_sheet.h"

namespace help {

class Support : public HelpSheet {
    Q_OBJECT
public:
    // The literal caption beside the JaJa stylus.
    static constexpr const char* kJaJaCaption = "Pressure Sensitive!\nJaJa";

    using HelpSheet::HelpSheet;

    void tour();
    void manual();
    void faq();
    void jajaStylus();
    void bamboo();
    void boxwave();

protected:
    void viewDidLoad() override;
};

} // namespace help
