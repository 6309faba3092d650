#pragma once
// The page editor screen: one page of the open notebook with everything on it. Inside the page
// view, bottom to top: the paper, the imported PDF page picture, the typed text, the placed images
// and the ink, then the page's own controls; around it the landscape tool menu, the page-turn
// arrows, the thumbnail strip and the bars.
//
// The library writes the open notebook into the shared editing state (`currentPadIndex`,
// `currentPadPage`, `currentPadTitle`, `currentPadType`) and pushes a new editor. The editor loads
// (or creates) that page, marks the notebook not synced, prepares its folder of recordings and
// saves the page every 60 s when it changed; when it leaves the navigation stack it writes the
// page synchronously, before the library empties `currentPadTitle`.
//
// This class is the coordinator: each feature's rules live in a collaborator it owns and calls
// (PagePersistence: the saves; PageTurner: turns and jumps; ToolModes: the tool modes, bars and
// popovers; EditorLayout: every frame by orientation and tool side; PageTyping: typing on the
// page, its key row and word count; PageManagement: clearing, deleting and inserting pages and the
// thumbnail strip; PageImages: the placed photos and placing new ones; LockCover: the lock cover)
// and the widgets stay thin. The collaborators reach the screen through the host interfaces it
// implements. The editor's one popover (the paper chooser, the pen and font picker, the clear and
// photo popovers, and the other features' screens) is kept here.
//
// Threading: main thread only. Every delayed call and observer is tied to the editor and goes
// with it.

#include "editor/audio/audio_notes.h"
#include "editor/images/images_host.h"
#include "editor/images/photo_services.h"
#include "editor/layout/editor_layout.h"
#include "editor/page_editor/lock_cover.h"
#include "editor/pages/pages_host.h"
#include "editor/persistence/editor_state.h"
#include "editor/persistence/page_ink.h"
#include "editor/persistence/open_page.h"
#include "editor/persistence/page_persistence.h"
#include "editor/persistence/page_sources.h"
#include "editor/share/share_controller.h"
#include "editor/share/share_host.h"
#include "editor/tools/tool_modes.h"
#include "editor/turning/page_turner.h"
#include "editor/typing/page_typing.h"

#include "ink/calibration/pen_handlers.h"
#include "ink/draw_view/ink_state.h"
#include "shell/pickers/import_under_editor.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/ui/popover.h"
#include "kit/ui/view_controller.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct SharedEditingState;
class PageTextViewSub;

namespace kit::store {
class Store;
}
namespace kit::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class PopoverController;
class ScrollView;
class View;
} // namespace kit::ui
namespace ink {
class DrawView;
}

namespace editor {

class AKSegmentedControlSub;
class DesktopKeyboard;
class PageImages;
class PageManagement;
class PageTextTyping;
class PassThroughView;
class TypingControls;

// Screens of other features that the editor shows, filled in once at start-up by the features
// that make them. Until then the first-draw tip does not show and the action bar's bookmarks and
// tasks buttons open nothing. (The paper chooser and the pen and font picker are the editor's own.)
struct PageEditorHooks {
    std::function<std::unique_ptr<kit::ui::ViewController>()> makeFirstDrawTip;
    // The content screen of a popover other than the paper chooser and the pen and font picker
    // (null: none yet).
    std::function<std::unique_ptr<kit::ui::ViewController>(Popover)> makePopoverScreen;
};
PageEditorHooks& pageEditorHooks();

// What the editor uses of the application: the shared editing state, the notebook store, the
// usage and significant-event logs and the other features' screens.
struct PageEditorServices {
    SharedEditingState& shared;
    kit::store::Store& store;
    std::function<void(const QString& event)> logUsageEvent;
    std::function<std::unique_ptr<kit::ui::ViewController>()> makeFirstStartScreen;
    std::function<void()> logSignificantEvent = {};
    std::function<std::unique_ptr<kit::ui::ViewController>()> makeFirstDrawTip = {};
    std::function<std::unique_ptr<kit::ui::ViewController>(Popover)> makePopoverScreen = {};
    // Where photos to place come from (the desktop's picture chooser and camera).
    PhotoServices photos = PhotoServices::desktop();
    // What sharing hands its PDFs to (null: the desktop's mail, printers and programs).
    std::function<ShareServices()> makeShareServices = {};

    // The running application's (its delegate, the library's first-use screen and the hooks).
    static PageEditorServices fromApplication();
};

class indPadViewCont : public kit::ui::ViewController,
                       public TurningHost,
                       public ToolsHost,
                       public LayoutHost,
                       public LayoutSurface,
                       public TypingHost,
                       public PagesHost,
                       public ImagesHost,
                       public ShareHost,
                       public audio::AudioHost,
                       private PageCanvas,
                       private PageTextSource,
                       private NotebookHandOver,
                       private ink::PenEditorHost {
    Q_OBJECT
public:
    static constexpr double kAutosaveSeconds = 60.0;
    static constexpr double kDeleteOldDirSeconds = 3.0;
    static constexpr double kToRootSeconds = 0.1;

    explicit indPadViewCont(PageEditorServices services, QObject* parent = nullptr);
    ~indPadViewCont() override;

    // ---- the page saves (PagePersistence) ------------------------------------------------------
    void saveBothMainThread() override;
    void saveBoth() override;
    void saveImage();
    void saveText();
    void hasDrawn();
    void saveChanges();
    void saveChangesAll();

    // ---- the screen ----------------------------------------------------------------------------
    // Back to the library: the page scrolls back to the top and the bar shows, then the editor
    // pops 0.1 s later.
    void toRoot();
    void showLockBG();
    void lockOff();
    void dismissPopup();
    void closeModal() override;

    // ---- tool modes ----------------------------------------------------------------------------
    void setStateText() override;
    void setStateDraw() override;
    void setStateEraseNoPopup() override;
    void updateColor();

    // ---- for the other features and tests ------------------------------------------------------
    PagePersistence& persistence() { return *persistence_; }
    PageTurner& turner() { return *turner_; }
    ToolModes& tools() { return *tools_; }
    EditorLayout& layout() { return *layout_; }
    PageManagement& pages() { return *pages_; }
    PageImages& images() { return *images_; }
    // Made on first use (the share button, the recordings' Dropbox upload).
    ShareController& share();
    audio::AudioNotes& audio() { return *audio_; }
    const pickers::ImportUnderEditor& importReport() const { return importReport_; }
    // Typing and its widgets exist once the view has loaded.
    PageTyping* typing() const { return typing_.get(); }
    TypingControls* typingControls() const { return typingControls_.get(); }
    OpenPage& openPage() { return open_; }
    const OpenPage& openPage() const override { return open_; }
    int padState() const override { return tools_->padState(); }
    ink::DrawView* drawView() const override { return drawView_; }
    // The stored ink of the page shown on its way to the canvas.
    PageInk& pageInk() { return pageInk_; }
    // False from a turn until the new page's stored ink is drawn in (strokes begun meanwhile are
    // held and drawn over it then).
    bool isReadyForDrawing() const;
    PageTextViewSub* pageTextView() const { return pageTextView_; }
    // The one popover the editor shows at a time (null before the first).
    kit::ui::PopoverController* popoverController() const { return popover_.get(); }
    kit::ui::ScrollView* padScroll() const { return padScroll_; }
    kit::ui::View* padView() const { return padView_; }
    kit::ui::ImageView* pageBackground() const { return pageBackground_; }
    kit::ui::ImageView* pdfdataView() const { return pdfdata_; }
    PassThroughView* imagesView() const { return imagesView_; }
    kit::ui::Button* pagesButton() const { return pagesButton_; }
    kit::ui::Button* leftButton() const { return leftButton_; }
    kit::ui::Button* rightButton() const { return rightButton_; }
    kit::ui::Label* pageLabel() const { return pageLabel_; }
    kit::ui::Button* iPenButton() const { return iPenButton_; }
    QWidget* lockCover() const { return lockCover_ ? lockCover_->cover() : nullptr; }
    bool isAutosaveRunning() const;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void willAnimateRotationToInterfaceOrientation(kit::ui::InterfaceOrientation to, double duration) override;

private:
    // ---- construction steps ----
    void registerObservers();
    void installKeys();
    void buildAudioBar();
    void openNotebookFolder();
    void buildNavigationBars();
    void buildLandscapeMenu();
    void buildPage();
    void buildTextLayer();
    void buildPageControls();
    void buildTypingControls();
    void buildZoomAndPen();
    void loadPageImages();

    // ---- leaving ----
    void leave();

    // ---- helpers ----
    int uiStyle() const;
    bool isPortrait() const override;
    // Copies the tool, pen and stored ink of the shared state to the canvas's state.
    void syncInkState();
    QWidget* control(Control c) const override;
    kit::ui::Button* makeButton(const QString& picture, const QString& highlighted, const QRectF& frame,
                                std::function<void()> action);
    kit::ui::Button* makeLookButton(const char* brown, const char* gray, const QRectF& frame,
                                    std::function<void()> action);
    void showPaper(const QString& storedName);
    // The paper just applied takes the place of the one shown, in a cross-fade.
    void showAppliedPaper();

    // PageCanvas, PageTextSource, NotebookHandOver (for PagePersistence).
    QImage snapshot() override;
    bool showsOpenPage() const override;
    std::optional<QString> html() const override;
    QString currentPadTitle() const override;
    QString currentPadIndex() const override;
    QString currentPadType() const override;

    // TurningHost.
    void makeAndSaveNewPage(int n) override;
    PageLookup fetchPage(int n) override;
    void tellPageNotReadable(int n) override;
    int pageRowCount() override;
    void adoptFetchedPage() override;
    void setNotebookLastPage(int n) override;
    void setCurrentPadPage(int n) override;
    void forgetLastHTML() override;
    void checkState() override;
    void stopTextLoading() override;
    void loadPageText() override;
    void keysToPageText() override;
    // Whether the page text may take the keys now.
    bool pageTextMayTakeKeys() const;
    void updateImages() override;
    QString currentPageBackground() const override;
    void showPaperPicture(const QString& pictureName) override;
    std::function<void()> pdfPictureShower() override;
    void eraseCanvas() override;
    void drawStoredInk() override;
    void clearUndo() override;
    void capturePageForTransition() override;
    void animatePageTransition(TurnDirection direction, double seconds) override;
    void setTurnArrowsEnabled(bool enabled) override;
    void setLeftArrowAlpha(double alpha) override;
    void setPageLabel(int n) override;
    void clearThumbnailStrip() override;
    void makePageThumbs() override;
    void dismissPopoverIfShown() override;
    int currentState() const override;
    int bookmarkTurnTarget() const override;

    // ToolsHost.
    void setCanvasTakesTouches(bool takes) override;
    void canvasCheckUndo() override;
    void canvasUpdateColor() override;
    void canvasEraser() override;
    void canvasDrawPixels() override;
    void setTextEditable(bool editable) override;
    void hideKeyboard() override;
    void setPageScrollEnabled(bool enabled) override;
    void setCurrentState(int mode) override;
    bool iPenConnected() const override;
    void iPenConnectedHandler() override;
    void logSignificantEvent() override;
    void logUsageEvent(const QString& name) override;
    void presentFirstDrawTip() override;
    void showFirstTaskTip() override;
    void selectToolSegment(int segment) override;
    int selectedToolSegment() const override;
    void setLandscapeToolPictures(const LandscapeToolPictures& pictures) override;
    void setUndoEnabled(bool enabled) override;
    void photoChoicePopup() override;
    void audioRecord() override;
    void clearPage() override;
    void presentPopover(Popover popover, const PopoverPlacement& placement) override;
    // Shows content as the editor's one popover (every popover of the editor goes through here).
    void showPopover(std::unique_ptr<kit::ui::ViewController> content, const PopoverPlacement& placement);
    // Makes content the editor's popover, contentSize big, not yet shown (null without content).
    kit::ui::PopoverController* newPopover(std::unique_ptr<kit::ui::ViewController> content, const QSizeF& contentSize);
    void showPopover(std::unique_ptr<kit::ui::ViewController> content, const QSizeF& contentSize,
                     const QRectF& anchor, kit::ui::PopoverArrowDirections arrows);

    // LayoutHost and LayoutSurface (isLandscape, checkState and the popover serve ToolsHost too).
    bool isLandscape() const override;
    void setNavigationBarHidden(bool hidden) override;
    void setToolbarHidden(bool hidden) override;
    void setBigArrowPicture(const QString& picture) override;
    void setKeyRowContentSize(const QSizeF& size) override;
    bool isStripOpen() const override;
    void finishMovingNotebook() override;
    void resetStripFlags(bool alsoDragStarted) override;
    double maximumZoomScale() const override;
    void setMaximumZoomScale(double scale) override;
    void setZoomScale(double scale, bool animated) override;
    QPointF contentOffset() const override;
    void scrollRectToVisible(const QRectF& rect, bool animated) override;
    double zoomedPageWidth() const override;
    void setZoomButtonEnabled(bool enabled) override;
    void setZoomButtonPicture(const QString& picture) override;
    void endEditing() override;
    bool isPopoverVisible() const override;
    void dismissPopover() override;
    void apply(const Step& step) override;

    // TypingHost (the scroll view, popover, layout and canvas methods serve the hosts above too).
    kit::ui::InterfaceOrientation statusBarOrientation() const override;
    QSizeF viewSize() const override;
    double pageScrollHeight() const override;
    void setPageText(const QString& html) override;
    void showPageFullAlert() override;

    // PagesHost.
    void clearPageText() override;
    void eraseCanvasWithUndo() override;
    void presentPagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                             const PopoverPlacement& placement) override;
    void rightTurn() override;
    void bookmarkTurnPage() override;
    void resetDeletePage() override;
    void setBookmarkTurnPage(int n) override;

    // ImagesHost.
    QWidget* editorView() override;
    QWidget* pageView() const override;
    QWidget* imagesLayer() const override;
    void presentImagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                              const PopoverPlacement& placement) override;

    // ink::PenEditorHost (the canvas, the tool, the orientation, the popover, the logs and the
    // editor's view are served above).
    void disableZoomButton() override;
    void enableZoomButton() override;
    double padViewOriginX() const override;
    double padScrollContentOffsetY() const override;
    kit::ui::ViewController* modalPresenter() const override;
    void adoptPopover(std::unique_ptr<kit::ui::PopoverController> popover) override;

    // ShareHost (the page view, the snapshot, the keyboard, the orientation, the saves, the popover
    // and the logs are served above).
    kit::ui::ViewController& editorScreen() override { return *this; }
    QWidget* canvasView() const override;
    std::optional<QString> pagePlainText() const override;
    void reloadCurrentPage() override;
    void presentSharePopover(std::unique_ptr<kit::ui::ViewController> content,
                             const PanelPlacement& placement) override;

    // AudioHost (the toolbar's showing, the layout pass, the page HTML, the popover, closing a
    // sheet and the logs are served above; Dropbox is the share controller's).
    bool isToolbarHidden() const override;
    void setAudioToolbarItems(const QList<kit::ui::BarButtonItem*>& items) override;
    bool isTextEditing() const override;
    int currentTotalRange() const override;
    void presentPopoverFromBarButtonItem(std::unique_ptr<kit::ui::ViewController> content,
                                         const QSizeF& contentSize, kit::ui::BarButtonItem* item) override;
    void presentFormSheet(std::unique_ptr<kit::ui::ViewController> sheet) override;
    QWidget* overlayHost() override { return view(); }
    bool isDropboxLinked() const override;
    void linkdropbox() override;
    void unlinkdropbox() override;
    void uploadFile(const QString& filename, const QString& toPath, const QString& parentRev,
                    const QString& fromPath) override;

    PageEditorServices services_;
    SharedEditingState& shared_;
    kit::store::Store& store_;
    EditorState& state_;
    OpenPage open_;
    ink::InkState inkState_;

    std::unique_ptr<PagePersistence> persistence_;
    std::unique_ptr<PageTurner> turner_;
    std::unique_ptr<ToolModes> tools_;
    std::unique_ptr<EditorLayout> layout_;
    std::unique_ptr<LockCover> lockCover_;
    std::unique_ptr<ink::PenHandlers> penHandlers_;
    std::unique_ptr<PageManagement> pages_;
    std::unique_ptr<PageImages> images_;
    std::unique_ptr<ShareController> share_;
    // Destroyed before the share controller, whose Dropbox client its uploads use.
    std::unique_ptr<audio::AudioNotes> audio_;
    // Made with the text layer; the keyboard watch goes first.
    std::unique_ptr<TypingControls> typingControls_;
    std::unique_ptr<PageTextTyping> typingText_;
    std::unique_ptr<PageTyping> typing_;
    std::unique_ptr<DesktopKeyboard> keyboard_;

    kit::TimerId autosave_ = 0;
    bool left_ = false;
    // A turn of the window ended editing while the user typed in the page, and no editing has
    // begun since.
    bool typingEndedByTurn_ = false;
    // The stored ink of `page` on its way to the canvas, and whether the canvas holds it.
    PageInk pageInk_;
    // The editor made last: it alone puts the process-wide flags at rest when it goes.
    static const indPadViewCont*& latestEditor();
    // Tells the user that the page's stored ink could not be shown.
    static void tellInkNotShown();
    // Tells the user that page n cannot be read; then closes the editor when it has no page to show.
    void tellPageNotShown(int n, bool closing);
    // Draws the page's stored ink into the canvas (and the strokes held for it over it).
    void drawInkIn(const PageInk::Ink& ink);
    // When the canvas holds strokes for a page whose ink is on its way: takes the ink now.
    void drawHeldStrokesNow();

    // Views (children of the screen's view; deleted with it).
    kit::ui::ScrollView* pagesScrollView_ = nullptr;
    kit::ui::ScrollView* padScroll_ = nullptr;
    kit::ui::View* padView_ = nullptr;
    kit::ui::ImageView* pageBackground_ = nullptr;
    kit::ui::ImageView* pdfdata_ = nullptr;
    PageTextViewSub* pageTextView_ = nullptr;
    PassThroughView* imagesView_ = nullptr;
    ink::DrawView* drawView_ = nullptr;
    kit::ui::Label* labelStatus_ = nullptr;
    kit::ui::Label* pageLabel_ = nullptr;
    kit::ui::ImageView* menuBG_ = nullptr;
    kit::ui::Button* pagesButton_ = nullptr;
    kit::ui::Button* leftButton_ = nullptr;
    kit::ui::Button* rightButton_ = nullptr;
    kit::ui::Button* bigArrow_ = nullptr;
    kit::ui::Button* zoomEnableDisable_ = nullptr;
    kit::ui::Button* iPenButton_ = nullptr;
    AKSegmentedControlSub* navButtons_ = nullptr;
    AKSegmentedControlSub* toolButtons_ = nullptr;
    std::unique_ptr<kit::ui::PopoverController> popover_;
    kit::ui::BarButtonItem* emailButton_ = nullptr;
    std::map<Control, QPointer<QWidget>> controls_;
    QPointer<QWidget> pageTransitionCover_;
    QPointer<QWidget> titleContainer_;

    // The overlay and alert of a PDF import the library runs under the editor.
    pickers::ImportUnderEditor importReport_;

    kit::Observers observers_;
    kit::Timers timers_;
};

// Lets the library open this editor for the notebook it has written into the shared editing state
// (the application's entry point calls it once at start-up).
void installPageEditor();

} // namespace editor
