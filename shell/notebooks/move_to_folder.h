#pragma once
// The folder picker popover (400 x 300 points): a caption and, in a 350 x 225 frame, the list of
// every folder by title. Choosing a folder sets `moveToFolder` to its `folderID` and posts
// "moveToFolder"; the library moves the notebook it remembered (`currentPadIndex` names it).

#include "kit/store/object.h"
#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"

#include <memory>
#include <vector>

struct SharedEditingState;

namespace kit::store {
class Store;
}

namespace notebooks {

// The folder list: one 45-point row per Folder, sorted by title ascending, showing the folder's
// title beside "FolderMove.png".
class MoveToFolderTable : public kit::ui::ViewController, public kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 45;

    MoveToFolderTable(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent = nullptr);

    // The folder rows, in display order (fetched when the view loads).
    const std::vector<kit::store::Object>& folders() const { return folders_; }
    kit::ui::TableView* tableView() const { return table_; }

    // TableViewDataSource: row count, cell, selection.
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;
    void didSelectRow(kit::ui::TableView& table, int row) override;

protected:
    void loadView() override;

private:
    SharedEditingState& appDelegate_;
    kit::store::Store& store_;
    std::vector<kit::store::Object> folders_;
    kit::ui::TableView* table_ = nullptr;
};

class MoveToFolder : public kit::ui::ViewController {
    Q_OBJECT
public:
    MoveToFolder(SharedEditingState& appDelegate, kit::store::Store& store, QObject* parent = nullptr);
    ~MoveToFolder() override;

    MoveToFolderTable* folders() const { return folders_.get(); }

protected:
    void loadView() override;

private:
    SharedEditingState& appDelegate_;
    std::unique_ptr<MoveToFolderTable> folders_;
};

} // namespace notebooks
