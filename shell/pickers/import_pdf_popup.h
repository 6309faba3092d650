#pragma once
// The Documents-folder PDF picker, a form sheet the library presents: the popover gradient, the
// close cross, the PDF picture, a text on how to put PDF files into the Documents folder, and the
// list of the PDF files there (ImportPDFTableView). It closes on its cross and on
// "dismissPDFModal", which its list posts after a pick. Each showing is a new picker.

#include "kit/foundation/notification_center.h"
#include "kit/ui/view_controller.h"

#include <memory>

struct SharedEditingState;

namespace pickers {

class ImportPDFTableView;

class ImportPDFPopup : public kit::ui::ViewController {
    Q_OBJECT
public:
    explicit ImportPDFPopup(SharedEditingState& appDelegate, QObject* parent = nullptr);
    ~ImportPDFPopup() override;

    // `pdffiles`: its list.
    ImportPDFTableView* pdffiles() const { return pdffiles_.get(); }
    // Dismisses the sheet, animated.
    void closeModal();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<ImportPDFTableView> pdffiles_;
    kit::Observers observers_;
};

} // namespace pickers
