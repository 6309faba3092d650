/*
 * Lists the PDFs in the Documents folder, with rows that pick or delete by file name. fillCell
 * tags each cell with its name and wires the tap and the delete button to pickFile and deleteFile.
 * deleteFile removes the file and its entry, then fades the matching visible row before it reloads
 * the table.
 */
#include "shell/pickers/import_pdf_table_view.h"

#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/paths.h"
#include "kit/ui/animation.h"
#include "kit/ui/strings.h"
#include "kit/ui/swipe_delete_row.h"
#include "shell/pickers/pdf_choices.h"
#include "shell/pickers/picker_parts.h"

#include <QFile>

#include <algorithm>
#include <system_error>

namespace pickers {

namespace {
// The cell property that lets deleteFile find a row by name rather than by position.
const char kFileNameProperty[] = "fileName";
}

ImportPDFTableView::ImportPDFTableView(SharedEditingState& appDelegate, QObject* parent)
    : PdfFileList(parent), appDelegate_(appDelegate), documents_(kit::paths::documents())
{
}

void ImportPDFTableView::loadView()
{
    // The folder is read each time the view loads, from the path fixed at construction.
    subpaths_ = documentsPdfNames(documents_);
    PdfFileList::loadView();
}

void ImportPDFTableView::fillCell(kit::ui::TableView&, int row, kit::ui::TableViewCell& cell)
{
    const QString name = subpaths_[size_t(row)];
    // Cells are reused by the table, so the tag is rewritten each time a cell is filled.
    cell.setProperty(kFileNameProperty, name);
    auto* content = new kit::ui::SwipeDeleteRow(kit::ui::bounds(&cell), kit::localized(QStringLiteral("PDFDelete")), &cell);
    // The label is lowered beneath its siblings in the row.
    makeNameLabel(content, name)->lower();
    // The closures hold the name, not the row, so they stay right when rows shift.
    content->onTap = [this, name] { pickFile(name); };
    content->deleteButton()->setAction([this, name] { deleteFile(name); });
}

void ImportPDFTableView::pickFile(const QString& name)
{
    // A name no longer listed is ignored, for example a tap on a row that is fading out after its
    // delete.
    if (std::find(subpaths_.begin(), subpaths_.end(), name) == subpaths_.end())
        return;
    setLaunchUrlToDocument(appDelegate_, name);
    kit::postNotification(QString::fromLatin1(kImportPDF));
    kit::postNotification(QString::fromLatin1(kDismissPDFModal));
}

void ImportPDFTableView::deleteFile(const QString& name)
{
    const auto listed = std::find(subpaths_.begin(), subpaths_.end(), name);
    if (listed == subpaths_.end())
        return;
    std::error_code ec;
    // The error_code overload reports a failure without throwing; a non-empty folder is not
    // removed.
    std::filesystem::remove(documents_ / QFile::encodeName(name).toStdString(), ec);
    if (ec) {
        kit::log(QStringLiteral("File Manager: %1 %2 %3")
                     .arg(QString::fromLatin1(ec.category().name()))
                     .arg(ec.value())
                     .arg(QString::fromStdString(ec.message())));
    }
    // The name leaves the list even when the removal failed.
    subpaths_.erase(listed);

    if (!table_)
        return;
    for (int row = 0; row < table_->numberOfRows(); ++row) {
        kit::ui::TableViewCell* cell = table_->cellForRow(row);
        // Only visible cells are searched, matched by the stored name.
        if (!cell || cell->property(kFileNameProperty).toString() != name)
            continue;
        // The row's content fades (the cell itself is used again by the reload).
        auto* content = cell->findChild<kit::ui::SwipeDeleteRow*>(QString(), Qt::FindDirectChildrenOnly);
        // If the row has no content, the loop stops and the table reloads at once.
        if (!content)
            break;
        // No further taps are taken while the row fades.
        content->setUserInteractionEnabled(false);
        kit::ui::animate(kFadeSeconds, [content] { kit::ui::setAlpha(content, 0); },
                         [table = table_](bool) {
                             // The table may be gone when the fade ends, so it is checked first.
                             if (table)
                                 table->reloadData();
                         });
        return;
    }
    // When no visible cell holds the name, the table reloads without a fade.
    table_->reloadData();
}

} // namespace pickers
