#pragma once
// Sharing a range of the open notebook's pages: the page editor's share panel and what its buttons
// do. The panel picks the range with two sliders; each destination then renders the range as a
// notebook PDF in the Documents folder and hands it on: mail, print, another application ("Open
// in"), the Documents folder itself, Box, Dropbox or Google Docs. A further button makes a picture
// of the page shown, ink included, for the tweet sheet.
//
// The PDF is named after the notebook ("<title>.pdf", every "/" a "-") or, when a file has that
// name already, the first free "<title> 2.pdf", "<title> 3.pdf"...: no export replaces a file the
// user keeps there (an earlier export among them). Everything after the rendering takes the file
// actually written; the uploads still name it "<title>.pdf", so each replaces or revises the
// notebook's own file at the service.
//
// Every action records its usage event and a significant event in its opening step. Actions that
// show an activity overlay render 0.1 s later, so the overlay shows first; the overlay goes 0.5 s
// after the hand-over (at once after a Box answer). Before rendering, the page shown is marked
// changed and saved, so the PDF holds it as it is on screen; after rendering the editor shows its
// page again from the store.
//
// Failures lose nothing and are told: a range that cannot be rendered, a hand-over the desktop
// refuses, a refused account or a failed upload each end in an alert with a localized key.
//
// One export at a time: from a destination's opening step until its PDF has been handed over (to
// the print dialog, the mail program, the desktop, or the service that uploads it), the panel's
// range and destination buttons are held, and another action that still arrives (a key) is
// refused rather than put in the place of the one under way.
//
// The controller belongs to one page editor and talks to it through ShareHost. The method names
// are those of the editor's actions, so the share button's seam calls sendEmailDismissKB().
//
// Threading: main thread only. Every delayed call is tied to the controller and goes with it.

#include "editor/share/share_host.h"
#include "editor/share/share_rules.h"
#include "editor/share/share_services.h"

#include "kit/foundation/clock.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SharedEditingState;

namespace exchange {
class PdfRenderJob;
struct RenderResult;
} // namespace exchange
namespace kit::services {
class GoogleDocsService;
struct GoogleDocsError;
} // namespace kit::services
namespace kit::store {
class Store;
}
namespace kit::ui {
class ActivityOverlay;
}

namespace editor {

struct EditorState;
class GooglePopover;
class SharePanelViewController;

// The usage events of the destinations.
namespace share_events {
inline constexpr const char* kPrint = "Print PDF";
inline constexpr const char* kEmail = "Email PDF";
inline constexpr const char* kExport = "Export PDF";
inline constexpr const char* kOpenIn = "Open PDF in Other App";
inline constexpr const char* kDropbox = "Dropbox Share";
inline constexpr const char* kBox = "Box Share";
inline constexpr const char* kGoogleDocs = "Google Docs Upload";
inline constexpr const char* kTweet = "Tweet Note";
} // namespace share_events

class ShareController {
public:
    static constexpr double kRenderDelay = 0.1;        // overlay first, then the rendering
    static constexpr double kRemoveActivityDelay = 0.5; // after the hand-over
    static constexpr double kHandOverDelay = 0.6;       // print and "Open in" after the rendering
    static constexpr double kReopenDelay = 0.5;         // the Box login screen, the Box panel again
    // The Google Docs credential store items (older versions kept them in the settings).
    static constexpr const char* kGoogleUserKey = "googleuser";
    static constexpr const char* kGooglePasswordKey = "googlepassword";
    // The Box folder uploads go to: the root of the user's Box.
    static constexpr const char* kBoxRootFolder = "0";

    ShareController(ShareHost& host, ShareServices services, SharedEditingState& shared, EditorState& state,
                    kit::store::Store& store);
    ~ShareController();
    ShareController(const ShareController&) = delete;
    ShareController& operator=(const ShareController&) = delete;

    // ---- the share panel ----
    // The share button: saves the page shown; closes the editor's popover when one is up (the
    // button toggles), else opens the panel with both ends at the current page. Nothing while a
    // picked photo is being placed.
    void sendEmailDismissKB();
    // The sliders moved (values as the sliders hold them) and the "all pages" button.
    void updateSharePagesLower(double value);
    void updateSharePagesUpper(double value);
    void selectAllPages();
    const PageRange& range() const { return range_; }
    int pageCount() const { return pageCount_; }
    // The print of the panel for the page shown, as the share button and then the print button
    // would start it; nothing without a printer, while a photo is placed or a popover is up.
    void printShownPage();
    // The panel shown now (null when closed).
    SharePanelViewController* panel() const;

    // ---- destinations ----
    void emailPDF();
    void emailPDF2();
    void printPDF();
    void printPDF2();
    void printPDF3(const QString& path);
    void openIn();
    void openIn2();
    void openIn3(const QString& path);
    void exportPDF();
    void exportPDF2();

    void boxUpload();
    void loginBox();
    void showLoginBox();
    void logoutPressed();
    void uploadToBox();
    void uploadToBox2();

    void dropbox();
    void linkdropbox();
    void unlinkdropbox();
    void uploaddropbox();
    void uploaddropbox2();

    void googleDocs();
    void googleDocs2();
    void googleDocs3();
    void googleDocs4();

    void sendTweet();

    // ---- the editor's Dropbox request client (`restClient`), which the recordings' upload uses too ----
    bool isDropboxLinked();
    // Uploads with the editor's client; the outcome is told as for the panel's own upload: the
    // activity overlay goes 0.5 s later, then "GoogleFinished" or "DropBoxError".
    void uploadFile(const QString& fileName, const QString& toPath, const QString& parentRev, const QString& fromPath);

    // Removes the activity overlays it showed, and the one shown for a recording's upload.
    void removeActivity();
    // Renders the range into the Documents folder under exportFileName() on a worker thread, the newest overlay showing
    // the pages done and a "Cancel" that stops it (no file is then written); then shows the editor's
    // page again and tells done on the main thread. Nothing is told once the controller is gone.
    void makePDF(std::function<void(const exchange::RenderResult&)> done);
    // A rendering is under way.
    bool isRendering() const;
    // An export is under way, from its opening step until its PDF has been handed over.
    bool isBusy() const { return busy_; }

    // `currentDropboxPath`: "/" plus the rendered file's name, while a Dropbox upload runs.
    const QString& currentDropboxPath() const { return currentDropboxPath_; }
    // The picture the tweet sheet gets: the page view with all its layers, the canvas's ink over it.
    QImage tweetPicture();

private:
    // "<title>.pdf": the name of the notebook's PDF, and of its uploads.
    QString notebookPdfName() const;
    // The name the next export is written under: notebookPdfName(), or the first free name beside
    // the files already in the Documents folder.
    QString exportFileName() const;
    // Marks the page changed, saves it and renders; then(path) once the file is written. On failure
    // removes the overlay and tells the user; a cancelled rendering just removes the overlay.
    void renderForHandOver(std::function<void(const QString& path)> then);
    // An export's opening step: false (and nothing starts) while another one is under way.
    bool beginAction();
    // Its PDF has been handed over, or it ended without: the panel's buttons are free again.
    void endAction();
    void refuseAction();
    // An upload with the editor's client; answered once, while the controller lives.
    void sendToDropbox(const QString& fileName, const QString& toPath, const QString& parentRev,
                       const QString& fromPath, std::function<void(bool uploaded)> answered);
    void showOverlay(const QString& textKey);
    void later(double seconds, void (ShareController::*step)());
    void presentSheet(std::unique_ptr<kit::ui::ViewController> sheet);
    void closeModal();
    void presentBoxPanel();
    void boxFinished(int resultCode);
    void dropboxRevisionsAnswered(const std::optional<QString>& newestRevision);
    void dropboxUploadAnswered(bool uploaded);
    void googleUploadAnswered(bool uploaded);
    void setGoogleFieldsEnabled(bool enabled);
    ShareDropbox* restClient();
    // The opening step's records.
    void logAction(const char* usageEvent);
    void googleFeedAnswered(const std::optional<kit::services::GoogleDocsError>& error, const QString& user,
                            const QString& password);
    void tweetFinished(kit::services::TweetResult result);
    // fn, run only while the controller lives (for answers and buttons that may come after it).
    template <typename Fn>
    auto whileAlive(Fn fn)
    {
        return [alive = std::weak_ptr<int>(alive_), fn = std::move(fn)](auto&&... args) {
            if (!alive.expired())
                fn(std::forward<decltype(args)>(args)...);
        };
    }
    // The action as a button's or a panel's handler.
    std::function<void()> step(void (ShareController::*action)());

    ShareHost& host_;
    ShareServices services_;
    SharedEditingState& shared_;
    EditorState& state_;
    kit::store::Store& store_;

    PageRange range_;
    int pageCount_ = 0;
    QPointer<SharePanelViewController> panel_;
    QPointer<GooglePopover> googlePanel_;
    std::vector<QPointer<kit::ui::ActivityOverlay>> overlays_;
    std::unique_ptr<ShareDropbox> restClient_;
    // The rendering under way; it stops, and tells nothing, when the controller goes.
    std::unique_ptr<exchange::PdfRenderJob> job_;
    std::unique_ptr<kit::services::GoogleDocsService> googleService_;
    QString currentDropboxPath_;
    QString dropboxFileName_;
    QString dropboxLocalPath_;
    bool busy_ = false;
    kit::Timers timers_;
    // Gone with the controller, which tells late answers and the panels' buttons not to call it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace editor
