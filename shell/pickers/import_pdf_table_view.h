#pragma once
// The Documents-folder picker's list: the PDF files directly in the Documents folder (see
// pdf_choices.h), one 45-point row each with the file's name. Picking a row hands the file to the
// library's import (`launchURL`, "importPDF") and posts "dismissPDFModal"; the library shows its
// overlay and imports while the picker closes. A swipe to the left offers to delete the file.
//
// Rows are known by their file names, not their places, so a row picked or deleted while another
// fades out is always the one the user meant. Main thread only.

#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"

#include <QPointer>

#include <filesystem>
#include <vector>

struct SharedEditingState;

namespace pickers {

class ImportPDFTableView : public kit::ui::ViewController, private kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    static constexpr double kFadeSeconds = 0.3;

    // appDelegate: the application delegate's shared editing state, which the pick writes.
    explicit ImportPDFTableView(SharedEditingState& appDelegate, QObject* parent = nullptr);
    ~ImportPDFTableView() override;

    // `subpaths`: the names listed, in order (read when the view loads).
    const std::vector<QString>& subpaths() const { return subpaths_; }
    kit::ui::TableView* tableView() const { return table_; }

    // Picking the file name: `launchURL` := its file URL, "importPDF", then "dismissPDFModal".
    void pickFile(const QString& name);
    // The swipe's delete button: removes Documents/name (a file, never a folder with what is in
    // it); when that fails logs "File Manager: <domain> <code> <description>". Either way the name
    // leaves the list and its row fades out.
    void deleteFile(const QString& name);

protected:
    void loadView() override;

private:
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;

    SharedEditingState& appDelegate_;
    std::filesystem::path documents_;
    std::vector<QString> subpaths_;
    QPointer<kit::ui::TableView> table_;
};

} // namespace pickers
