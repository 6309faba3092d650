#pragma once
// Sharing a recording (`playFile` in the notebook's folder `currentPath`): by mail, through the
// desktop's mail program, with the page's text in the body; or to the application's Dropbox
// folder, from an upload panel shown as a form sheet.
//
// A recording of kMailLimit bytes or more (or one whose size cannot be read) is not mailed: an
// error alert says it is too big. A machine without a mail program does nothing.

#include "kit/services/mail.h"
#include "kit/ui/view_controller.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct SharedEditingState;

namespace kit::ui {
class Button;
class Label;
} // namespace kit::ui

namespace editor::audio {

class AudioHost;

inline constexpr qint64 kMailLimit = 15204352;
inline constexpr char kMailMimeType[] = "audio/mp4a-latm";
inline constexpr char kMailBody[] = "Text from note:\n\n\n%1";

// The mail for recording fileName at path with the page HTML in its body.
kit::services::MailMessage recordingMail(const QString& path, const QString& fileName, const QString& pageHtml);
// Whether a file of size bytes (none: its size could not be read) may go by mail.
bool mailable(std::optional<qint64> size);

class RecordingSharing {
public:
    RecordingSharing(AudioHost& host, SharedEditingState& shared, kit::services::MailComposer& mail);

    // `sendEmailAudio`: closes the popover, then mails the recording or says it is too big.
    void sendEmailAudio();
    // `dropboxAudio`: closes the popover, then presents the upload panel.
    void dropboxAudio();
    // `uploadDropboxAudio`: the panel's upload button. Shows the upload overlay, has the editor's
    // Dropbox client upload the recording to "/" + `playFile` without a parent revision, and
    // closes the panel; the editor's upload callbacks report the outcome.
    void uploadDropboxAudio();

private:
    QString recordingPath() const;

    AudioHost& host_;
    SharedEditingState& shared_;
    kit::services::MailComposer& mail_;
    // Answers that come after this object has gone see it expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The upload panel: the Dropbox logo, the recording's picture and name, and the link, unlink and
// upload buttons by the account's state, over the form-sheet background of the visual style.
class DropboxAudioPanel : public kit::ui::ViewController {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> close;
        std::function<void()> link;
        std::function<void()> unlink;
        std::function<void()> upload;
    };

    // linked: whether a Dropbox account is linked; uiStyle: the "UIStyle" setting.
    DropboxAudioPanel(const QString& fileName, bool linked, int uiStyle, Actions actions, QObject* parent = nullptr);

    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation) override { return true; }

    kit::ui::Button* closeButton() const { return close_; }
    // The link or unlink button at (120, 480).
    kit::ui::Button* accountButton() const { return account_; }
    // The upload button at (120, 400); null when no account is linked.
    kit::ui::Button* uploadButton() const { return upload_; }
    kit::ui::Label* fileLabel() const { return fileLabel_; }

protected:
    void loadView() override;

private:
    QString fileName_;
    bool linked_;
    int uiStyle_;
    Actions actions_;
    kit::ui::Button* close_ = nullptr;
    kit::ui::Button* account_ = nullptr;
    kit::ui::Button* upload_ = nullptr;
    kit::ui::Label* fileLabel_ = nullptr;
};

} // namespace editor::audio
