#include "shell/pickers/import_pdf_popup.h"

#include "kit/foundation/paths.h"
#include "kit/ui/file_dialog.h"
#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "shell/help/sheet_text_view.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/pickers/import_pdf_table_view.h"
#include "shell/pickers/pdf_choices.h"
#include "shell/pickers/picker_parts.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTextDocument>

namespace pickers {

ImportPDFPopup::ImportPDFPopup(SharedEditingState& appDelegate, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate),
      pdffiles_(std::make_unique<ImportPDFTableView>(appDelegate))
{
}

ImportPDFPopup::~ImportPDFPopup()
{
    // The dialog belongs to the window, which outlives the picker: a choice made after the picker
    // went (the lock closes it) would hand a file to nobody who asked.
    delete dialog_;
}

void ImportPDFPopup::loadView()
{
    kit::ui::View* sheet = makePickerSheet([this] { closeModal(); });

    auto* icon = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("PDFImportIcon.png")), sheet);
    kit::ui::setFrame(icon, QRectF(25, 25, 150, 150));

    // The folder as it is named on this computer (the data folder may lie anywhere). The text ends
    // above the button under it and scrolls when a long folder name makes it longer.
    const QString folder = QDir::toNativeSeparators(QFile::decodeName(kit::paths::documents().c_str()));
    auto* support = new help::SheetTextView(QRectF(175, 40, 325, 95),
                                            kit::localized(QStringLiteral("ImportPDFSupport")).arg(folder), Qt::AlignLeft,
                                            sheet);
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(14);
    support->document()->setDefaultFont(font);

    kit::ui::Button* choose = notebooks::makeWideButton(sheet, QRectF(175, 140, 200, 40),
                                                        kit::localized(QStringLiteral("ChoosePDF")), [this] { choosePdf(); });
    choose->setObjectName(QStringLiteral("choosePdf"));

    placeList(sheet, pdffiles_->view());
    setView(sheet);
}

void ImportPDFPopup::viewDidLoad()
{
    observers_.on(QString::fromLatin1(kDismissPDFModal), [this] { closeModal(); });
}

QFileDialog* ImportPDFPopup::choosePdf()
{
    if (dialog_)
        return dialog_;
    // The Documents folder the list shows, where PDFs to import are put.
    kit::paths::ensureDirectory(kit::paths::documents());
    dialog_ = kit::ui::openFileDialog(isViewLoaded() ? view() : nullptr, kit::localized(QStringLiteral("ChoosePDFTitle")),
                                      QFile::decodeName(kit::paths::documents().c_str()),
                                      kit::localized(QStringLiteral("PDFFiles")) + QStringLiteral(" (*.pdf *.PDF *.Pdf)"));
    connect(dialog_, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (!path.isEmpty())
            pickPath(path);
    });
    dialog_->open();
    return dialog_;
}

void ImportPDFPopup::pickPath(const QString& path)
{
    setLaunchUrlToFile(appDelegate_, path);
    kit::postNotification(QString::fromLatin1(kImportPDF));
    kit::postNotification(QString::fromLatin1(kDismissPDFModal));
}

void ImportPDFPopup::closeModal()
{
    observers_.removeAll(); // one dismissal, however many notifications follow
    kit::ui::dismissViewController(this, true);
}

} // namespace pickers
