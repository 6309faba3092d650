/*
 * Lists the entries of the notebook folder held in the shared editing state and acts on a picked
 * or deleted row. RecordingFolderList takes a snapshot of the folder path and its entry names on
 * load; select writes an entry into the shared playFile and posts the kind's notification, and
 * commitDelete removes the file from disk and the entry from the snapshot. RecordingListView owns
 * a list and a table: loadView makes the table, viewDidLoad loads the list and fills the table,
 * and fillCell wires each row's tap and delete button back to the list by entry name. Deleting
 * goes through removeRow, which updates the list first and reloads the table only after the cell
 * has faded.
 */
#include "editor/audio/recording_list.h"

#include "editor/audio/audio_rules.h"

#include "kit/foundation/log.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "kit/ui/swipe_delete_row.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <filesystem>
#include <system_error>

namespace editor::audio {

QString pickNotification(RecordingListKind kind)
{
    switch (kind) {
    case RecordingListKind::Play: return QStringLiteral("playAudio");
    case RecordingListKind::Share: return QStringLiteral("shareAudio");
    case RecordingListKind::Dropbox: return QStringLiteral("dropboxAudio");
    }
    // Values outside the enum give an empty name.
    return {};
}

// ---- the list ----------------------------------------------------------------------------------

RecordingFolderList::RecordingFolderList(RecordingListKind kind, SharedEditingState& shared)
    : kind_(kind), shared_(shared)
{
}

void RecordingFolderList::load()
{
    // The path is kept, so later deletions act on the folder that was listed, even if currentPath
    // changes afterwards.
    path_ = shared_.currentPath;
    subpaths_.clear();
    if (path_.isEmpty())
        return;
    std::error_code error;
    // directory_iterator never yields "." or ".."; an error on opening or while stepping ends the
    // loop and keeps the names read before it. Entries of every kind are listed, folders included.
    for (std::filesystem::directory_iterator it(path_.toStdString(), error), end; !error && it != end; it.increment(error))
        subpaths_ << QString::fromStdString(it->path().filename().string());
}

QString RecordingFolderList::rowText(int row) const
{
    // Rows outside the list give an empty text rather than failing.
    return row >= 0 && row < subpaths_.size() ? listedName(subpaths_[row]) : QString();
}

void RecordingFolderList::select(int row)
{
    if (row < 0 || row >= subpaths_.size())
        return;
    // Only the entry name is stored; the sharing code's recordingPath joins it with currentPath.
    shared_.playFile = subpaths_[row];
    kit::postNotification(pickNotification(kind_));
}

bool RecordingFolderList::commitDelete(int row)
{
    if (row < 0 || row >= subpaths_.size())
        return false;
    const QString entry = subpaths_[row];
    std::error_code error;
    const std::filesystem::path file = (path_ + QLatin1Char('/') + entry).toStdString();
    // An entry that is not a single plain name, or an empty path, is refused with invalid_argument
    // before the disk is touched.
    if (!isRecordingName(entry) || path_.isEmpty())
        error = std::make_error_code(std::errc::invalid_argument);
    else if (!std::filesystem::exists(std::filesystem::symlink_status(file, error)))
        error = error ? error : std::make_error_code(std::errc::no_such_file_or_directory); // gone already
    else
        std::filesystem::remove_all(file, error);
    // Errors are only logged, and never for the Play list; the caller sees no difference.
    if (error && kind_ != RecordingListKind::Play) {
        kit::log(QStringLiteral("File Manager: %1 %2 %3")
                     .arg(QString::fromLatin1(error.category().name()))
                     .arg(error.value())
                     .arg(QString::fromStdString(error.message())));
    }
    // The row goes whatever the outcome, so true means only that the row was in range, and the
    // folder and the list can differ until the next load.
    subpaths_.removeAt(row);
    return true;
}

// ---- the screen --------------------------------------------------------------------------------

RecordingListView::RecordingListView(RecordingListKind kind, SharedEditingState& shared, QObject* parent)
    : kit::ui::ViewController(parent), list_(kind, shared)
{
}

void RecordingListView::loadView()
{
    // The table is the whole screen: the popover sizes it.
    table_ = new kit::ui::TableView();
    table_->setDataSource(this);
    table_->viewport()->setStyleSheet(QStringLiteral("background: white;"));
    kit::ui::setFrame(table_, QRectF(0, 0, 320, 380));
    setView(table_);
}

void RecordingListView::viewDidLoad()
{
    setTitle(QStringLiteral("Recordings"));
    // table_ is used here, so loadView must have run first.
    list_.load();
    table_->reloadData();
}

int RecordingListView::numberOfRows(kit::ui::TableView&)
{
    return int(list_.subpaths().size());
}

double RecordingListView::heightForRow(kit::ui::TableView&, int)
{
    return kRowHeight;
}

void RecordingListView::fillCell(kit::ui::TableView&, int row, kit::ui::TableViewCell& cell)
{
    // The swipe row is parented to the cell and fills its bounds; the label is parented to the
    // row.
    auto* view = new kit::ui::SwipeDeleteRow(kit::ui::bounds(&cell), kit::localized(QStringLiteral("RecordingDelete")), &cell);
    auto* label = new kit::ui::Label(QRectF(10, 0, cell.width() - 20, kRowHeight), list_.rowText(row), view);
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPointSizeF(18);
    label->setTextFont(font);
    // Lowered beneath its siblings so that the row's own children, such as the delete button, stay
    // above the text.
    label->lower();
    view->show();
    // By name: rows below a deleted one move up before the table is filled again.
    const QString entry = list_.subpaths().value(row);
    // indexOf gives -1 once the entry is gone, and select ignores a negative row.
    view->onTap = [this, entry] { list_.select(int(list_.subpaths().indexOf(entry))); };
    view->deleteButton()->setObjectName(QStringLiteral("deleteRecording"));
    // The QPointer becomes null if the cell is destroyed before the button is pressed; removeRow
    // then skips the fade and only reloads.
    QPointer<kit::ui::TableViewCell> shown(&cell);
    view->deleteButton()->setAction([this, entry, shown] { removeRow(int(list_.subpaths().indexOf(entry)), shown); });
}

void RecordingListView::didSelectRow(kit::ui::TableView&, int row)
{
    list_.select(row);
}

void RecordingListView::commitDelete(int row)
{
    // Without a table there is no cell, and removeRow only drops the entry.
    removeRow(row, table_ ? table_->cellForRow(row) : nullptr);
}

void RecordingListView::removeRow(int row, QWidget* cell)
{
    // Out-of-range rows, including -1 for an entry already deleted, stop here with nothing
    // changed.
    if (!list_.commitDelete(row))
        return;
    // The entry is gone from the list at once; its row fades before the table follows.
    QPointer<kit::ui::TableView> table = table_;
    if (!cell) {
        if (table)
            table->reloadData();
        return;
    }
    // Fades the cell to transparent over kDeleteFadeSeconds, then reloads so the rows close up.
    kit::ui::animate(kDeleteFadeSeconds, [cell] { kit::ui::setAlpha(cell, 0); }, [table](bool) {
        if (table)
            table->reloadData();
    });
}

std::unique_ptr<RecordingListView> makeRecordingList(RecordingListKind kind, SharedEditingState& shared)
{
    switch (kind) {
    case RecordingListKind::Play: return std::make_unique<RecordingsTableView>(shared);
    case RecordingListKind::Share: return std::make_unique<ShareTableView>(shared);
    case RecordingListKind::Dropbox: return std::make_unique<DropboxAudioTableView>(shared);
    }
    // Values outside the enum give no view.
    return nullptr;
}

} // namespace editor::audio
