#pragma once
// The Documents-folder PDF picker, a form sheet the library presents: the popover gradient, the
// close cross, the PDF picture, a text on how to put PDF files into the Documents folder, and the
// list of the PDF files there (ImportPDFTableView). On the desktop a PDF can live anywhere, so the
// picker also offers the system's file dialog ("Choose a PDF…"); a file chosen there is handed over
// as a listed one is. It closes on its cross and on "dismissPDFModal", which follows every pick.
// Each showing is a new picker.

#include "kit/foundation/notification_center.h"
#include "kit/ui/view_controller.h"

#include <QPointer>

#include <memory>

class QFileDialog;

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
    // Opens the file dialog (window-modal; it closes with the picker, choosing nothing), and answers it.
    QFileDialog* choosePdf();
    // A file chosen in the dialog: `launchURL` := its file URL, "importPDF", then "dismissPDFModal".
    void pickPath(const QString& path);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    SharedEditingState& appDelegate_;
    std::unique_ptr<ImportPDFTableView> pdffiles_;
    QPointer<QFileDialog> dialog_;
    kit::Observers observers_;
};

} // namespace pickers
