/*
 * loadView builds the new-notebook / new-folder popover, viewDidLoad sets its starting mode from
 * the shared state, and the button actions follow. The selectors' frames and the colour buttons'
 * alpha show the mode, but only folderMode_ decides which notification save posts. Each colour
 * choice writes the cover name into padIconNew at once, so the shared state already holds the
 * cover when Create is pressed, and switching modes leaves it untouched.
 */
#include "shell/notebooks/add_pad_view_controller.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/animation.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/label.h"
#include "kit/ui/strings.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/notebooks/covers.h"
#include "shell/notebooks/dialog_parts.h"
#include "shell/notebooks/notebook_manager.h"
#include "shell/notebooks/popover_gradient.h"
#include "shell/notebooks/title_field.h"

namespace notebooks {

namespace {

constexpr QSizeF kSize(300, 440);
constexpr double kColourRowY = 200;
constexpr double kSwitchSeconds = 0.2;
const QRectF kSelectorOverNotebook(51, 90, 90, 104);
const QRectF kSelectorOverFolder(150, 100, 120, 90);

QRectF colourButtonFrame(int kind)
{
    // Only kinds 0 to 4 have an addPopoverX. For kind 2 this gives (145, 200, 30, 30).
    return QRectF(kCovers[size_t(kind)].addPopoverX, kColourRowY, kColourButtonSize, kColourButtonSize);
}

} // namespace

AddPadViewController::AddPadViewController(SharedEditingState& appDelegate, bool dropboxLinked, QObject* parent)
    : kit::ui::ViewController(parent), appDelegate_(appDelegate), dropboxLinked_(dropboxLinked)
{
}

void AddPadViewController::loadView()
{
    auto* root = new kit::ui::View(QRectF(QPointF(0, 0), kSize));
    auto* gradient = new PopoverGradientView(root);
    kit::ui::setFrame(gradient, QRectF(QPointF(0, 0), kSize));

    addPadTitle_ = makeCaption(root, QRectF(60, 0, 200, 40), kit::localized(QStringLiteral("NewNotebook")), 18);

    titleTextField_ = new TitleField(root);
    kit::ui::setFrame(titleTextField_, QRectF(60, 50, 200, 30));
    titleTextField_->setText(kit::localized(QStringLiteral("Title")));
    titleTextField_->setClearsOnBeginEditing(true);

    noteBookNew_ = new kit::ui::Button(kit::ui::Button::Type::Custom, QRectF(52, 97, 88, 93), root);
    noteBookNew_->setAction([this] { moveSelectorToNotebook(); });
    foldernew_ = new kit::ui::Button(kit::ui::Button::Type::Custom, QRectF(160, 92, 100, 100), root);
    foldernew_->setImage(kit::ui::Image::named(QStringLiteral("Folder.png")));
    foldernew_->setAction([this] { moveSelectorToFolder(); });
    selector_ = new kit::ui::ImageView(kit::ui::Image::named(QString::fromLatin1(kSelectorPicture)), root);
    kit::ui::setFrame(selector_, kSelectorOverNotebook);

    // The order matches the kinds in kCovers, so the button for kind k calls the setter that
    // chooses cover k.
    const std::array<void (AddPadViewController::*)(), 5> actions{
        &AddPadViewController::setBlue, &AddPadViewController::setRed, &AddPadViewController::setOrange,
        &AddPadViewController::setYellow, &AddPadViewController::setGreen};
    for (int kind = 0; kind < kColourKinds; ++kind) {
        const QRectF f = colourButtonFrame(kind);
        colourButtons_[size_t(kind)] =
            makeColourButton(root, kind, f.x(), f.y(), [this, action = actions[size_t(kind)]] { (this->*action)(); });
    }
    colorSelector_ = new kit::ui::ImageView(kit::ui::Image::named(QString::fromLatin1(kSelectorPicture)), root);
    // The colour mark starts on kind 0, matching the blue cover that viewDidLoad writes.
    kit::ui::setFrame(colorSelector_, colourButtonFrame(0));

    // Return creates, as the Create button does.
    kit::ui::markDefaultButton(
        makeWideButton(root, QRectF(60, 240, 200, 40), kit::localized(QStringLiteral("Create")), [this] { save(); }));
    auto* line = new kit::ui::ImageView(kit::ui::Image::named(QStringLiteral("AddPadLine.png")), root);
    kit::ui::setFrame(line, QRectF(0, 295, 300, 10));
    makeWideButton(root, QRectF(60, 320, 200, 40), kit::localized(QStringLiteral("ImportPDF")), [this] { importPDF(); });
    // Which Dropbox button exists is fixed when the view loads; a later link does not switch it.
    if (dropboxLinked_)
        dropboxButton_ = makeWideButton(root, QRectF(60, 380, 200, 40), kit::localized(QStringLiteral("ImportDropbox")),
                                        [this] { importdropbox(); });
    else
        dropboxButton_ = makeWideButton(root, QRectF(60, 380, 200, 40), kit::localized(QStringLiteral("DropboxLink")),
                                        [this] { linkdropbox(); });
    // Picking the colour or the kind first and then typing the name is the natural order here.
    keepKeysIn(root, titleTextField_);
    setView(root);
}

void AddPadViewController::viewDidLoad()
{
    // Each view load resets the shared choice to a blue notebook, so a cover picked earlier does
    // not carry over into this popover.
    appDelegate_.padTypeNew = QStringLiteral("Notebook");
    appDelegate_.padIconNew = coverName(0);
    noteBookNew_->setImage(kit::ui::Image::named(appDelegate_.padIconNew));
    folderMode_ = false;

    // Folder mode hides the colour controls by alpha rather than removing them, so
    // moveSelectorToNotebook can fade them back in.
    if (appDelegate_.padorfolder == 1) {
        for (auto* button : colourButtons_)
            kit::ui::setAlpha(button, 0);
        kit::ui::setAlpha(colorSelector_, 0);
        kit::ui::setFrame(selector_, kSelectorOverFolder);
        addPadTitle_->setText(kit::localized(QStringLiteral("MakeFolder")));
        folderMode_ = true;
    }
}

void AddPadViewController::setCaption(const QString& key)
{
    addPadTitle_->setText(kit::localized(key));
    // The caption text changes at once, then fades in from transparent over 0.2 s.
    kit::ui::setAlpha(addPadTitle_, 0);
    kit::ui::animate(kSwitchSeconds, [this] { kit::ui::setAlpha(addPadTitle_, 1); });
}

void AddPadViewController::moveSelectorToNotebook()
{
    // Touches view() first so that loadView has built the widgets this action changes.
    view();
    // folderMode_ changes at once, ahead of the animation, so a save right after the tap already
    // posts the notebook notification.
    folderMode_ = false;
    kit::ui::animate(kSwitchSeconds, [this] {
        for (auto* button : colourButtons_)
            kit::ui::setAlpha(button, 1);
        kit::ui::setAlpha(colorSelector_, 1);
        kit::ui::setFrame(selector_, kSelectorOverNotebook);
    });
    setCaption(QStringLiteral("NewNotebook"));
}

void AddPadViewController::moveSelectorToFolder()
{
    view();
    folderMode_ = true;
    kit::ui::animate(kSwitchSeconds, [this] {
        for (auto* button : colourButtons_)
            kit::ui::setAlpha(button, 0);
        kit::ui::setAlpha(colorSelector_, 0);
        kit::ui::setFrame(selector_, kSelectorOverFolder);
    });
    setCaption(QStringLiteral("MakeFolder"));
}

void AddPadViewController::chooseColour(int kind)
{
    view();
    kit::ui::animate(kSwitchSeconds, [this, kind] { kit::ui::setFrame(colorSelector_, colourButtonFrame(kind)); });
    appDelegate_.padTypeNew = QStringLiteral("Notebook");
    // For kind k the icon is kCovers[k].cover. The notebook button shows it at once, and
    // padTypeNew is set back to Notebook.
    appDelegate_.padIconNew = coverName(kind);
    noteBookNew_->setImage(kit::ui::Image::named(appDelegate_.padIconNew));
}

void AddPadViewController::save()
{
    view();
    // The typed title goes into the shared state before the notification is posted, so whoever
    // handles addPadYes or addFolderYes can read it.
    appDelegate_.padTitleNew = titleTextField_->text();
    kit::postNotification(folderMode_ ? kAddFolderYes : kAddPadYes);
}

void AddPadViewController::importPDF()
{
    kit::postNotification(kImportPDFPopup);
}

void AddPadViewController::importdropbox()
{
    kit::postNotification(kImportDropboxPopup);
}

void AddPadViewController::linkdropbox()
{
    kit::postNotification(kLinkDropbox);
}

} // namespace notebooks
