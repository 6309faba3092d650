#pragma once
// The Dropbox picker's list: the PDF files at the top of the application's Dropbox folder, which
// the picker puts in (insertFile, then loadFinish) once the folder has been listed. Picking a row
// points `launchURL` at Documents/name, asks Dropbox for the file into that path and posts
// "downloadPDFDropbox" (the picker then shows that it is downloading). When the file is there
// "importPDF" and "dismissPDFModal" follow: the library imports it and the picker closes. When the
// download fails the picker closes and the user sees "DropBoxError"; nothing is imported and
// whatever Documents/name held before is left as it was.
//
// The list has its own Dropbox request client, made on first use on the shared session. One
// download at a time: picks while one runs are ignored. Rows cannot be deleted. Main thread only.

#include "kit/services/dropbox_client.h"
#include "shell/pickers/pdf_file_list.h"

#include <memory>

struct SharedEditingState;

namespace pickers {

class ImportDropboxTableView : public PdfFileList, public kit::services::DropboxClientDelegate {
    Q_OBJECT
public:
    explicit ImportDropboxTableView(SharedEditingState& appDelegate, QObject* parent = nullptr);
    ~ImportDropboxTableView() override;

    // Adds name at the end of the list; loadFinish() shows the list as it then is.
    void insertFile(const QString& name);
    void loadFinish();

    // `restClient`: made on first use on the shared Dropbox session; null when there is none.
    kit::services::DropboxClient* restClient();
    bool isDownloading() const { return downloading_; }

    // Picking the file name: see above.
    void pickFile(const QString& name);

    // The request client's answers to the download.
    void loadedFile(kit::services::DropboxClient& client, const QString& destPath) override;
    void loadFileFailed(kit::services::DropboxClient& client, const kit::services::DropboxError& error) override;

private:
    void fillCell(kit::ui::TableView& table, int row, kit::ui::TableViewCell& cell) override;
    void didSelectRow(kit::ui::TableView& table, int row) override;
    void downloadFailed();

    SharedEditingState& appDelegate_;
    std::unique_ptr<kit::services::DropboxClient> restClient_;
    bool downloading_ = false;
};

} // namespace pickers
