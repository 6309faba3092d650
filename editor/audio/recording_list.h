#pragma once
// The three recording lists of the audio bar's popovers: the entries of the open notebook's
// recordings folder (`currentPath`), one row each, named without ".m4a". Picking a row writes its
// entry into `playFile` and posts the list's notification, upon which the page editor plays the
// recording ("playAudio"), mails it ("shareAudio") or opens the Dropbox upload panel
// ("dropboxAudio"). A swipe to the left offers to delete a row's file; its row goes whether or not
// the file could be removed (the mail and Dropbox lists log a failed removal), and recording
// spots that name the file stay.
//
// RecordingFolderList is the list without widgets; RecordingListView shows it, and the three
// classes below are its three kinds. A list reads the folder once, when it loads; afterwards it
// changes only by its own deletions.

#include "kit/ui/table_view.h"
#include "kit/ui/view_controller.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

struct SharedEditingState;

namespace editor::audio {

enum class RecordingListKind { Play, Share, Dropbox };

// The notification a pick posts.
QString pickNotification(RecordingListKind kind);

class RecordingFolderList {
public:
    RecordingFolderList(RecordingListKind kind, SharedEditingState& shared);

    // `path` := `currentPath`; `subpaths` := the names of all its entries in the order the file
    // system lists them (an unreadable folder: none).
    void load();
    const QString& path() const { return path_; }
    const QStringList& subpaths() const { return subpaths_; }
    RecordingListKind kind() const { return kind_; }
    // A row's text: its entry without ".m4a".
    QString rowText(int row) const;

    // `playFile` := the row's entry, then the kind's notification. Nothing for a row outside.
    void select(int row);
    // Removes the row's file (a folder with everything in it) and the row. False for a row outside.
    bool commitDelete(int row);

private:
    RecordingListKind kind_;
    SharedEditingState& shared_;
    QString path_;
    QStringList subpaths_;
};

class RecordingListView : public kit::ui::ViewController, private kit::ui::TableViewDataSource {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kDeleteFadeSeconds = 0.3;

    RecordingListView(RecordingListKind kind, SharedEditingState& shared, QObject* parent = nullptr);

    const RecordingFolderList& list() const { return list_; }
    kit::ui::TableView* tableView() const { return table_; }
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation) override { return true; }

    // The row's delete button: the file and the row go, the row fading out. Until the fade has
    // ended the table still shows the old rows; picks and deletions go by entry meanwhile.
    void commitDelete(int row);
    void didSelectRow(kit::ui::TableView& table, int row) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    int numberOfRows(kit::ui::TableView& table) override;
    double heightForRow(kit::ui::TableView& table, int row) override;
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;
    // Deletes the row, fading cell (the row's view as the table shows it now; null: none).
    void removeRow(int row, QWidget* cell);

    RecordingFolderList list_;
    QPointer<kit::ui::TableView> table_;
};

// Plays the picked recording ("playAudio"); a failed removal is not logged.
class RecordingsTableView final : public RecordingListView {
    Q_OBJECT
public:
    explicit RecordingsTableView(SharedEditingState& shared, QObject* parent = nullptr)
        : RecordingListView(RecordingListKind::Play, shared, parent)
    {
    }
};

// Mails the picked recording ("shareAudio").
class ShareTableView final : public RecordingListView {
    Q_OBJECT
public:
    explicit ShareTableView(SharedEditingState& shared, QObject* parent = nullptr)
        : RecordingListView(RecordingListKind::Share, shared, parent)
    {
    }
};

// Offers the picked recording for upload to Dropbox ("dropboxAudio").
class DropboxAudioTableView final : public RecordingListView {
    Q_OBJECT
public:
    explicit DropboxAudioTableView(SharedEditingState& shared, QObject* parent = nullptr)
        : RecordingListView(RecordingListKind::Dropbox, shared, parent)
    {
    }
};

std::unique_ptr<RecordingListView> makeRecordingList(RecordingListKind kind, SharedEditingState& shared);

} // namespace editor::audio
