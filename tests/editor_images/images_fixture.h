#pragma once
// The photos of a page against a fake page editor: a window holding the editor's view, the page
// with its placed-images layer, one button for every control the photos lock, and a notebook store
// on the virtual clock. Fingers are mouse events sent where a finger on the page would land.

#include "tests/editor_images/store_fixture.h"

#include "editor/images/draggable_dot.h"
#include "editor/images/draggable_image.h"
#include "editor/images/page_images.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/button.h"
#include "kit/ui/strings.h"
#include "kit/ui/view.h"
#include "kit/ui/view_controller.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStringList>

#include <map>
#include <memory>

namespace imagestest {

using editor::Control;

// The host PageImages drives; every override either returns a field or writes one, so a test sets
// inputs and reads effects directly.
class FakeEditor : public editor::ImagesHost {
public:
    // The window owns page, which owns layer, so resetting window deletes all three together with
    // the control buttons.
    std::unique_ptr<kit::ui::View> window = std::make_unique<kit::ui::View>(QRectF(0, 0, 768, 1004));
    kit::ui::View* page = new kit::ui::View(QRectF(0, 0, 768, 960), window.get());
    kit::ui::View* layer = new kit::ui::View(QRectF(0, 0, 768, 960), page);
    // Every Control index from 0 to kControlCount - 1 gets a button in the constructor, so lookups
    // with at() always find one.
    std::map<Control, kit::ui::Button*> controls;
    editor::OpenPage open;
    // What padState reports; tests change it to put the editor in another mode before acting.
    int mode = editor::kTextMode;
    bool landscape = false;

    bool canvasTouches = false;
    bool textEditable = true;
    bool pageScrolls = true;
    // Holds only the last alpha a Step gave each control, and only for placements that carried
    // one.
    std::map<Control, double> alphas;
    // Names of calls that change no field, in the order they arrived.
    QStringList log;
    bool popoverShown = false;
    // Owns the content of the last popover presented; presenting again destroys the previous one.
    std::unique_ptr<kit::ui::ViewController> popoverContent;
    editor::PopoverPlacement placement;

    FakeEditor()
    {
        // Each button is 50 by 50 at the window origin until a test or the layout moves it.
        for (int i = 0; i < editor::kControlCount; ++i) {
            auto* button = new kit::ui::Button(kit::ui::Button::Type::Custom, QRectF(0, 0, 50, 50), window.get());
            controls[Control(i)] = button;
        }
        // Where the layout puts the placing buttons in portrait; hidden until a photo is placed.
        kit::ui::setFrame(controls[Control::insertImageBtn], QRectF(260, 15, 150, 30));
        kit::ui::setFrame(controls[Control::cancelImageBtn], QRectF(460, 15, 150, 30));
        controls[Control::insertImageBtn]->hide();
        controls[Control::cancelImageBtn]->hide();
        // Shown so the children that are not hidden become visible, which the events and
        // visibility checks below depend on.
        window->show();
    }

    kit::ui::Button* button(Control c) const { return controls.at(c); }

    QWidget* editorView() override { return window.get(); }
    QWidget* pageView() const override { return page; }
    QWidget* imagesLayer() const override { return layer; }
    QWidget* control(Control c) const override { return controls.at(c); }
    // Other parts of the Step are ignored; only alphas are kept for the tests to check.
    void apply(const editor::Step& step) override
    {
        for (const auto& p : step.placements)
            if (p.alpha)
                alphas[p.control] = *p.alpha;
    }
    const editor::OpenPage& openPage() const override { return open; }
    int padState() const override { return mode; }
    void setCanvasTakesTouches(bool takes) override { canvasTouches = takes; }
    void setTextEditable(bool editable) override { textEditable = editable; }
    void hideKeyboard() override { log << "hideKeyboard"; }
    void setPageScrollEnabled(bool enabled) override { pageScrolls = enabled; }
    void audioRecord() override { log << "audioRecord"; }
    bool isLandscape() const override { return landscape; }
    bool isPopoverVisible() const override { return popoverShown; }
    void dismissPopover() override
    {
        popoverShown = false;
        log << "dismissPopover";
    }
    void presentImagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                              const editor::PopoverPlacement& where) override
    {
        popoverContent = std::move(content);
        // Asks for the view at once so the content's widgets exist when a test inspects them.
        popoverContent->view();
        placement = where;
        popoverShown = true;
    }
};

// What the fake pickers were asked and handed back.
struct FakePhotos {
    QString fileToChoose;            // empty: the chooser is cancelled
    bool cameraAvailable = true;
    std::function<void(const QImage&)> takePicture; // set while the camera screen exists
    std::vector<QImage> album;
    int chooserOpened = 0;

    // The callbacks capture this, so the FakePhotos must outlive whatever holds them; in
    // ImagesFixture, images is destroyed first.
    editor::PhotoServices services()
    {
        editor::PhotoServices s;
        // Counts each opening, and calls back only when a file is set, so a cancelled chooser
        // never reaches chosen.
        s.choosePhotoFile = [this](QWidget*, std::function<void(const QString&)> chosen) {
            ++chooserOpened;
            if (!fileToChoose.isEmpty())
                chosen(fileToChoose);
        };
        s.isCameraAvailable = [this] { return cameraAvailable; };
        // Keeps the taken callback so a test can call takePicture to act as the shutter; the
        // screen has a fixed size of 480 by 430.
        s.makeCameraScreen = [this](std::function<void(const QImage&)> taken) {
            takePicture = std::move(taken);
            auto screen = std::make_unique<kit::ui::ViewController>();
            screen->view()->resize(480, 430);
            return screen;
        };
        s.addToPhotoAlbum = [this](const QImage& picture) { album.push_back(picture); };
        return s;
    }
};

// The members are declared in the order PageImages needs them: the states and host exist before
// images refers to them.
struct ImagesFixture : StoreFixture {
    SharedEditingState shared;
    editor::EditorState state;
    std::unique_ptr<FakeEditor> host;
    FakePhotos photos;
    std::unique_ptr<editor::PageImages> images;
    kit::Observers observers;
    QStringList posted;
    kit::Observers watcher;

    void SetUp() override
    {
        StoreFixture::SetUp();
        // Both statics outlive a test, so they are reset here to keep one test's press or corner
        // from leaking into the next.
        editor::DraggableImage::pressPending() = 0;
        editor::DraggableDot::cornerDiagonal() = {};
        shared.currentPadIndex = kPadId;
        shared.currentPadPage = 2;
        state.currentPage = 2;
        host = std::make_unique<FakeEditor>();
        // The page row is set before PageImages is built, so openPage already has it during
        // construction.
        host->open.page = addPage(2);
        images = std::make_unique<editor::PageImages>(*host, store, shared, state, photos.services());
        images->registerObservers(observers);
        for (const char* name : {"beganDraggingImage", "endedDraggingImage", "beganMoveImage", "endedMoveImage", "makeSlopes"})
            watcher.on(QString::fromLatin1(name), [this, name] { posted << QString::fromLatin1(name); });
    }
    void TearDown() override
    {
        // Observers go first so no notification reaches a destroyed PageImages, and images goes
        // before the host it refers to.
        watcher.removeAll();
        observers.removeAll();
        images.reset();
        host.reset();
        // Deletes the objects queued with deleteLater while the host and images went away, before
        // the store underneath closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoreFixture::TearDown();
    }

    // Saves right away; EXPECT rather than ASSERT lets the test go on even if the save failed.
    kit::store::Object addPage(int number)
    {
        auto row = store.create(entity::Page);
        row.setText(page::pagePadID, kPadId);
        row.setInteger(page::pageNO, number);
        EXPECT_TRUE(store.save().ok());
        return row;
    }

    // Looks only at direct children of the layer, skips hidden ones, and keeps their child order.
    std::vector<editor::DraggableImage*> placedPhotos() const
    {
        std::vector<editor::DraggableImage*> photos;
        for (QObject* child : host->layer->children())
            if (auto* photo = qobject_cast<editor::DraggableImage*>(child); photo && !photo->isHidden())
                photos.push_back(photo);
        return photos;
    }

    // A finger at a point of the page, on widget (which may move under it).
    void finger(QWidget* widget, QEvent::Type type, QPointF onPage)
    {
        // Going through global coordinates lets a widget that has moved still get the right local
        // point: with a photo's frame at (50, 60) in the page, page point (70, 90) arrives at
        // local (20, 30).
        const QPointF global = host->page->mapToGlobal(onPage);
        const QPointF local = widget->mapFromGlobal(global);
        // A move has no button of its own but the left one held; a release carries the left button
        // with none still held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    void press(QWidget* w, QPointF p) { finger(w, QEvent::MouseButtonPress, p); }
    void move(QWidget* w, QPointF p) { finger(w, QEvent::MouseMove, p); }
    void lift(QWidget* w, QPointF p) { finger(w, QEvent::MouseButtonRelease, p); }
    // Press, wait, move in steps, lift.
    void drag(QWidget* w, QPointF from, QPointF to, double holdSeconds = 0)
    {
        press(w, from);
        // The clock advances between the press and the first move, so any hold timing is passed
        // before the finger moves.
        clock.advance(holdSeconds);
        // Five equal steps ending at to: from (0, 0) to (100, 50) gives (20, 10), (40, 20), (60,
        // 30), (80, 40), (100, 50).
        for (int i = 1; i <= 5; ++i)
            move(w, from + (to - from) * (i / 5.0));
        lift(w, to);
    }

    // The landscape buttons a placing locks, and the move lock's extra one.
    static std::vector<Control> landscapeButtons()
    {
        return {Control::textButtonLandscape,  Control::drawButtonLandscape,   Control::eraseButtonLandscape,
                Control::colorButtonLandscape, Control::recordButtonLandscape, Control::returnButtonLandscape,
                Control::mailLandscape,        Control::deleteLandscape,       Control::bookmarkButtonLandscape,
                Control::tasklandscape,        Control::pagebglandscape,       Control::imageInsertLandscape};
    }
    // Each enabled button adds 1, so the result runs from 0 to the list's size.
    int enabledCount(const std::vector<Control>& cs) const
    {
        int n = 0;
        for (Control c : cs)
            n += host->button(c)->isEnabled();
        return n;
    }
};

} // namespace imagestest
