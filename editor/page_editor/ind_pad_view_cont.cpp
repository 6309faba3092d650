/*
 * The page editor's screen: viewDidLoad builds the page, menus, text layer, canvas and typing
 * controls in an order where each step finds the widgets it needs, then hands the work to
 * collaborators for persistence, turning, tool modes, layout, pages, images, audio and sharing.
 * Each collaborator reaches the widgets back through this class's small host methods, and all of
 * them share one editor state and the open page. Widgets the layout places are recorded in
 * controls_ by Control, so apply can carry out a layout step by name. The static latestEditor
 * marks which editor owns the shared flags, so a closing editor does not put a newer one's flags
 * at rest.
 */
#include "editor/page_editor/ind_pad_view_cont.h"

#include "editor/images/page_images.h"
#include "editor/page_editor/editor_looks.h"
#include "editor/page_editor/first_page.h"
#include "editor/page_editor/leaving.h"
#include "editor/page_editor/pass_through_view.h"
#include "editor/page_editor/two_finger_swipe.h"
#include "editor/page_text/page_text_view_sub.h"
#include "editor/pages/page_management.h"
#include "editor/pages/strip_drag.h"
#include "editor/paper/paper_kinds.h"
#include "editor/paper/edit_pad_view_controller.h"
#include "editor/persistence/notebook_folder.h"
#include "editor/tools/ak_segmented_control_sub.h"
#include "editor/typing/desktop_keyboard.h"
#include "editor/typing/typing_controls.h"
#include "editor/typing/typing_text.h"

#include "ink/accessory/canvas_accessories.h"
#include "ink/draw_view/draw_view.h"
#include "ink/pen_picker/color_picker_view_controller.h"
#include "kit/foundation/user_defaults.h"
#include "kit/store/store.h"
#include "kit/ui/animation.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/button.h"
#include "kit/ui/image_view.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/label.h"
#include "kit/ui/modal.h"
#include "kit/ui/navigation_controller.h"
#include "kit/ui/popover.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/file_drops.h"
#include "kit/ui/shortcuts.h"
#include "kit/ui/snapshot.h"
#include "kit/ui/strings.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/store/model.h"
#include "shell/widgets/custom_alert_view.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QSlider>

#include <algorithm>

namespace editor {

namespace page = shell::store::page;
namespace pad = shell::store::pad;

using kit::ui::Button;
using kit::ui::Image;
using kit::ui::ImageView;
using kit::ui::Label;

namespace {

// Used for the page label and the playback times; the same brown as the bars' tint for style 1.
const QColor kLabelBrown(153, 102, 51);

// "Page" and the number, ending clear of the scroll indicator that lies over the page's right edge
// while the page scrolls (as it does while typing): right-aligned, a longer number grows to the left.
constexpr double kPageLabelWidth = 100;
constexpr double kPageLabelGap = 3;
// Worked: in the 768-wide page, x = 768 − indicator thickness − 3 − 100, so the label's right edge
// stops 3 points short of the scroll indicator.
constexpr QRectF kPageLabelFrame(768 - kit::ui::ScrollView::kIndicatorThickness - kPageLabelGap - kPageLabelWidth, 10,
                                 kPageLabelWidth, 20);

// One point is one logical pixel of the window.
QFont fontOfSize(const QString& family, int points)
{
    QFont font(family);
    font.setPixelSize(points);
    return font;
}

QFont boldFont(int points)
{
    // Bold is asked for as well as named in the family, so a substitute family still draws bold.
    QFont font = fontOfSize(QStringLiteral("ArialHebrew-Bold"), points);
    font.setBold(true);
    return font;
}

Image picture(const QString& name)
{
    // An empty name gives an empty Image rather than a lookup; this is how a look picture left
    // unset by an unknown "UIStyle" reaches a button.
    return name.isEmpty() ? Image() : Image::named(name);
}

} // namespace

// The two screen factories and the first-draw tip ask their hooks only when called, so a hook
// installed after the editor is made is still used, and they return null while the hook is unset.
PageEditorServices PageEditorServices::fromApplication()
{
    TessaronAppDelegate& app = appDelegate();
    return PageEditorServices{
        app,
        app.store(),
        [](const QString& event) { appDelegate().logUsageEvent(event); },
        [] {
            std::unique_ptr<kit::ui::ViewController> screen;
            if (library::hooks().makeFirstUseScreen)
                screen = library::hooks().makeFirstUseScreen(library::FirstUseScreen::FirstStart);
            return screen;
        },
        [] { appDelegate().logSignificantEvent(); },
        [] {
            std::unique_ptr<kit::ui::ViewController> tip;
            if (pageEditorHooks().makeFirstDrawTip)
                tip = pageEditorHooks().makeFirstDrawTip();
            return tip;
        },
        [](Popover which) {
            std::unique_ptr<kit::ui::ViewController> screen;
            if (pageEditorHooks().makePopoverScreen)
                screen = pageEditorHooks().makePopoverScreen(which);
            return screen;
        },
    };
}

// One hook table for the whole process, made on first use.
PageEditorHooks& pageEditorHooks()
{
    static PageEditorHooks hooks;
    return hooks;
}

void installPageEditor()
{
    // The library makes every editor through this hook, each with its own freshly built services.
    library::hooks().makePageEditor = [] {
        return std::make_unique<indPadViewCont>(PageEditorServices::fromApplication());
    };
}

indPadViewCont::indPadViewCont(PageEditorServices services, QObject* parent)
    : kit::ui::ViewController(parent),
      services_(std::move(services)),
      shared_(services_.shared),
      store_(services_.store),
      state_(editorState())
{
    // Whatever an earlier editor left half done (a jump's hold, a turn, a deletion's turn, a photo
    // being placed) ended with it; the calls that would have put the flags back went with it.
    restEditorFlags(state_);
    // The strip's drag state is shared by all editors, so it also starts at rest.
    StripDragState::shared() = {};
    // This editor now owns the shared flags; the destructor resets them only while this still
    // holds.
    latestEditor() = this;
    persistence_ = std::make_unique<PagePersistence>(store_, state_, open_, static_cast<PageCanvas&>(*this),
                                                     static_cast<PageTextSource&>(*this),
                                                     static_cast<NotebookHandOver&>(*this));
    turner_ = std::make_unique<PageTurner>(*this, state_);
    tools_ = std::make_unique<ToolModes>(*this, *this, state_);
    layout_ = std::make_unique<EditorLayout>(*this, *this, state_);
    penHandlers_ = std::make_unique<ink::PenHandlers>(static_cast<ink::PenEditorHost&>(*this), shared_);
    // Page management takes the persistence made above, so these lines keep their order.
    pages_ = std::make_unique<PageManagement>(*this, *this, *persistence_, state_, store_, open_);
    images_ = std::make_unique<PageImages>(*this, store_, shared_, state_, services_.photos);
    audio_ = std::make_unique<audio::AudioNotes>(static_cast<audio::AudioHost&>(*this),
                                                 audio::AudioServices{shared_, store_, state_});
}

indPadViewCont::~indPadViewCont()
{
    // Observers and delayed calls go first, so none reaches a half-destroyed editor.
    observers_.removeAll();
    timers_.cancelAll();
    // Pending turns and deletions are cancelled before any member goes, so none runs against a
    // half-destroyed editor.
    turner_->cancelPending();
    pages_->cancelPending();
    // The navigation bar shows the bars but does not own them.
    delete titleContainer_.data();
    // The flags rest again unless a newer editor already owns them.
    if (latestEditor() == this) {
        restEditorFlags(state_);
        StripDragState::shared() = {};
        latestEditor() = nullptr;
    }
}

// Returns a reference so callers can both read and replace the owner; a function-local static is
// set up on first use.
const indPadViewCont*& indPadViewCont::latestEditor()
{
    static const indPadViewCont* latest = nullptr;
    return latest;
}

// ---- construction ------------------------------------------------------------------------------

void indPadViewCont::viewDidLoad()
{
    // The audio bar is the navigation controller's toolbar; it starts hidden, as audioBar false
    // below says.
    if (auto* nav = navigationController())
        nav->setToolbarHidden(true, true);
    kit::ui::Device::beginGeneratingDeviceOrientationNotifications();
    state_.audioBar = false;
    // The saved menu side, as the layout table reads it: 0 right, 1 left.
    state_.toolSide = kit::UserDefaults::standard().integerForKey(QStringLiteral("toolSide"));
    // Made before the observers, whose lock handlers test it.
    lockCover_ = std::make_unique<LockCover>(view());

    registerObservers();
    buildAudioBar();

    // The audio status label is made here, but put on the page and handed to the playback controls
    // only in buildPageControls.
    labelStatus_ = new Label(QRectF(70, 8, 230, 30),
                             QStringLiteral("%1 %2").arg(kit::localized(QStringLiteral("AudioState")),
                                                         kit::localized(QStringLiteral("Idle"))));
    labelStatus_->setTextFont(boldFont(13));
    labelStatus_->setTextColor(Qt::darkGray);
    labelStatus_->setNumberOfLines(1);

    // The notebook's folder is settled before the page loads, as the shared currentPath comes from
    // it.
    openNotebookFolder();

    // The first page.
    // A notebook's last page comes from the store: a number below 1 (a row from an older or
    // restored store) would make a page no list or PDF ever shows, so it opens on page 1.
    state_.currentPage = std::max(1, shared_.currentPadPage.value_or(1));
    // The shared ink is cleared before the load, so nothing of an earlier page stays in it while
    // this one is read.
    shared_.drawImageNew = QImage();
    // asked keeps the number wanted for the alert below; the editor then shows the number actually
    // opened, or the asked one when none could be.
    const int asked = state_.currentPage;
    const FirstPage first = loadFirstPage(store_, *persistence_, open_, shared_.currentPadIndex, asked);
    state_.currentPage = first.number.value_or(asked);
    // Written back so the shared current page is the one the editor shows.
    shared_.currentPadPage = state_.currentPage;
    // The first page's ink is loaded and taken at once; its image becomes the shared ink, which
    // syncInkState copies into the canvas state the canvas is built from in buildTextLayer.
    pageInk_.load(open_.page);
    const PageInk::Ink firstInk = pageInk_.take();
    shared_.drawImageNew = firstInk.image;

    // The thumbnail strip starts at alpha 0 and goes to page management, which fills it in
    // makePageThumbs.
    pagesScrollView_ = new kit::ui::ScrollView(QRectF(0, 0, 120, 960));
    pagesScrollView_->setShowsHorizontalScrollIndicator(true);
    pagesScrollView_->setShowsVerticalScrollIndicator(false);
    kit::ui::setAlpha(pagesScrollView_, 0);
    kit::ui::addSubview(view(), pagesScrollView_);
    controls_[Control::pagesScrollView] = pagesScrollView_;
    pages_->attachStrip(view(), pagesScrollView_);
    makePageThumbs();

    buildNavigationBars();
    // The landscape buttons are only made here; buildPage adds them to the view after the page
    // scroll view, so they lie over the page.
    buildLandscapeMenu();
    buildPage();
    // The text layer goes into padView_, which buildPage makes, so it must follow.
    buildTextLayer();
    // A search hit opens its page with the search text highlighted.
    timers_.after(0.5, [this] {
        if (typing_)
            typing_->searchSelect();
    });
    buildPageControls();
    // Page management gets the page scroll view and the pages button made just above.
    pages_->attachPage(padScroll_, pagesButton_);
    // Typing comes after the text layer, as it wraps pageTextView_.
    buildTypingControls();

    kit::postNotification(QStringLiteral("removeActivity"));
    buildZoomAndPen();
    // Keys go in last, as their shortcuts name the turn arrows, the zoom button and the undo
    // button, which must exist by then.
    installKeys();

    state_.textEditingActive = false;
    // With every control in controls_, one layout pass places them all for the current orientation
    // and side.
    checkState();
    if (services_.logUsageEvent)
        services_.logUsageEvent(QStringLiteral("Open Notebook"));
    // The ink is in: when the stored ink could not be read, the user is told.
    if (pageInk_.drawnIn(firstInk))
        tellInkNotShown();
    // The alert names the page asked for; closing is true when no page could be opened, and its OK
    // then returns to the root.
    if (first.unreadable)
        tellPageNotShown(asked, !first.number);
}

void indPadViewCont::installKeys()
{
    // Desktop keys for the page's own controls. None acts while something covers the page: the
    // lock, a photo being placed, an alert, popover or sheet.
    auto blocked = [this] { return (lockCover() && lockCover()->isVisible()) || state_.imagePlacing; };
    // Every shortcut is added with the same blocked test, so none acts while the lock shows or a
    // photo is being placed.
    auto add = [&](const QKeySequence& keys, std::function<void()> action, QObject* control = nullptr) {
        kit::ui::addShortcut(view(), keys, std::move(action), control, blocked);
    };
    // The page keys click the turn arrows, so a key turn runs the same action as a tap.
    add(QKeySequence(Qt::Key_PageDown), [this] { rightButton_->click(); }, rightButton_);
    add(QKeySequence(Qt::Key_PageUp), [this] { leftButton_->click(); }, leftButton_);
    add(QKeySequence::Undo, [this] {
        // The text undoes its own typing when it has the keys; otherwise ink.
        if (padState() == kTextMode)
            pageTextView_->undo();
        else
            tools_->drawPixels();
    }, control(Control::undoButtonLandscape));
    // The same Undo key is noted on the bar's undo segment; no second action is added for it.
    kit::ui::noteShortcut(navButtons_, QKeySequence::Undo, kUndoSegment);
    add(QKeySequence::Print, [this] { share().printShownPage(); }, emailButton_);
    kit::ui::noteShortcut(control(Control::mailLandscape), QKeySequence::Print);
    // A factor of 0 resets to scale 1; otherwise the scale is multiplied, e.g. 1.0 × 1.25 = 1.25,
    // and a second zoom-in gives 1.5625.
    auto zoomBy = [this](double factor) {
        padScroll_->setZoomScale(factor == 0 ? 1.0 : padScroll_->zoomScale() * factor, true);
    };
    add(QKeySequence::ZoomIn, [zoomBy] { zoomBy(1.25); }, zoomEnableDisable_);
    // A second zoom-in key that needs no Shift, for layouts where the standard one is Ctrl and
    // plus.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [zoomBy] { zoomBy(1.25); });
    add(QKeySequence::ZoomOut, [zoomBy] { zoomBy(0.8); }, zoomEnableDisable_);
    add(QKeySequence(Qt::CTRL | Qt::Key_0), [zoomBy] { zoomBy(0); }, zoomEnableDisable_);

    // A picture file dropped on the page, or a picture pasted while the text has not the keys,
    // starts placing it as one chosen in the photo chooser, within the same limits.
    auto mayPlace = [this, blocked] { return !blocked() && !kit::ui::isCovered(view()); };
    // A file is accepted only when Qt can tell an image format from it; of several dropped files
    // only the first is placed.
    kit::ui::acceptFileDrops(
        view(), [](const QString& path) { return !QImageReader::imageFormat(path).isEmpty(); },
        [this, mayPlace](const QStringList& paths) {
            if (mayPlace())
                images_->photoFileChosen(paths.front());
        });
    add(QKeySequence::Paste, [this, mayPlace] {
        // Clipboard data that is not an image does nothing here.
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(); data && data->hasImage() && mayPlace())
            images_->photoPasted(*data);
    });

    // A touchpad's sideways swipe turns one page; its scrolling (and the wheel) pans a zoomed page
    // whatever the tool, as a wheel never draws.
    padScroll_->setWheelAlwaysScrolls(true);
    // A direction above 0 turns forward through the right arrow, any other back through the left.
    connect(padScroll_, &kit::ui::ScrollView::horizontalSwipe, this, [this, blocked](int direction) {
        if (!blocked())
            (direction > 0 ? rightButton_ : leftButton_)->click();
    });
}

void indPadViewCont::registerObservers()
{
    // Binds a notification to a member taking no arguments; every handler captures this, which is
    // why the destructor clears observers_ first.
    auto on = [this](const char* name, void (indPadViewCont::*handler)()) {
        observers_.on(QString::fromLatin1(name), [this, handler] { (this->*handler)(); });
    };
    on("saveChanges", &indPadViewCont::saveChanges);
    on("saveChangesAll", &indPadViewCont::saveChangesAll);
    observers_.on(QStringLiteral("bookmarkTurnPage"), [this] { turner_->bookmarkTurnPage(); });
    observers_.on(QStringLiteral("playAudio"), [this] { audio_->playAudio(); });
    observers_.on(QStringLiteral("shareAudio"), [this] { audio_->sendEmailAudio(); });
    observers_.on(QStringLiteral("dropboxAudio"), [this] { audio_->dropboxAudio(); });
    // The keyboard starts as down.
    state_.keyboardUp = false;
    // Going to the background saves at once, with held strokes drawn in first; losing focus uses
    // the ordinary save.
    on("didEnterBackground", &indPadViewCont::saveBothMainThread);
    on("willResignActive", &indPadViewCont::saveBoth);
    observers_.on(QStringLiteral("enableUndo"), [this] { tools_->enableUndo(); });
    observers_.on(QStringLiteral("disableUndo"), [this] { tools_->disableUndo(); });
    on("startedDrawingSaving", &indPadViewCont::hasDrawn);
    on("updateColor", &indPadViewCont::updateColor);
    on("setStateDraw", &indPadViewCont::setStateDraw);
    on("setStateEraseNoPopup", &indPadViewCont::setStateEraseNoPopup);
    // The keyboard's comings and goings reach typing from its desktop keyboard watch.
    observers_.on(QStringLiteral("didBeginEditing"), [this] {
        // Editing begun again clears the flag a rotation set, so the stray-keys watch stops
        // sending keys to the text.
        typingEndedByTurn_ = false;
        if (typing_)
            typing_->didBeginEditing();
    });
    on("dismissPopup", &indPadViewCont::dismissPopup);
    on("lockOff", &indPadViewCont::lockOff);
    on("showLockBG", &indPadViewCont::showLockBG);
    observers_.on(QStringLiteral("importPDF"), [this] { importReport_.importPDF(); });
    observers_.on(QStringLiteral("importPDFDone"), [this] { importReport_.importPDFDone(); });
    observers_.on(QStringLiteral("importPDFFailed"), [this] { importReport_.importPDFFailed(); });
    // The images collaborator adds its observers to the same set, so they go with the editor's.
    images_->registerObservers(observers_);
    observers_.on(QStringLiteral("textViewDidChangeSelection"), [this] { audio_->textViewDidChangeSelection(); });
    observers_.on(QStringLiteral("iPenConnected"), [this] { penHandlers_->iPenConnected(); });
    observers_.on(QStringLiteral("iPenDisconnected"), [this] { penHandlers_->iPenDisconnected(); });
    observers_.on(QStringLiteral("checkState"), [this] { checkState(); });
}

void indPadViewCont::buildAudioBar()
{
    // The idle audio bar goes in before the status label exists; the label reaches the audio notes
    // later with the playback controls.
    audio_->putIdleBar();
}

void indPadViewCont::openNotebookFolder()
{
    const NotebookFolderOpening folder = editor::openNotebookFolder(shared_.currentPadIndex);
    // An empty folder path leaves currentPath a null QString.
    shared_.currentPath = folder.currentPath.empty() ? QString() : QString::fromStdString(folder.currentPath.string());
    if (folder.oldFolderToRemove) {
        // The folder is named now: the removal never follows a notebook opened in the meantime.
        const auto old = *folder.oldFolderToRemove;
        // The delete keeps its own copy of the old folder's name; timers_ is cancelled when the
        // editor is destroyed, so it runs only while this editor lives.
        timers_.after(kDeleteOldDirSeconds, [old] { deleteOldDir(old); });
    }
}

void indPadViewCont::buildNavigationBars()
{
    const int style = uiStyle();
    // Bars are tinted only for the two known looks; otherwise the platform's tint stays.
    const auto tint = barTint(style);
    // One container holds both segmented bars and becomes the navigation title view; the
    // destructor deletes it.
    auto* container = new kit::ui::View(QRectF(0, 3, 575, 36));

    navButtons_ = new AKSegmentedControlSub(container);
    // The segment index is what segmentAction receives, so kUndoSegment must match where undo.png
    // falls in this list.
    const char* actions[] = {"BGButtonBar.png", "bookmark.png", "camera.png", "greencheck.png",
                             "MicrophoneBtn.png", "RainbowButtonBar.png", "Red_x.png", "undo.png"};
    for (const char* name : actions)
        navButtons_->insertSegment(Image::named(QString::fromLatin1(name)), navButtons_->numberOfSegments());
    // Momentary: a tap acts without leaving the segment selected.
    navButtons_->setMomentary(true);
    navButtons_->setStyle(kit::ui::SegmentedControl::Style::Bar);
    if (tint)
        navButtons_->setTintColor(*tint);
    kit::ui::setFrame(navButtons_, QRectF(50, 0, 320, 36));
    // Undo starts disabled until an enableUndo notification turns it on.
    navButtons_->setEnabled(false, kUndoSegment);
    connect(navButtons_, &kit::ui::SegmentedControl::valueChanged, this,
            [this] { tools_->segmentAction(navButtons_->selectedSegmentIndex()); });

    toolButtons_ = new AKSegmentedControlSub(container);
    for (const char* name : {"Eraser.png", "DrawButtonBar.png", "TextButtonBar.png"})
        toolButtons_->insertSegment(Image::named(QString::fromLatin1(name)), toolButtons_->numberOfSegments());
    toolButtons_->setStyle(kit::ui::SegmentedControl::Style::Bar);
    if (tint)
        toolButtons_->setTintColor(*tint);
    // The tool bar keeps its selection; text starts selected, matching setStateText in
    // buildPageControls.
    toolButtons_->setSelectedSegmentIndex(kTextSegment);
    kit::ui::setFrame(toolButtons_, QRectF(440, 0, 120, 36));
    connect(toolButtons_, &kit::ui::SegmentedControl::valueChanged, this,
            [this] { tools_->segmentActionTool(toolButtons_->selectedSegmentIndex()); });

    navigationItem()->setTitleView(container);
    emailButton_ = kit::ui::BarButtonItem::withImage(Image::named(QStringLiteral("ShareAction.png")),
                                                     kit::ui::BarButtonItem::Style::Plain,
                                                     [this] { share().sendEmailDismissKB(); }, this);
    navigationItem()->setRightBarButtonItem(emailButton_);
    titleContainer_ = container;
}

// Makes an unparented custom button; the highlighted picture is set only when named, and the
// caller adds the button to a view.
kit::ui::Button* indPadViewCont::makeButton(const QString& picture, const QString& highlighted, const QRectF& frame,
                                            std::function<void()> action)
{
    auto* button = new Button(Button::Type::Custom, frame);
    button->setBackgroundImage(editor::picture(picture));
    if (!highlighted.isEmpty())
        button->setBackgroundImage(Image::named(highlighted), Button::State::Highlighted);
    button->setAction(std::move(action));
    return button;
}

kit::ui::Button* indPadViewCont::makeLookButton(const char* brown, const char* gray, const QRectF& frame,
                                                std::function<void()> action)
{
    // With an unknown look the name is empty and the button gets no picture.
    return makeButton(lookPicture(uiStyle(), brown, gray).value_or(QString()), {}, frame, std::move(action));
}

// Makes the landscape menu buttons at fixed frames and records them in controls_; the layout
// passes move them later.
void indPadViewCont::buildLandscapeMenu()
{
    auto add = [this](Control c, Button* b) {
        controls_[c] = b;
        return b;
    };
    add(Control::textButtonLandscape, makeButton(QStringLiteral("TextButtonLandscape.png"), QStringLiteral("TextButtonLandscapeHighlighted.png"), QRectF(815, 80, 50, 50), [this] { setStateText(); }));
    add(Control::drawButtonLandscape, makeButton(QStringLiteral("DrawButtonLandscapeDisabled.png"), QStringLiteral("DrawButtonLandscapeHighlighted.png"), QRectF(815, 140, 50, 50), [this] { setStateDraw(); }));
    add(Control::eraseButtonLandscape, makeButton(QStringLiteral("EraserButtonLandscapeDisabled.png"), QStringLiteral("EraserButtonLandscapeHighlighted.png"), QRectF(815, 185, 50, 50), [this] { setStateEraseNoPopup(); }));
    add(Control::colorButtonLandscape, makeButton(QStringLiteral("RainbowLandscape.png"), {}, QRectF(805, 235, 70, 40), [this] { tools_->colorPickerLandscape(); }));
    add(Control::recordButtonLandscape, makeButton(QStringLiteral("MicrophoneBtnLandscape.png"), {}, QRectF(815, 275, 50, 50), [this] { audioRecord(); }));
    add(Control::returnButtonLandscape, makeLookButton("returnBtn.png", "returnBtnGray.png", QRectF(900, 15, 120, 30), [this] { toRoot(); }));
    add(Control::mailLandscape, makeButton(QStringLiteral("MailLandscape.png"), {}, QRectF(815, 330, 50, 50), [this] { share().sendEmailDismissKB(); }));
    add(Control::deleteLandscape, makeButton(QStringLiteral("DeleteLandscape.png"), {}, QRectF(815, 385, 50, 50), [this] { clearPage(); }));
    add(Control::bookmarkButtonLandscape, makeButton(QStringLiteral("bookmarklandscape.png"), {}, QRectF(815, 435, 50, 50), [this] { tools_->bookmarkPopup(); }));
    add(Control::tasklandscape, makeButton(QStringLiteral("greenchecklarge.png"), {}, QRectF(815, 480, 50, 50), [this] { tools_->showTasks(); }));
    add(Control::imageInsertLandscape, makeButton(QStringLiteral("cameralandscape.png"), {}, QRectF(815, 525, 50, 50), [this] { photoChoicePopup(); }));
    add(Control::pagebglandscape, makeButton(QStringLiteral("BGButtonLandscape.png"), {}, QRectF(822, 575, 40, 40), [this] { tools_->editPopup(); }));
    // The image-placing buttons are set up and shown when a photo is being placed.
    for (Control c : {Control::insertImageBtn, Control::cancelImageBtn}) {
        // These two are parented to the view at once, with an empty frame.
        auto* b = add(c, new Button(Button::Type::Custom, QRectF(), view()));
        b->hide();
    }
    add(Control::arrowUp, makeLookButton("ArrowUp.png", "ArrowUpGray.png", QRectF(950, 50, 50, 50), [this] { layout_->scrollUp(); }));
    add(Control::arrowDown, makeLookButton("ArrowDown.png", "ArrowDownGray.png", QRectF(950, 580, 60, 60), [this] { layout_->scrollDown(); }));
    // The scroll arrows start invisible; the layout shows them.
    kit::ui::setAlpha(control(Control::arrowUp), 0);
    kit::ui::setAlpha(control(Control::arrowDown), 0);
}

void indPadViewCont::buildPage()
{
    // The page scroll view and its content are the page's size, 768 × 960.
    padScroll_ = new kit::ui::ScrollView(QRectF(0, 0, 768, 960));
    padScroll_->setScrollEnabled(true);
    padScroll_->setContentSize(QSizeF(768, 960));
    // A click on the page around the text (its margin, the pages button) leaves the keys where they
    // are, as a tap there does on the tablet: it neither ends the typing nor closes the strip it
    // opens.
    padScroll_->setFocusPolicy(Qt::NoFocus);
    // Recorded so the layout can place the scroll view by name.
    controls_[Control::padScroll] = padScroll_;
    // The page view's x comes from the layout table: beside the menu when it is at the left in
    // landscape, else 0.
    padView_ = new kit::ui::View(QRectF(padViewX(!isPortrait(), state_.toolSide), 0, 768, 960));
    controls_[Control::padView] = padView_;

    // Above the page, outside its top edge: the pad's top and the notebook's title.
    auto* top = new ImageView(Image::named(QStringLiteral("TopOfPad.png")));
    top->setFrame(QRectF(0, -38, 768, 38));
    padView_->addSubview(top);
    // x 284 with width 200 centres the title on the 768-wide page: 284 + 100 = 384, half of 768.
    auto* title = new Label(QRectF(284, -32, 200, 30), shared_.currentPadTitle);
    title->setTextFont(boldFont(20));
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignHCenter);
    title->setShadowColor(Qt::gray);
    title->setShadowOffset(QPointF(1, 1));
    padView_->addSubview(title);

    pageBackground_ = new ImageView();
    pageBackground_->setFrame(QRectF(0, 0, 768, 960));
    // The picture shown comes from the page's stored background name through paperPicture.
    showPaper(open_.page.text(page::background));

    pdfdata_ = new ImageView();
    pdfdata_->setFrame(QRectF(0, 0, 768, 960));
    // The page's stored PDF picture lies over the paper.
    pdfdata_->setImage(Image(open_.page.image(page::pdfdata)));

    // Paper first, the PDF picture over it; the text, images and ink follow over both in
    // buildTextLayer.
    padView_->addSubview(pageBackground_);
    padView_->addSubview(pdfdata_);
    padScroll_->contentView()->addSubview(padView_);
    // Only the page view zooms, from scale 1 to the maximum of 1.8.
    padScroll_->setViewForZooming(padView_);
    padScroll_->setMinimumZoomScale(1);
    padScroll_->setMaximumZoomScale(kMaximumZoom);
    connect(padScroll_, &kit::ui::ScrollView::didZoom, this, [this] { layout_->scrollViewDidZoom(); });
    kit::ui::addSubview(view(), padScroll_);
    // The shared background name follows the open page; saveChanges passes it to the persistence.
    shared_.currentPageBackground = open_.page.text(page::background);
    // menuBG_ and bigArrow_ do not exist yet; apply skips controls not in controls_, and
    // checkState in viewDidLoad places everything once they do.
    layout_->checkSide();

    // An unknown look leaves the menu background without a picture.
    menuBG_ = new ImageView(picture(lookPicture(uiStyle(), "MenuBG.png", "MenuGray.png").value_or(QString())));
    menuBG_->setFrame(QRectF(790, 25, 100, 610));
    controls_[Control::menuBG] = menuBG_;
    kit::ui::addSubview(view(), menuBG_);
    // Added after the page scroll view, so the menu and arrows lie over the page.
    for (Control c : {Control::textButtonLandscape, Control::drawButtonLandscape, Control::eraseButtonLandscape,
                      Control::colorButtonLandscape, Control::recordButtonLandscape, Control::returnButtonLandscape,
                      Control::mailLandscape, Control::deleteLandscape, Control::bookmarkButtonLandscape,
                      Control::tasklandscape, Control::imageInsertLandscape, Control::pagebglandscape,
                      Control::arrowUp, Control::arrowDown})
        kit::ui::addSubview(view(), control(c));

    // Side 1, the menu at the left, gets the right-pointing arrow 132 points in; side 0 gets the
    // left-pointing one at x 900.
    bigArrow_ = state_.toolSide != 0
        ? makeLookButton("RightBigArrow.png", "RightBigArrowGray.png", QRectF(132, 200, 30, 300), [this] { layout_->switchSide(); })
        : makeLookButton("LeftBigArrow.png", "LeftBigArrowGray.png", QRectF(900, 200, 30, 300), [this] { layout_->switchSide(); });
    controls_[Control::bigArrow] = bigArrow_;
    kit::ui::addSubview(view(), bigArrow_);
}

void indPadViewCont::buildTextLayer()
{
    pageTextView_ = new PageTextViewSub();
    // The text lies 68 points in from the page's left and 58 down, 692 × 952.
    kit::ui::setFrame(pageTextView_, QRectF(68, 58, 692, 952));
    pageTextView_->loadMenu();
    pageTextView_->setHTML(open_.currentText);
    kit::ui::addSubview(padView_, pageTextView_);
    // Every change of the text (typing, pasting, clearing) is a change of the page.
    connect(pageTextView_, &QTextEdit::textChanged, this, [this] { persistence_->hasTyped(); });

    // The images layer covers the whole page, over the text.
    imagesView_ = new PassThroughView(QRectF(0, 0, 768, 960));
    kit::ui::addSubview(padView_, imagesView_);
    loadPageImages();

    // Synced before the canvas is made: the canvas is built from inkState_, which must hold the
    // first page's ink and the current tool.
    syncInkState();
    // The ink is kept as finely as the window shows the page (at the page's zoom of 1): a window
    // made larger than the screen area shows more pixels per point than the screen itself has.
    const kit::ui::Window* shownIn = kit::ui::Window::keyWindow();
    drawView_ = new ink::DrawView(QRect(0, 0, 768, 960), inkState_, nullptr,
                                  kit::ui::effectivePixelRatio(shownIn ? shownIn->screenView() : view()));
    ink::attachCanvasAccessories(*drawView_, shared_);
    // The canvas starts with no undo steps and erased, then takes the shared ink image into its
    // context last.
    drawView_->clearUndo();
    drawView_->eraseNoUndo();
    // It takes no touches until a drawing tool turns them on through setCanvasTakesTouches.
    drawView_->setUserInteractionEnabled(false);
    kit::ui::addSubview(padView_, drawView_);
    drawView_->imageToContext();
}

void indPadViewCont::buildPageControls()
{
    // The pages button lies on the page itself, so it zooms and scrolls with it.
    pagesButton_ = new Button(Button::Type::Custom, QRectF(5, 12, 50, 40));
    pagesButton_->setImage(Image::named(QStringLiteral("PagesButton.png")));
    kit::ui::addSubview(padView_, pagesButton_);

    const bool portrait = isPortrait();
    // The turn arrows stand at y 900 in portrait and 680 in landscape; the left one starts hidden.
    leftButton_ = makeLookButton("leftarrow.png", "leftarrowgray.png",
                                 leftTurnButtonFrame(!portrait, state_.toolSide, portrait ? 900 : 680),
                                 [this] { turner_->leftTurn(); });
    controls_[Control::leftButton] = leftButton_;
    kit::ui::addSubview(view(), leftButton_);
    kit::ui::setAlpha(leftButton_, 0);
    rightButton_ = makeLookButton("rightarrow.png", "rightarrowgray.png",
                                  rightTurnButtonFrame(!portrait, state_.toolSide, portrait ? 900 : 680),
                                  [this] { turner_->rightTurn(); });
    controls_[Control::rightButton] = rightButton_;
    kit::ui::addSubview(view(), rightButton_);

    // A landscape undo button, disabled like the bar's undo segment; setUndoEnabled changes both.
    auto* undo = makeButton(QStringLiteral("undo.png"), {}, QRectF(822, 40, 30, 30), [this] { tools_->drawPixels(); });
    undo->setEnabled(false);
    controls_[Control::undoButtonLandscape] = undo;
    kit::ui::addSubview(view(), undo);

    // Playback controls of the recordings, shown while one plays.
    audio::PlaybackControls playback;
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setTracking(false); // reports only where the thumb is let go
    kit::ui::setFrame(slider, QRectF(340, 15, 300, 20));
    kit::ui::setAlpha(slider, 0);
    kit::ui::addSubview(padView_, slider);
    playback.slider = slider;
    // Two time labels: the one at x 300 shows the current time, the one at 650 the total; x < 400
    // picks which is which.
    for (double x : {300.0, 650.0}) {
        auto* time = new Label(QRectF(x, 12, 40, 20), QStringLiteral("0:00"));
        time->setTextColor(kLabelBrown);
        time->setTextFont(boldFont(14));
        kit::ui::setAlpha(time, 0);
        kit::ui::addSubview(padView_, time);
        (x < 400 ? playback.currentTime : playback.totalTime) = time;
    }
    auto* dot = new ImageView(Image::named(QStringLiteral("greendotplayback.png")));
    dot->setFrame(QRectF(280, 15, 15, 15));
    kit::ui::setAlpha(dot, 0);
    kit::ui::addSubview(padView_, dot);
    playback.playbackStatusDot = dot;
    playback.labelStatus = labelStatus_;
    audio_->attachControls(playback);

    // Page 1 has no page before it, so the left arrow stays hidden there.
    if (state_.currentPage > 1)
        kit::ui::setAlpha(leftButton_, 1);

    pageLabel_ = new Label(kPageLabelFrame, QString());
    // The localized word for page and the number, e.g. "Page 12".
    setPageLabel(state_.currentPage);
    pageLabel_->setTextFont(boldFont(14));
    pageLabel_->setTextColor(kLabelBrown);
    pageLabel_->setTextAlignment(Qt::AlignRight);
    kit::ui::addSubview(padView_, pageLabel_);
    kit::ui::addSubview(padView_, labelStatus_);

    // The text tool is the starting tool (its landscape pictures come with it).
    setStateText();

    // A "FirstStart" of 1 shows the first-use screen once: the key becomes 2 and is written before
    // the screen shows, so it does not show again.
    if (kit::UserDefaults::standard().integerForKey(QStringLiteral("FirstStart")) == 1) {
        kit::UserDefaults::standard().setInteger(QStringLiteral("FirstStart"), 2);
        kit::UserDefaults::standard().synchronize();
        if (services_.makeFirstStartScreen) {
            // Shown only when the editor is in a navigation controller, as a form sheet over it.
            if (auto screen = services_.makeFirstStartScreen(); screen && navigationController())
                kit::ui::presentViewController(navigationController(), std::move(screen),
                                               {kit::ui::ModalPresentationStyle::FormSheet,
                                                kit::ui::ModalTransitionStyle::CoverVertical},
                                               true);
        }
    }

    // The timer id is kept so leave can cancel it and isAutosaveRunning can read it.
    autosave_ = timers_.every(kAutosaveSeconds, [this] { saveBoth(); });

    // Two fingers across the screen turn the page: to the left forward, to the right back.
    new TwoFingerSwipeWatcher(view(), [this](SwipeDirection direction) {
        if (direction == SwipeDirection::Left)
            turner_->rightTurnSwipe();
        else
            turner_->leftTurnSwipe();
    });
}

void indPadViewCont::buildTypingControls()
{
    // The accessory keys call into typing_, which the test skips until it is made a few lines
    // down; the arrows move the word count box through the layout.
    typingControls_ = std::make_unique<TypingControls>(view(), TypingControls::Actions{
                                                                   [this](int n) {
                                                                       if (typing_)
                                                                           typing_->kbButton(n);
                                                                   },
                                                                   [this] { layout_->moveWCLeft(); },
                                                                   [this] { layout_->moveWCRight(); }});
    // The typing controls' widgets go into controls_ so the layout pass can place the key row and
    // the word count box.
    controls_[Control::wordCountBox] = typingControls_->wordCountBox();
    controls_[Control::wordCountLeft] = typingControls_->wordCountLeft();
    controls_[Control::wordCountRight] = typingControls_->wordCountRight();
    controls_[Control::kbView] = typingControls_->kbView();
    controls_[Control::kbHolder] = typingControls_->kbHolder();
    typingText_ = std::make_unique<PageTextTyping>(pageTextView_);
    typing_ = std::make_unique<PageTyping>(*this, *typingText_, *typingControls_, state_, shared_);
    keyboard_ = std::make_unique<DesktopKeyboard>(pageTextView_, *typing_, *this);
    // A turn of the window ends editing and leaves the keys nowhere: the next key typed begins
    // editing again where the user was typing, rather than being lost.
    new kit::ui::StrayKeys(view(), [this]() -> QWidget* {
        // Keys go to the text only while a rotation ended editing and the text may take them;
        // otherwise the watch gets null.
        return typingEndedByTurn_ && pageTextMayTakeKeys() ? pageTextView_ : nullptr;
    });
}

void indPadViewCont::buildZoomAndPen()
{
    // The zoom button starts with an empty frame; the layout pass gives it one.
    zoomEnableDisable_ = makeButton(QStringLiteral("ZoomEnabled.png"), {}, QRectF(), [this] { layout_->enableDisableZoom(); });
    controls_[Control::zoomEnableDisable] = zoomEnableDisable_;
    kit::ui::addSubview(view(), zoomEnableDisable_);

    iPenButton_ = makeButton({}, {}, QRectF(694, 30, 60, 25), [this] { penHandlers_->iPenPopup(iPenButton_); });
    // A resizable picture with 14-point caps on every edge, so the button stretches without
    // distorting its corners.
    iPenButton_->setBackgroundImage(Image::named(QStringLiteral("button_print.png")).resizable(kit::ui::EdgeInsets::all(14)));
    iPenButton_->setTitle(QStringLiteral("iPen"));
    iPenButton_->setTitleColor(Qt::white);
    iPenButton_->setTitleFont(fontOfSize(QStringLiteral("ArialMT"), 14));
    controls_[Control::iPenButton] = iPenButton_;
    kit::ui::addSubview(view(), iPenButton_);
    // A connected pen turns the zoom button off and shows the pen button; otherwise the reverse.
    if (shared_.iPenConnected != 0) {
        layout_->disableZoomButton();
        kit::ui::setAlpha(iPenButton_, 1);
    } else {
        layout_->enableZoomButton();
        kit::ui::setAlpha(iPenButton_, 0);
    }
}

void indPadViewCont::loadPageImages()
{
    images_->updateImages();
}

// ---- saves -------------------------------------------------------------------------------------

void indPadViewCont::saveBothMainThread()
{
    // Strokes begun on a page whose ink is still on its way are part of what this save must write:
    // the ink is taken now and they are drawn over it.
    drawHeldStrokesNow();
    persistence_->saveBothMainThread();
}
void indPadViewCont::saveBoth() { persistence_->saveBoth(); }
void indPadViewCont::saveImage() { persistence_->saveImage(); }
void indPadViewCont::saveText() { persistence_->saveText(); }
void indPadViewCont::hasDrawn()
{
    persistence_->hasDrawn();
    // The page's ink tracking also learns of the change, as it does for a clear.
    pageInk_.hasDrawn();
}

void indPadViewCont::tellInkNotShown()
{
    auto* alert = new CustomAlertView(QStringLiteral("InkNotReadableTitle"), QStringLiteral("InkNotReadable"),
                                      QStringLiteral("OK"), {});
    alert->setStyle(1);
    alert->show();
}

void indPadViewCont::saveChanges()
{
    // A paper change from the popover: the popover goes first, then the persistence saves the
    // chosen background and the shown paper changes with a fade.
    dismissPopover();
    persistence_->saveChanges(shared_.currentPageBackground);
    showAppliedPaper();
}

void indPadViewCont::saveChangesAll()
{
    dismissPopover();
    persistence_->saveChangesAll(shared_.currentPageBackground);
    showAppliedPaper();
}

void indPadViewCont::showAppliedPaper()
{
    const QString paper = shared_.currentPageBackground;
    if (!pageBackground_)
        return;
    // Cross-fade: the paper shown until now fades out over the new one.
    auto* fading = new ImageView(pageBackground_->image());
    // The fading copy takes the old picture's size, at the background's origin.
    fading->setFrame(QRectF(QPointF(0, 0), pageBackground_->image().size()));
    kit::ui::addSubview(pageBackground_, fading);
    kit::ui::animate(0.5, [fading] { kit::ui::setAlpha(fading, 0); });
    QPointer<ImageView> guard(fading);
    // The guard turns null if the copy is destroyed first, so the removal, 0.6 s later and just
    // after the 0.5 s fade, never touches a deleted view.
    timers_.after(0.6, [guard] {
        if (guard)
            kit::ui::removeFromSuperview(guard);
    });
    // The new paper is set under the fading copy, so the fade reveals it.
    showPaper(paper);
}

// ---- the canvas, the text and the hand-over for the saves ----------------------------------------

QImage indPadViewCont::snapshot()
{
    // A null image while the canvas is not made.
    return drawView_ ? drawView_->snapshot() : QImage();
}

bool indPadViewCont::showsOpenPage() const
{
    return pageInk_.showsOpenPage();
}

// Null rather than empty while there is no text view, so a save can tell a missing text layer from
// an empty page.
std::optional<QString> indPadViewCont::html() const
{
    if (!pageTextView_)
        return std::nullopt;
    return pageTextView_->html();
}

QString indPadViewCont::currentPadTitle() const { return shared_.currentPadTitle; }
QString indPadViewCont::currentPadIndex() const { return shared_.currentPadIndex; }
QString indPadViewCont::currentPadType() const { return shared_.currentPadType; }

// ---- leaving -----------------------------------------------------------------------------------

void indPadViewCont::viewWillDisappear(bool animated)
{
    (void)animated;
    // The navigation stack's screens as plain pointers; disappearance compares this editor against
    // them.
    std::vector<const void*> stack;
    if (auto* nav = navigationController())
        for (auto* screen : nav->viewControllers())
            stack.push_back(screen);
    // Only a pop leaves; other disappearances leave the editor as it is.
    if (disappearance(stack, this) == Disappearance::Popped)
        leave();
}

void indPadViewCont::leave()
{
    // left_ makes leave run once, however many times it is reached.
    if (left_)
        return;
    left_ = true;
    // The page goes back to scale 1 before it is saved and dropped.
    layout_->zoomOutPadView();
    if (state_.keyboardBar)
        hideKeyboard();
    // A photo half placed is cancelled, not kept.
    if (state_.imagePlacing)
        images_->cancelImage();
    dismissPopover();
    state_.clean = false;
    if (pageTextView_) {
        pageTextView_->removeAllHighlights();
        pageTextView_->disableEdit();
    }
    audio_->stopForLeaving();
    // The autosave stops so no save follows the dropping of the page below; 0 marks it stopped for
    // isAutosaveRunning.
    timers_.cancel(autosave_);
    autosave_ = 0;
    if (typing_)
        typing_->stopTimers();
    // Nothing of this editor turns a page after it has left: a pending deletion's turn, a turn's
    // layer refreshes, a jump's hold all end here (their flags are put at rest below).
    turner_->cancelPending();
    pages_->cancelPending();
    // Pending image positions are written before the page's own save.
    images_->flushPositionSaves();
    // The save runs before the ink and the page are let go below, as it reads them.
    saveBothMainThread();
    pageInk_.drop();
    // The flags and the strip state go back to rest here as well, not only in the destructor.
    restEditorFlags(state_);
    StripDragState::shared() = {};
    state_.keyboardUp = false;
    if (drawView_)
        drawView_->eraseNoUndo();
    shared_.drawImageNew = QImage();
    inkState_.drawImageNew = QImage();
    open_.currentText.reset();
    open_.page = {};
}

bool indPadViewCont::isAutosaveRunning() const
{
    // A kept id counts only while the clock still has it pending.
    return autosave_ != 0 && kit::clock().isPending(autosave_);
}

void indPadViewCont::toRoot()
{
    // The page goes back to the top and the saved scroll offset is cleared.
    if (padScroll_)
        padScroll_->setContentOffset(QPointF(0, 0));
    LayoutValues::shared().lastScrollOffset = 0;
    // The navigation bar comes back, animated, before the delayed pop.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, true);
    // navigationController is asked again when the delay ends, and nothing happens if the editor
    // is no longer in one.
    timers_.after(kToRootSeconds, [this] {
        if (auto* nav = navigationController())
            nav->popToRootViewControllerAnimated(true);
    });
}

// ---- lock cover, popovers ----------------------------------------------------------------------

void indPadViewCont::showLockBG()
{
    // The cover shows as locked when the "Locked" default is 1.
    if (lockCover_)
        lockCover_->showLockBG(kit::UserDefaults::standard().integerForKey(QStringLiteral("Locked")) == 1);
}

void indPadViewCont::lockOff()
{
    if (lockCover_)
        lockCover_->lockOff();
}

void indPadViewCont::dismissPopup() { dismissPopover(); }

void indPadViewCont::closeModal()
{
    kit::ui::dismissViewController(this, true);
}

bool indPadViewCont::isPopoverVisible() const
{
    return popover_ && popover_->isPopoverVisible();
}

void indPadViewCont::dismissPopover()
{
    if (isPopoverVisible())
        popover_->dismissPopoverAnimated(true);
}

void indPadViewCont::dismissPopoverIfShown() { dismissPopover(); }

// The content is the paper editor, the pen picker sized to the placement, or any other screen from
// the service's factory; with no content nothing shows.
void indPadViewCont::presentPopover(Popover which, const PopoverPlacement& placement)
{
    std::unique_ptr<kit::ui::ViewController> content;
    if (which == Popover::Paper) {
        content = std::make_unique<EditPadViewController>(shared_);
    } else if (which == Popover::PenPicker || which == Popover::PenPickerLandscape) {
        auto picker = std::make_unique<ink::ColorPickerViewController>(shared_);
        picker->setContentSizeForViewInPopover(placement.contentSize);
        // The picker sizes itself to the pane it shows; the popover follows.
        ink::ColorPickerViewController* shown = picker.get();
        connect(shown, &ink::ColorPickerViewController::contentSizeForViewInPopoverChanged, this,
                [this, shown](const QSizeF& size) {
                    // Only while this picker is still the shown popover's content, so an old
                    // picker never resizes a newer popover.
                    if (popover_ && popover_->contentViewController() == shown)
                        popover_->setPopoverContentSize(size);
                });
        content = std::move(picker);
    } else if (services_.makePopoverScreen) {
        content = services_.makePopoverScreen(which);
    }
    showPopover(std::move(content), placement);
}

void indPadViewCont::presentPagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                                         const PopoverPlacement& placement)
{
    showPopover(std::move(content), placement);
}

void indPadViewCont::presentImagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                                          const PopoverPlacement& placement)
{
    showPopover(std::move(content), placement);
}

void indPadViewCont::presentSharePopover(std::unique_ptr<kit::ui::ViewController> content,
                                         const PanelPlacement& placement)
{
    // A panel names one arrow; anything but left or right opens upward.
    const auto arrows = placement.arrow == PanelArrow::Left    ? kit::ui::PopoverArrowDirection::Left
                        : placement.arrow == PanelArrow::Right ? kit::ui::PopoverArrowDirection::Right
                                                               : kit::ui::PopoverArrowDirection::Up;
    showPopover(std::move(content), placement.contentSize, placement.anchor, arrows);
}

void indPadViewCont::showPopover(std::unique_ptr<kit::ui::ViewController> content, const PopoverPlacement& placement)
{
    // Left and Right force that arrow; any other value lets the popover pick a direction.
    const auto arrows = placement.arrows == PopoverArrow::Left    ? kit::ui::PopoverArrowDirections(kit::ui::PopoverArrowDirection::Left)
                        : placement.arrows == PopoverArrow::Right ? kit::ui::PopoverArrowDirections(kit::ui::PopoverArrowDirection::Right)
                                                                  : kit::ui::PopoverArrowDirections(kit::ui::PopoverArrowDirection::Any);
    showPopover(std::move(content), placement.contentSize, placement.anchor, arrows);
}

void indPadViewCont::showPopover(std::unique_ptr<kit::ui::ViewController> content, const QSizeF& contentSize,
                                 const QRectF& anchor, kit::ui::PopoverArrowDirections arrows)
{
    // newPopover returns null for empty content, and nothing is presented.
    if (auto* popover = newPopover(std::move(content), contentSize))
        popover->presentPopoverFromRect(anchor, view(), arrows, true);
}

kit::ui::PopoverController* indPadViewCont::newPopover(std::unique_ptr<kit::ui::ViewController> content,
                                                       const QSizeF& contentSize)
{
    if (!content)
        return nullptr;
    // Assigning destroys any popover held before; the editor holds one at a time.
    popover_ = std::make_unique<kit::ui::PopoverController>(std::move(content));
    popover_->setPopoverContentSize(contentSize);
    return popover_.get();
}

// ---- tools host ----------------------------------------------------------------------------------

void indPadViewCont::setCanvasTakesTouches(bool takes)
{
    if (drawView_)
        drawView_->setUserInteractionEnabled(takes);
}

void indPadViewCont::canvasCheckUndo()
{
    if (drawView_)
        drawView_->checkUndo();
}

void indPadViewCont::canvasUpdateColor()
{
    // The canvas only: the text style is typing's, which calls this first.
    syncInkState();
    if (drawView_)
        drawView_->updateColor();
}

void indPadViewCont::canvasEraser()
{
    // Synced first, so the eraser takes the current eraser size.
    syncInkState();
    if (drawView_)
        drawView_->eraser();
}

void indPadViewCont::canvasDrawPixels()
{
    if (!drawView_)
        return;
    // Counting undo buffers before and after tells whether the undo did anything, e.g. 3 buffers
    // before and 2 after.
    const std::size_t before = drawView_->undoBuffers().size();
    drawView_->drawPixels();
    // An undo that took a step back changed the ink as a stroke does: the page is to be written.
    if (drawView_->undoBuffers().size() != before)
        hasDrawn();
}

void indPadViewCont::setTextEditable(bool editable)
{
    if (!pageTextView_)
        return;
    if (editable)
        pageTextView_->enableEdit();
    else
        pageTextView_->disableEdit();
}

void indPadViewCont::hideKeyboard()
{
    if (typing_)
        typing_->hideKeyboard();
}

void indPadViewCont::setPageScrollEnabled(bool enabled)
{
    if (padScroll_)
        padScroll_->setScrollEnabled(enabled);
}

void indPadViewCont::setCurrentState(int mode)
{
    // The shared mode and the canvas's copy of it change together.
    shared_.currentState = mode;
    syncInkState();
}

bool indPadViewCont::iPenConnected() const { return shared_.iPenConnected != 0; }
void indPadViewCont::iPenConnectedHandler() { penHandlers_->iPenConnected(); }

// ---- pen accessory -------------------------------------------------------------------------------

void indPadViewCont::disableZoomButton() { layout_->disableZoomButton(); }
void indPadViewCont::enableZoomButton() { layout_->enableZoomButton(); }
// 0 while the page view is not built.
double indPadViewCont::padViewOriginX() const { return padView_ ? kit::ui::frame(padView_).x() : 0.0; }
double indPadViewCont::padScrollContentOffsetY() const { return padScroll_ ? padScroll_->contentOffset().y() : 0.0; }
kit::ui::ViewController* indPadViewCont::modalPresenter() const { return navigationController(); }
// A popover made elsewhere is held here, so dismissPopover and isPopoverVisible see it like any
// other.
void indPadViewCont::adoptPopover(std::unique_ptr<kit::ui::PopoverController> popover) { popover_ = std::move(popover); }

void indPadViewCont::logSignificantEvent()
{
    if (services_.logSignificantEvent)
        services_.logSignificantEvent();
}

void indPadViewCont::logUsageEvent(const QString& name)
{
    if (services_.logUsageEvent)
        services_.logUsageEvent(name);
}

void indPadViewCont::presentFirstDrawTip()
{
    // Nothing shows without a factory or a navigation controller to present over.
    if (!services_.makeFirstDrawTip || !navigationController())
        return;
    if (auto screen = services_.makeFirstDrawTip())
        kit::ui::presentViewController(navigationController(), std::move(screen),
                                       {kit::ui::ModalPresentationStyle::FormSheet, kit::ui::ModalTransitionStyle::CoverVertical},
                                       true);
}

void indPadViewCont::showFirstTaskTip()
{
    auto* alert = new CustomAlertView(QStringLiteral("FirstTaskTitle"), QStringLiteral("FirstTask"), QStringLiteral("OK"), {});
    alert->show();
}

void indPadViewCont::selectToolSegment(int segment)
{
    if (toolButtons_)
        toolButtons_->setSelectedSegmentIndex(segment);
}

int indPadViewCont::selectedToolSegment() const
{
    // kNoSegment stands for no selection while the tool bar does not exist.
    return toolButtons_ ? toolButtons_->selectedSegmentIndex() : kit::ui::SegmentedControl::kNoSegment;
}

void indPadViewCont::setLandscapeToolPictures(const LandscapeToolPictures& pictures)
{
    // Only the three tool buttons change; an empty name clears a button's picture.
    const std::pair<Control, QString> buttons[] = {{Control::textButtonLandscape, pictures.text},
                                                   {Control::drawButtonLandscape, pictures.draw},
                                                   {Control::eraseButtonLandscape, pictures.erase}};
    for (const auto& [c, name] : buttons)
        if (auto* button = qobject_cast<Button*>(control(c)))
            button->setBackgroundImage(picture(name));
}

void indPadViewCont::setUndoEnabled(bool enabled)
{
    // Both undo controls follow the same state.
    if (navButtons_)
        navButtons_->setEnabled(enabled, kUndoSegment);
    if (auto* undo = control(Control::undoButtonLandscape))
        undo->setEnabled(enabled);
}

void indPadViewCont::photoChoicePopup() { images_->photoChoicePopup(); }
void indPadViewCont::audioRecord() { audio_->audioRecord(); }
void indPadViewCont::clearPage() { pages_->clearPage(); }

// ---- tool modes --------------------------------------------------------------------------------

void indPadViewCont::syncInkState()
{
    // Copies the shared tool, colour, sizes and ink image into the canvas's float state; an unset
    // mode counts as 0.
    inkState_.currentState = shared_.currentState.value_or(0);
    inkState_.colorHue = float(shared_.colorHue);
    inkState_.colorBrightness = float(shared_.colorBrightness);
    inkState_.colorAlpha = float(shared_.colorAlpha);
    inkState_.penSize = float(shared_.penSize);
    inkState_.eraserSize = float(shared_.eraserSize);
    inkState_.drawImageNew = shared_.drawImageNew;
}

void indPadViewCont::setStateText() { tools_->setStateText(); }
void indPadViewCont::setStateDraw() { tools_->setStateDraw(); }
void indPadViewCont::setStateEraseNoPopup() { tools_->setStateEraseNoPopup(); }

// With typing built, the colour goes through it; before then only the canvas is updated.
void indPadViewCont::updateColor()
{
    if (typing_)
        typing_->updateColor();
    else
        canvasUpdateColor();
}

// ---- turning host ------------------------------------------------------------------------------

void indPadViewCont::makeAndSaveNewPage(int n)
{
    persistence_->makeAndSaveNewPage(n);
}

// A read failure returns at once and leaves the open page's predicate and array as they were;
// otherwise both name page n, the array empty when it has no row.
PageLookup indPadViewCont::fetchPage(int n)
{
    kit::store::Object found;
    const PageLookup lookup = lookUpPage(store_, shared_.currentPadIndex, n, found);
    if (lookup == PageLookup::Unreadable)
        return lookup;
    open_.pagePredicate = kit::store::Predicate("(pagePadID == %@) AND (pageNO == %i)", {shared_.currentPadIndex, n});
    open_.pageArray.clear();
    if (found)
        open_.pageArray.push_back(found);
    return lookup;
}

void indPadViewCont::tellPageNotReadable(int n) { tellPageNotShown(n, false); }

int indPadViewCont::pageRowCount() { return editor::pageRowCount(store_, shared_.currentPadIndex); }

void indPadViewCont::tellPageNotShown(int n, bool closing)
{
    // closing picks the whole-notebook message; the page number goes into either text.
    const QString message = kit::localized(closing ? QStringLiteral("NotebookNotReadable")
                                                   : QStringLiteral("PageNotReadable")).arg(n);
    // The alert may outlive the editor; the guarded pointer keeps the OK from calling a destroyed
    // one.
    QPointer<indPadViewCont> editor(this);
    auto* alert = new CustomAlertView(QStringLiteral("PageNotReadableTitle"), CustomAlertView::MessageText{message},
                                      QStringLiteral("OK"), {}, [editor, closing](int) {
                                          // With no page to show, nothing typed here could be kept.
                                          if (closing && editor)
                                              editor->toRoot();
                                      });
    alert->setStyle(1);
    alert->show();
}

void indPadViewCont::adoptFetchedPage()
{
    // Nothing was fetched, so the page shown stays.
    if (open_.pageArray.empty())
        return;
    open_.page = open_.pageArray.front();
    shared_.currentPageBackground = open_.page.text(page::background);
    // Decoded while the turn goes on; the canvas shows the page left (then nothing) until the
    // turn draws this page's ink in.
    pageInk_.load(open_.page);
}

void indPadViewCont::setNotebookLastPage(int n)
{
    // The notebook row is fetched again each time.
    open_.padPredicate = kit::store::Predicate("(PadID == %@)", {shared_.currentPadIndex});
    open_.padArray.clear();
    if (auto found = store_.fetchFirst(shell::store::entity::Pad, open_.padPredicate))
        open_.padArray.push_back(found);
    // An empty Object when the notebook row is not found; then nothing is written.
    open_.pad = open_.padArray.empty() ? kit::store::Object() : open_.padArray.front();
    // Written with the page left, in the background: after a crash the notebook opens where it
    // was, not on a page turned away from long ago. (A write that fails stays in the main context
    // for its next save.)
    if (open_.pad)
        store_.saveValuesInBackground(open_.pad, {{pad::lastPage, n}});
}

void indPadViewCont::setCurrentPadPage(int n) { shared_.currentPadPage = n; }
void indPadViewCont::forgetLastHTML()
{
    if (typing_)
        typing_->forgetLastHTML();
}
void indPadViewCont::checkState() { layout_->checkState(); }
void indPadViewCont::stopTextLoading() {}

// Stored text breaks lines with "\n"; each is written "<br />" for the HTML view, as loadFirstPage
// does.
void indPadViewCont::loadPageText()
{
    if (open_.page && open_.page.hasValue(page::text))
        open_.currentText = open_.page.text(page::text).replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    else
        open_.currentText.reset();
    if (pageTextView_)
        pageTextView_->setHTML(open_.currentText.value_or(QString()));
    // Loading a page is not typing.
    state_.textChanged = false;
    if (typing_)
        typing_->pageShown();
}

bool indPadViewCont::pageTextMayTakeKeys() const
{
    // Not while something lies in front of the editor (an alert, a popover, a sheet, the lock) or
    // the text is not on screen or cannot be edited.
    return pageTextView_ && pageTextView_->isEditable() && pageTextView_->isVisible() && !kit::ui::keysTakenByLayer() &&
           !(lockCover() && lockCover()->isVisible());
}

void indPadViewCont::keysToPageText()
{
    // The page turned under the keys: typing goes on in the new page's text.
    if (pageTextMayTakeKeys())
        pageTextView_->setFocus(Qt::OtherFocusReason);
}

void indPadViewCont::updateImages() { loadPageImages(); }
QString indPadViewCont::currentPageBackground() const { return shared_.currentPageBackground; }

void indPadViewCont::showPaper(const QString& storedName)
{
    showPaperPicture(paperPicture(storedName));
}

void indPadViewCont::showPaperPicture(const QString& pictureName)
{
    if (pageBackground_)
        pageBackground_->setImage(picture(pictureName));
}

std::function<void()> indPadViewCont::pdfPictureShower()
{
    // The picture is read now and the view guarded: the returned call can run later and then shows
    // the picture of the page read at this moment, or nothing if the view is gone.
    const QImage picture = open_.page ? open_.page.image(page::pdfdata) : QImage();
    QPointer<ImageView> view = pdfdata_;
    return [view, picture] {
        if (view)
            view->setImage(Image(picture));
    };
}

void indPadViewCont::eraseCanvas()
{
    // The turn's erase and drawing in of the page's ink are left out once a save or a clear has
    // drawn the ink in ahead of them: the canvas then holds the page and what was done on it since.
    if (drawView_ && pageInk_.isDue())
        drawView_->eraseNoUndo();
}

void indPadViewCont::drawStoredInk()
{
    // The turn goes on while the page's ink is decoded; it is drawn in as soon as it is, and the
    // canvas holds the strokes begun until then.
    if (pageInk_.isDue())
        pageInk_.whenDecoded([this](const PageInk::Ink& ink) { drawInkIn(ink); });
}

void indPadViewCont::drawInkIn(const PageInk::Ink& ink)
{
    shared_.drawImageNew = ink.image;
    syncInkState();
    // The page's ink is in before the strokes held meanwhile are drawn over it: they are the
    // user's drawing on this page.
    const bool tell = pageInk_.drawnIn(ink);
    // imageToContext draws the shared ink, copied into the canvas state by syncInkState above.
    if (drawView_)
        drawView_->imageToContext();
    // The alert follows the drawing, when drawnIn reported that the stored ink could not be read.
    if (tell)
        tellInkNotShown();
}

bool indPadViewCont::isReadyForDrawing() const
{
    return drawView_ && drawView_->isReadyForDrawing();
}

void indPadViewCont::drawHeldStrokesNow()
{
    // Only when the canvas holds strokes while the page's ink is still due; take gets that ink
    // now.
    if (drawView_ && drawView_->holdsInput() && pageInk_.isDue())
        drawInkIn(pageInk_.take());
}

void indPadViewCont::clearUndo()
{
    if (drawView_)
        drawView_->clearUndo();
}

void indPadViewCont::capturePageForTransition()
{
    // One cover at a time: a capture while one is held does nothing.
    if (!padView_ || pageTransitionCover_)
        return;
    // A picture of the page as it is now, hidden and letting clicks through, until
    // animatePageTransition shows it over the new page.
    auto* cover = new ImageView(kit::ui::snapshot(padView_));
    cover->setFrame(QRectF(QPointF(0, 0), padView_->size()));
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->hide();
    cover->setParent(padView_);
    pageTransitionCover_ = cover;
}

void indPadViewCont::animatePageTransition(TurnDirection direction, double seconds)
{
    // The slot is cleared first, so the next turn can capture again while this cover still
    // animates.
    QPointer<QWidget> cover = pageTransitionCover_;
    pageTransitionCover_ = nullptr;
    if (!cover)
        return;
    cover->show();
    cover->raise();
    // The page left behind lifts away over the new one: upwards going forward, downwards going
    // back, fading as it goes.
    QRectF away = kit::ui::frame(cover);
    // Forward moves it up by its own height, e.g. to y −960 for a 960-high page; back moves it
    // down by the same.
    away.moveTop(direction == TurnDirection::Forward ? -away.height() : away.height());
    kit::ui::animate(
        seconds,
        [cover, away] {
            kit::ui::setFrame(cover, away);
            kit::ui::setAlpha(cover, 0);
        },
        [cover](bool) {
            // The cover may already be gone when the animation ends, so it is tested first.
            if (cover)
                kit::ui::removeFromSuperview(cover);
        },
        0, kit::ui::AnimationCurve::EaseIn);
}

void indPadViewCont::setTurnArrowsEnabled(bool enabled)
{
    if (leftButton_)
        leftButton_->setEnabled(enabled);
    if (rightButton_)
        rightButton_->setEnabled(enabled);
}

void indPadViewCont::setLeftArrowAlpha(double alpha)
{
    if (leftButton_)
        kit::ui::setAlpha(leftButton_, alpha);
}

void indPadViewCont::setPageLabel(int n)
{
    if (pageLabel_)
        pageLabel_->setText(QStringLiteral("%1 %2").arg(kit::localized(QStringLiteral("Page"))).arg(n));
}

void indPadViewCont::clearThumbnailStrip() { pages_->clearThumbnailStrip(); }
void indPadViewCont::makePageThumbs() { pages_->makePageThumbs(); }

int indPadViewCont::currentState() const { return shared_.currentState.value_or(0); }
int indPadViewCont::bookmarkTurnTarget() const { return shared_.bookmarkTurnPage.value_or(0); }

// ---- layout host -------------------------------------------------------------------------------

int indPadViewCont::uiStyle() const
{
    // Read on each call, so a change of look shows in whatever is built or placed next.
    return kit::UserDefaults::standard().integerForKey(QStringLiteral("UIStyle"));
}

bool indPadViewCont::isPortrait() const { return !kit::ui::isLandscape(interfaceOrientation()); }
bool indPadViewCont::isLandscape() const { return kit::ui::isLandscape(interfaceOrientation()); }

void indPadViewCont::willAnimateRotationToInterfaceOrientation(kit::ui::InterfaceOrientation to, double duration)
{
    (void)to;
    (void)duration;
    // The turn ends editing; what the user types next goes on in the text, at the caret.
    if (pageTextView_ && pageTextView_->isEditing())
        typingEndedByTurn_ = true;
    layout_->willAnimateRotation();
}

void indPadViewCont::setNavigationBarHidden(bool hidden)
{
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(hidden, true);
}

void indPadViewCont::setToolbarHidden(bool hidden)
{
    if (auto* nav = navigationController())
        nav->setToolbarHidden(hidden, true);
}

void indPadViewCont::setBigArrowPicture(const QString& name)
{
    if (bigArrow_)
        bigArrow_->setBackgroundImage(picture(name));
}

void indPadViewCont::setKeyRowContentSize(const QSizeF& size)
{
    // Only when the key row's keys view is a scroll view.
    if (auto* keys = qobject_cast<kit::ui::ScrollView*>(control(Control::kbView)))
        keys->setContentSize(size);
}

bool indPadViewCont::isStripOpen() const { return pages_->isStripOpen(); }
void indPadViewCont::finishMovingNotebook() { pages_->finishMovingNotebook(); }
void indPadViewCont::resetStripFlags(bool alsoDragStarted) { pages_->resetStripFlags(alsoDragStarted); }

double indPadViewCont::maximumZoomScale() const
{
    // The table's maximum while the scroll view does not exist.
    return padScroll_ ? padScroll_->maximumZoomScale() : kMaximumZoom;
}

void indPadViewCont::setMaximumZoomScale(double scale)
{
    if (padScroll_)
        padScroll_->setMaximumZoomScale(scale);
}

void indPadViewCont::setZoomScale(double scale, bool animated)
{
    if (padScroll_)
        padScroll_->setZoomScale(scale, animated);
}

QPointF indPadViewCont::contentOffset() const
{
    return padScroll_ ? padScroll_->contentOffset() : QPointF();
}

void indPadViewCont::scrollRectToVisible(const QRectF& rect, bool animated)
{
    if (padScroll_)
        padScroll_->scrollRectToVisible(rect, animated);
}

double indPadViewCont::zoomedPageWidth() const
{
    // 768, the page's unzoomed width, while the scroll view does not exist.
    return padScroll_ ? padScroll_->zoomedViewFrame().width() : 768.0;
}

void indPadViewCont::setZoomButtonEnabled(bool enabled)
{
    if (zoomEnableDisable_)
        zoomEnableDisable_->setEnabled(enabled);
}

void indPadViewCont::setZoomButtonPicture(const QString& name)
{
    if (zoomEnableDisable_)
        zoomEnableDisable_->setBackgroundImage(picture(name));
}

void indPadViewCont::endEditing()
{
    // Only the keyboard goes down: whether the text can be edited is the tool mode's. Whatever the
    // keyboard flags say, and also when the window is not the active one, so that the text does
    // not take the keys back when the window comes to the front.
    if (pageTextView_) {
        pageTextView_->blur();
        pageTextView_->clearFocus();
    }
}

// Null for a control not yet made or not recorded.
QWidget* indPadViewCont::control(Control c) const
{
    auto it = controls_.find(c);
    // The stored pointer is read with data(), so a widget destroyed elsewhere reads as null.
    return it == controls_.end() ? nullptr : it->second.data();
}

// Carries out one layout step: for each placement whose control exists, the frame, then the x,
// then the alpha.
void indPadViewCont::apply(const Step& step)
{
    // step is copied into the lambda, so the changes stay valid when the animation runs them after
    // apply returns.
    auto changes = [this, step] {
        for (const Placement& p : step.placements) {
            QWidget* widget = control(p.control);
            if (!widget)
                continue;
            if (p.frame)
                kit::ui::setFrame(widget, *p.frame);
            // An x moves only the left edge and keeps the size, e.g. a 50-wide frame at x 815
            // moved to 10 spans 10 to 60.
            if (p.x) {
                QRectF f = kit::ui::frame(widget);
                f.moveLeft(*p.x);
                kit::ui::setFrame(widget, f);
            }
            if (p.alpha)
                kit::ui::setAlpha(widget, *p.alpha);
        }
    };
    // A zero or negative duration applies at once, without an animation.
    if (step.duration <= 0) {
        changes();
        return;
    }
    const auto curve = step.curve == Curve::EaseIn    ? kit::ui::AnimationCurve::EaseIn
                       : step.curve == Curve::EaseOut ? kit::ui::AnimationCurve::EaseOut
                                                      : kit::ui::AnimationCurve::EaseInOut;
    kit::ui::animate(step.duration, changes, {}, 0, curve);
}

// ---- typing host -------------------------------------------------------------------------------

kit::ui::InterfaceOrientation indPadViewCont::statusBarOrientation() const { return interfaceOrientation(); }

QSizeF indPadViewCont::viewSize() const
{
    // Typing runs only once the view has loaded; before that there is nothing to place.
    return isViewLoaded() ? kit::ui::bounds(const_cast<indPadViewCont*>(this)->view()).size() : QSizeF();
}

double indPadViewCont::pageScrollHeight() const
{
    return padScroll_ ? kit::ui::frame(padScroll_).height() : 0;
}

void indPadViewCont::setPageText(const QString& html)
{
    // The text goes into the page row when one is open; the change is marked typed either way.
    if (open_.page)
        open_.page.setText(page::text, html);
    persistence_->hasTyped();
}

void indPadViewCont::showPageFullAlert() { editor::showPageFullAlert(); }

// ---- pages host ----------------------------------------------------------------------------------

void indPadViewCont::clearPageText()
{
    // The shown text is emptied, and typing is told a page is shown, as after a load.
    if (pageTextView_)
        pageTextView_->setHTML(QString());
    if (typing_)
        typing_->pageShown();
}

void indPadViewCont::eraseCanvasWithUndo()
{
    // A clear right after a turn clears the page's ink: it is taken now rather than drawn in over
    // the cleared canvas when its decoding comes back, and the clear's undo brings it back.
    if (pageInk_.isDue())
        drawInkIn(pageInk_.take());
    if (drawView_)
        drawView_->erase();
    // Clearing is the user's change of the ink, as a stroke is.
    pageInk_.hasDrawn();
}

void indPadViewCont::rightTurn() { turner_->rightTurn(); }
void indPadViewCont::bookmarkTurnPage() { turner_->bookmarkTurnPage(); }
void indPadViewCont::resetDeletePage() { turner_->resetDeletePage(); }
void indPadViewCont::setBookmarkTurnPage(int n) { shared_.bookmarkTurnPage = n; }

// ---- images host ---------------------------------------------------------------------------------

QWidget* indPadViewCont::editorView() { return view(); }
QWidget* indPadViewCont::pageView() const { return padView_; }
QWidget* indPadViewCont::imagesLayer() const { return imagesView_; }

// ---- audio notes -------------------------------------------------------------------------------

bool indPadViewCont::isToolbarHidden() const
{
    auto* nav = navigationController();
    // With no navigation controller the toolbar counts as hidden.
    return !nav || nav->isToolbarHidden();
}

void indPadViewCont::setAudioToolbarItems(const QList<kit::ui::BarButtonItem*>& items)
{
    setToolbarItems(items, true);
}

bool indPadViewCont::isTextEditing() const { return pageTextView_ && pageTextView_->isEditing(); }
int indPadViewCont::currentTotalRange() const { return pageTextView_ ? pageTextView_->currentTotalRange() : 0; }

void indPadViewCont::presentPopoverFromBarButtonItem(std::unique_ptr<kit::ui::ViewController> content,
                                                     const QSizeF& contentSize, kit::ui::BarButtonItem* item)
{
    // The same popover slot as every other popover, anchored to the bar item.
    if (auto* popover = newPopover(std::move(content), contentSize))
        popover->presentPopoverFromBarButtonItem(item, kit::ui::PopoverArrowDirection::Any, true);
}

void indPadViewCont::presentFormSheet(std::unique_ptr<kit::ui::ViewController> sheet)
{
    kit::ui::presentViewController(this, std::move(sheet),
                                   {kit::ui::ModalPresentationStyle::FormSheet, kit::ui::ModalTransitionStyle::CoverVertical},
                                   true);
}

// The recordings' Dropbox upload goes through the share controller's link screens and client.
bool indPadViewCont::isDropboxLinked() const { return const_cast<indPadViewCont*>(this)->share().isDropboxLinked(); }
void indPadViewCont::linkdropbox() { share().linkdropbox(); }
void indPadViewCont::unlinkdropbox() { share().unlinkdropbox(); }
void indPadViewCont::uploadFile(const QString& filename, const QString& toPath, const QString& parentRev,
                                const QString& fromPath)
{
    share().uploadFile(filename, toPath, parentRev, fromPath);
}

// ---- sharing -------------------------------------------------------------------------------------

ShareController& indPadViewCont::share()
{
    // Made on first use, with the service's factory when given, else the application's services.
    if (!share_)
        share_ = std::make_unique<ShareController>(
            *this, services_.makeShareServices ? services_.makeShareServices() : ShareServices::fromApplication(),
            shared_, state_, store_);
    return *share_;
}

QWidget* indPadViewCont::canvasView() const { return drawView_; }

std::optional<QString> indPadViewCont::pagePlainText() const
{
    // Plain text, unlike html(); null while there is no text view.
    if (!pageTextView_)
        return std::nullopt;
    return pageTextView_->text();
}

void indPadViewCont::reloadCurrentPage()
{
    // The same page read again: the canvas goes on showing it.
    if (fetchPage(state_.currentPage) != PageLookup::Found)
        return;
    // Reached only when the page was found, so the array holds its row.
    open_.page = open_.pageArray.front();
    shared_.currentPageBackground = open_.page.text(page::background);
    // Unreadable ink leaves the shared ink as it was, so the canvas keeps what it shows.
    if (const PageInk::Ink ink = PageInk::read(open_.page); !ink.unreadable)
        shared_.drawImageNew = ink.image;
    // The canvas state takes the new ink image; the canvas itself is not redrawn here.
    syncInkState();
}

} // namespace editor
