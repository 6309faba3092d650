/*
 * Mails a recording, and presents and drives the Dropbox upload panel. RecordingSharing reads
 * currentPath and playFile from the shared editing state at each call, so it acts on the latest
 * pick. sendEmailAudio checks the file and the mail program before handing a message to the
 * composer. dropboxAudio builds a DropboxAudioPanel whose actions call back into the host and into
 * uploadDropboxAudio. The panel only lays out its views in loadView and runs whichever action its
 * buttons carry.
 */
#include "editor/audio/recording_sharing.h"

#include "editor/audio/audio_host.h"
#include "editor/audio/audio_rules.h"

#include "kit/foundation/user_defaults.h"
#include "kit/ui/activity_overlay.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/help/form_sheet_look.h"
#include "shell/widgets/custom_alert_view.h"

#include <QFileInfo>

namespace editor::audio {

kit::services::MailMessage recordingMail(const QString& path, const QString& fileName, const QString& pageHtml)
{
    kit::services::MailMessage message;
    message.subject = kit::localized(QStringLiteral("RecordingFromMy"));
    // The page HTML replaces the %1 at the end of kMailBody, and the body is sent as HTML.
    message.body = QString::fromLatin1(kMailBody).arg(pageHtml);
    message.bodyIsHTML = true;
    // One attachment: the file at path, typed kMailMimeType, under the plain file name.
    message.attachments.push_back({path, QString::fromLatin1(kMailMimeType), fileName});
    return message;
}

bool mailable(std::optional<qint64> size)
{
    // No size fails; otherwise the size must be strictly below the limit, so a file of exactly
    // kMailLimit bytes is refused.
    return size && *size < kMailLimit;
}

RecordingSharing::RecordingSharing(AudioHost& host, SharedEditingState& shared, kit::services::MailComposer& mail)
    : host_(host), shared_(shared), mail_(mail)
{
}

QString RecordingSharing::recordingPath() const
{
    return shared_.currentPath + QLatin1Char('/') + shared_.playFile;
}

void RecordingSharing::sendEmailAudio()
{
    // The popover goes first, even when the mail is then refused.
    host_.dismissPopover();
    const QString path = recordingPath();
    const QFileInfo file(path);
    // A name failing isRecordingName, a missing entry, a folder or an unreadable file is passed on
    // as no size, so it too gets the "too big" alert.
    const bool readable = isRecordingName(shared_.playFile) && file.isFile() && file.isReadable();
    if (!mailable(readable ? std::optional(file.size()) : std::nullopt)) {
        auto* alert = new CustomAlertView(QStringLiteral("AudioBigTitle"), QStringLiteral("AudioBigMsg"), QStringLiteral("OK"), {});
        alert->setStyle(1);
        alert->show();
        return;
    }
    const auto mailFailed = [](const char* messageKey) {
        auto* alert = new CustomAlertView(QStringLiteral("MailFailedTitle"), QString::fromLatin1(messageKey),
                                          QStringLiteral("OK"), {});
        alert->setStyle(1);
        alert->show();
    };
    // Checked after the size, so a file that is too big reports that even on a machine without a
    // mail program.
    if (!mail_.canSendMail()) {
        mailFailed("NoMailProgram");
        return;
    }
    // A page without HTML gives an empty note text in the body.
    mail_.compose(recordingMail(path, shared_.playFile, host_.html().value_or(QString())),
                  [alive = std::weak_ptr<int>(alive_), mailFailed](bool handedOver) {
        // Only a refusal raises an alert; a message that was handed over needs no answer here.
        if (!handedOver && !alive.expired())
            mailFailed("AudioMailFailed");
    });
}

void RecordingSharing::dropboxAudio()
{
    // Dismissed only when shown, unlike sendEmailAudio, which always dismisses.
    if (host_.isPopoverVisible())
        host_.dismissPopover();
    // In the order of Actions: close, link, unlink, upload. Each captures this, so this object
    // must outlive the panel's buttons.
    DropboxAudioPanel::Actions actions{
        [this] { host_.closeModal(); },
        [this] { host_.linkdropbox(); },
        [this] { host_.unlinkdropbox(); },
        [this] { uploadDropboxAudio(); },
    };
    // The panel takes the link state and the UIStyle setting once, at construction; its buttons do
    // not follow later changes.
    host_.presentFormSheet(std::make_unique<DropboxAudioPanel>(shared_.playFile, host_.isDropboxLinked(),
                                                               kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle")),
                                                               std::move(actions)));
}

void RecordingSharing::uploadDropboxAudio()
{
    // The overlay goes up before the upload starts and is tagged with kUploadFileWork.
    kit::ui::ActivityOverlay::show(host_.overlayHost(), kit::localized(QStringLiteral("ExportingUploading")),
                                   kit::ui::ActivityOverlay::Kind::Bezel, QString::fromLatin1(kUploadFileWork));
    host_.uploadFile(QLatin1Char('/') + shared_.playFile, QStringLiteral("/"), QString(), recordingPath());
    // The panel closes at once, without waiting for the upload to finish.
    host_.closeModal();
}

// ---- the upload panel --------------------------------------------------------------------------

namespace {
const QColor kBrown(153, 102, 51);
const QString kWideButton = QStringLiteral("button_print.png");
} // namespace

DropboxAudioPanel::DropboxAudioPanel(const QString& fileName, bool linked, int uiStyle, Actions actions, QObject* parent)
    : kit::ui::ViewController(parent), fileName_(fileName), linked_(linked), uiStyle_(uiStyle), actions_(std::move(actions))
{
}

void DropboxAudioPanel::loadView()
{
    // Starts as a 350-point square at (200, 200) painted brown.
    auto* sheet = new kit::ui::View(QRectF(200, 200, 350, 350));
    sheet->setBackgroundColor(kBrown);
    // The style's own colour and picture, when it has them, over the brown.
    help::applyFormSheetBackground(sheet, uiStyle_);
    setView(sheet);

    // The close action is checked because any member of Actions may be empty.
    close_ = help::makeFormSheetCloseButton(sheet, [this] {
        if (actions_.close)
            actions_.close();
    });

    auto* logo = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("DropBoxLogo.png")), sheet);
    logo->setFrame(QRectF(85, 20, 350, 109));
    auto* icon = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("AACIcon.png")), sheet);
    icon->setFrame(QRectF(205, 165, 150, 150));

    fileLabel_ = new kit::ui::Label(QRectF(130, 320, 300, 40), fileName_, sheet);
    QFont font(QStringLiteral("ArialMT"));
    font.setPointSizeF(20);
    fileLabel_->setTextFont(font);
    fileLabel_->setTextColor(Qt::white);
    fileLabel_->setTextAlignment(Qt::AlignHCenter);

    // Wraps an action so that an empty std::function does nothing instead of throwing
    // bad_function_call.
    auto run = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };
    // Linked: unlink sits at y 480 with upload above it at y 400; not linked: only link, and
    // upload_ stays null.
    if (linked_) {
        account_ = help::makeFormSheetButton(sheet, QRectF(120, 480, 320, 40), kit::localized(QStringLiteral("DropboxUnlink")),
                                             kWideButton, run(actions_.unlink));
        upload_ = help::makeFormSheetButton(sheet, QRectF(120, 400, 320, 40), kit::localized(QStringLiteral("DropBoxText")),
                                            kWideButton, run(actions_.upload));
    } else {
        account_ = help::makeFormSheetButton(sheet, QRectF(120, 480, 320, 40), kit::localized(QStringLiteral("DropboxLink")),
                                             kWideButton, run(actions_.link));
    }
}

} // namespace editor::audio
