/*
 * A base list controller for both pickers: it builds a white table the size of kListFrame and
 * serves as that table's data source, with one fixed-height row per entry of subpaths_. Subclasses
 * fill subpaths_ before the view loads.
 */
#include "shell/pickers/pdf_file_list.h"

#include "shell/pickers/picker_parts.h"

namespace pickers {

PdfFileList::PdfFileList(QObject* parent) : kit::ui::ViewController(parent)
{
    setTitle(QStringLiteral("PDF Files"));
}

PdfFileList::~PdfFileList()
{
    // The table is held through a QPointer, so this is null when the table is already gone.
    // Otherwise a surviving table stops asking this controller for rows.
    if (table_)
        table_->setDataSource(nullptr);
}

void PdfFileList::loadView()
{
    table_ = new kit::ui::TableView;
    kit::ui::setFrame(table_, QRectF(QPointF(0, 0), kListFrame.size()));
    table_->setAutoFillBackground(true);
    table_->setStyleSheet(QStringLiteral("background: white;"));
    table_->setDataSource(this);
    table_->reloadData();
    setView(table_);
}

int PdfFileList::numberOfRows(kit::ui::TableView&)
{
    return int(subpaths_.size());
}

double PdfFileList::heightForRow(kit::ui::TableView&, int)
{
    return kRowHeight;
}

} // namespace pickers
