#pragma once
// The Dropbox PDF picker, a form sheet the library presents while an account is linked. It opens
// on the Dropbox logo, a spinning indicator and "LoadingDBFiles" while it lists the top of the
// application's Dropbox folder. When the listing arrives it shows the PDF files there in its list
// (ImportDropboxTableView) under the folder's name; when it fails the picker closes and the user
// sees "DropBoxError". Once a file is picked ("downloadPDFDropbox") it reads "DownloadImportDB",
// and 0.3 s later hides the close cross, the folder's name and the list and spins again until the
// download has ended: the sheet cannot be closed while the file comes down. It closes on
// "dismissPDFModal". Each showing is a new picker; its Dropbox calls end with it.

#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/services/dropbox_client.h"
#include "kit/ui/button.h"
#include "kit/ui/label.h"
#include "kit/ui/view_controller.h"
#include "shell/pickers/picker_parts.h"

#include <QPointer>

#include <memory>

struct SharedEditingState;

namespace pickers {

class ImportDropboxTableView;

class ImportDropboxPopup : public kit::ui::ViewController, public kit::services::DropboxClientDelegate {
    Q_OBJECT
public:
    static constexpr double kHideTableDelay = 0.3;
    // The folder's name as the user sees it in Dropbox.
    static constexpr const char* kFolderName = "Dropbox/Inkwright";

    explicit ImportDropboxPopup(SharedEditingState& appDelegate, QObject* parent = nullptr);
    ~ImportDropboxPopup() override;

    // Its fields.
    kit::ui::Button* redX() const { return redX_; }
    kit::ui::Label* status() const { return status_; }
    kit::ui::Label* directory() const { return directory_; }
    ActivityIndicator* uploading() const { return uploading_; }
    ImportDropboxTableView* pdffiles() const { return pdffiles_.get(); }
    // `restClient`: made on first use on the shared Dropbox session; null when there is none.
    kit::services::DropboxClient* restClient();

    // Dismisses the sheet, animated.
    void closeModal();
    // "downloadPDFDropbox": the status reads "DownloadImportDB"; hideTable2() 0.3 s later hides the
    // cross, the folder's name and the list and brings the indicator and the status back.
    void hideTable();
    void hideTable2();

    // The request client's answers to the listing.
    void loadedMetadata(kit::services::DropboxClient& client, const kit::services::DropboxMetadata& folder) override;
    void loadMetadataFailed(kit::services::DropboxClient& client, const kit::services::DropboxError& error) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void listingFailed(const QString& reason);

    SharedEditingState& appDelegate_;
    QPointer<kit::ui::Button> redX_;
    QPointer<kit::ui::Label> status_;
    QPointer<kit::ui::Label> directory_;
    QPointer<ActivityIndicator> uploading_;
    QPointer<kit::ui::View> listContainer_;
    std::unique_ptr<kit::services::DropboxClient> restClient_;
    std::unique_ptr<ImportDropboxTableView> pdffiles_;
    kit::Observers observers_;
    kit::Timers timers_;
};

} // namespace pickers
