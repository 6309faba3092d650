#pragma once
// The list both pickers show: a white table with one 45-point row per file name in `subpaths`,
// titled "PDF Files". Each picker's list says what a row holds and what a pick does.

#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"

#include <QPointer>

#include <vector>

namespace pickers {

class PdfFileList : public kit::ui::ViewController, protected kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    ~PdfFileList() override;

    // `subpaths`: the names listed, in order.
    const std::vector<QString>& subpaths() const { return subpaths_; }
    kit::ui::TableView* tableView() const { return table_; }

protected:
    explicit PdfFileList(QObject* parent);

    // The table, filled from subpaths_ as they are when the view loads.
    void loadView() override;
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;

    std::vector<QString> subpaths_;
    QPointer<kit::ui::TableView> table_;
};

} // namespace pickers
