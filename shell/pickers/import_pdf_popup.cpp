#include "shell/pickers/import_pdf_popup.h"

#include "kit/ui/image_view.h"
#include "kit/ui/modal.h"
#include "kit/ui/strings.h"
#include "shell/help/sheet_text_view.h"
#include "shell/pickers/import_pdf_table_view.h"
#include "shell/pickers/picker_parts.h"

#include <QTextDocument>

namespace pickers {

ImportPDFPopup::ImportPDFPopup(SharedEditingState& appDelegate, QObject* parent)
    : kit::ui::ViewController(parent), pdffiles_(std::make_unique<ImportPDFTableView>(appDelegate))
{
}

ImportPDFPopup::~ImportPDFPopup() = default;

void ImportPDFPopup::loadView()
{
    kit::ui::View* sheet = makePickerSheet([this] { closeModal(); });

    auto* icon = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("PDFImportIcon.png")), sheet);
    kit::ui::setFrame(icon, QRectF(25, 25, 150, 150));

    auto* support = new help::SheetTextView(QRectF(175, 40, 325, 200), kit::localized(QStringLiteral("ImportPDFSupport")),
                                            Qt::AlignLeft, sheet);
    QFont font(QStringLiteral("ArialMT"));
    font.setPixelSize(14);
    support->document()->setDefaultFont(font);

    placeList(sheet, pdffiles_->view());
    setView(sheet);
}

void ImportPDFPopup::viewDidLoad()
{
    observers_.on(QString::fromLatin1(kDismissPDFModal), [this] { closeModal(); });
}

void ImportPDFPopup::closeModal()
{
    observers_.removeAll(); // one dismissal, however many notifications follow
    kit::ui::dismissViewController(this, true);
}

} // namespace pickers
