/*
 * Builds the page management on the page-save fixture: its store, state, open page, canvas, text,
 * persistence and clock. It adds a FakeEditor as PagesHost that logs each call with the clock's
 * time, a WidgetSurface that applies layout steps to real widgets, and a small widget tree for the
 * editor. SetUp makes these in order and then the PageManagement that takes them all by reference.
 * TearDown frees them in the opposite order. Helpers add rows, read page numbers back from the
 * store file, and send mouse events to the Pages button.
 */
#pragma once
// The page management against a notebook store in a temporary home folder (the page-save fixture),
// with a fake editor behind PagesHost, the editor's views as plain widgets and a layout surface
// that places them.

#include "editor/pages/page_management.h"
#include "tests/editor_persistence/persistence_fixture.h"

#include "kit/foundation/notification_center.h"
#include "kit/ui/button.h"
#include "kit/ui/scroll_view.h"
#include "kit/ui/view.h"
#include "kit/ui/view_controller.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <map>

namespace pagestest {

using namespace persistencetest;
namespace bookmark = shell::store::bookmark;
namespace recording = shell::store::recording;
namespace image = shell::store::image;

// An id other than kPadId, for rows that belong to a second notebook.
inline const QString kOtherPad = QStringLiteral("Jan 2, 2027, 9:00:00 AM");

// The editor as the page management sees it. Every call is logged in order with the clock's time.
struct FakeEditor : editor::PagesHost {
    // References to the fixture's own fake canvas and text, so clearing through the host changes
    // the very objects whose values the clear tests find stored.
    FakeCanvas& canvas;
    FakeText& text;
    QString padId = kPadId;
    bool landscape = false;
    bool penConnected = false;
    bool popoverVisible = false;
    // The presented controller is kept here until the next presentation replaces it; dismissing
    // only clears popoverVisible.
    std::unique_ptr<kit::ui::ViewController> popover;
    editor::PopoverPlacement placement{};
    // Set by setBookmarkTurnPage and written into the log by bookmarkTurnPage.
    int bookmarkTarget = 0;
    // The turn road behind the fake, when a test has one.
    std::function<void()> onRightTurn;
    std::function<void()> onJump;
    QStringList log;

    FakeEditor(FakeCanvas& c, FakeText& t) : canvas(c), text(t) {}

    // Each entry is the clock's time to one decimal and the call's name, e.g. "0.3 rightTurn" for
    // a turn 0.3 s after the start.
    void note(const QString& what) { log << QStringLiteral("%1 %2").arg(kit::clock().now(), 0, 'f', 1).arg(what); }

    QString currentPadIndex() const override { return padId; }
    void clearPageText() override
    {
        text.value = QString();
        note(QStringLiteral("clearPageText"));
    }
    void eraseCanvasWithUndo() override
    {
        // A transparent 768 by 960 image stands for the erased canvas, so the stored ink's colour
        // reads as transparent.
        QImage empty(768, 960, QImage::Format_RGBA8888_Premultiplied);
        empty.fill(Qt::transparent);
        canvas.drawing = empty;
        note(QStringLiteral("erase"));
    }
    void hideKeyboard() override { note(QStringLiteral("hideKeyboard")); }
    bool isPopoverVisible() const override { return popoverVisible; }
    void dismissPopover() override
    {
        popoverVisible = false;
        note(QStringLiteral("dismissPopover"));
    }
    void presentPagesPopover(std::unique_ptr<kit::ui::ViewController> content,
                             const editor::PopoverPlacement& where) override
    {
        popover = std::move(content);
        placement = where;
        popoverVisible = true;
        note(QStringLiteral("presentPopover"));
    }
    bool isLandscape() const override { return landscape; }
    bool iPenConnected() const override { return penConnected; }
    void rightTurn() override
    {
        note(QStringLiteral("rightTurn"));
        // The hook runs after the note, so a test can inspect the store at the moment of the turn.
        if (onRightTurn)
            onRightTurn();
    }
    void bookmarkTurnPage() override
    {
        note(QStringLiteral("bookmarkTurnPage %1").arg(bookmarkTarget));
        if (onJump)
            onJump();
    }
    void resetDeletePage() override { note(QStringLiteral("resetDeletePage")); }
    void setBookmarkTurnPage(int n) override { bookmarkTarget = n; }
    void checkState() override { note(QStringLiteral("checkState")); }
};

// Places the controls the page management moves, as the editor's own surface does.
struct WidgetSurface : editor::LayoutSurface {
    // Controls absent from this map are skipped by apply.
    std::map<editor::Control, QWidget*> controls;
    std::vector<editor::Step> steps;

    // Each step is recorded, then its placements are applied in order: x moves only the left edge
    // and keeps the size, a frame replaces the whole frame, and alpha sets the opacity. When a
    // placement gives both x and a frame, the frame wins because it is applied later.
    void apply(const editor::Step& step) override
    {
        steps.push_back(step);
        for (const editor::Placement& p : step.placements) {
            // count is checked first because operator[] would otherwise insert a null entry for an
            // unknown control.
            QWidget* w = controls.count(p.control) ? controls[p.control] : nullptr;
            if (!w)
                continue;
            if (p.x) {
                QRectF f = kit::ui::frame(w);
                f.moveLeft(*p.x);
                kit::ui::setFrame(w, f);
            }
            if (p.frame)
                kit::ui::setFrame(w, *p.frame);
            if (p.alpha)
                kit::ui::setAlpha(w, *p.alpha);
        }
    }
};

struct PagesFixture : PersistenceFixture {
    // Handed to PageManagement by reference, so it must outlive `pages`.
    editor::StripDragState dragState;
    std::unique_ptr<FakeEditor> host;
    WidgetSurface surface;
    std::unique_ptr<QWidget> editorView;
    // These widgets are owned by editorView through their Qt parents, so these pointers are never
    // deleted directly.
    kit::ui::ScrollView* strip = nullptr;
    QWidget* pageView = nullptr;
    kit::ui::Button* pagesButton = nullptr;
    QWidget* zoomButton = nullptr;
    QWidget* penButton = nullptr;
    std::unique_ptr<editor::PageManagement> pages;

    void SetUp() override
    {
        PersistenceFixture::SetUp();
        host = std::make_unique<FakeEditor>(canvas, text);
        // The editor's views, bottom to top: the strip, the page (with the Pages button on it), the
        // zoom and pen buttons.
        editorView = std::make_unique<QWidget>();
        kit::ui::setFrame(editorView.get(), QRectF(0, 0, 768, 1004));
        strip = new kit::ui::ScrollView(QRectF(0, 0, 140, 960), editorView.get());
        // The strip starts fully transparent, i.e. hidden.
        kit::ui::setAlpha(strip, 0);
        pageView = new QWidget(editorView.get());
        kit::ui::setFrame(pageView, QRectF(0, 0, 768, 960));
        pagesButton = new kit::ui::Button(kit::ui::Button::Type::Custom, QRectF(5, 12, 50, 40), pageView);
        zoomButton = new QWidget(editorView.get());
        penButton = new QWidget(editorView.get());
        // Only these four controls can be placed by a step; any other control in a step has no
        // effect.
        surface.controls = {{editor::Control::pagesScrollView, strip},
                            {editor::Control::padScroll, pageView},
                            {editor::Control::zoomEnableDisable, zoomButton},
                            {editor::Control::iPenButton, penButton}};
        // The state's page is set before PageManagement is built on it.
        state.currentPage = 1;
        pages = std::make_unique<editor::PageManagement>(*host, surface, *persistence, state, store, open, dragState);
        pages->attachStrip(editorView.get(), strip);
        pages->attachPage(pageView, pagesButton);
    }
    void TearDown() override
    {
        // The management goes first, then the views it was attached to. Objects queued with
        // deleteLater are destroyed next, while the host still exists, and the host goes before
        // the base fixture's store and state.
        pages.reset();
        editorView.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
        PersistenceFixture::TearDown();
    }

    // Creates a row carrying the pad id and page number and saves it at once. A failed save marks
    // the test failed but still returns the row.
    kit::store::Object addRow(const char* entityName, const char* padKey, const char* pageKey, int number,
                              const QString& padId = kPadId)
    {
        auto row = store.create(entityName);
        row.setText(padKey, padId);
        row.setInteger(pageKey, number);
        EXPECT_TRUE(store.save().ok());
        return row;
    }
    kit::store::Object addBookmark(int n, const QString& padId = kPadId)
    {
        return addRow(entity::Bookmark, bookmark::bookmarkPadID, bookmark::bookmarkPage, n, padId);
    }
    kit::store::Object addSpot(int n) { return addRow(entity::RecordingSpots, recording::recordingPadID, recording::recordingPageNO, n); }
    kit::store::Object addImage(int n) { return addRow(entity::Image, image::imagePadID, image::imagePageNO, n); }
    kit::store::Object addPageOf(const QString& padId, int n)
    {
        return addRow(entity::Page, page::pagePadID, page::pageNO, n, padId);
    }

    // The page numbers a kind of row of a notebook carries in the store file, ascending, read
    // through a store of its own.
    std::vector<int> storedNumbers(const char* entityName, const char* padKey, const char* pageKey,
                                   const QString& padId = kPadId)
    {
        settle();
        kit::store::Store reader;
        EXPECT_TRUE(reader.open(file, shell::store::model()).ok());
        std::vector<int> numbers;
        for (const auto& row : reader.fetchAll(entityName, pageKey, true,
                                               kit::store::Predicate(QStringLiteral("(%1 == %@)").arg(QLatin1String(padKey)), {padId})))
            numbers.push_back(int(row.integer(pageKey)));
        reader.close();
        return numbers;
    }
    std::vector<int> storedPages(const QString& padId = kPadId) { return storedNumbers(entity::Page, page::pagePadID, page::pageNO, padId); }
    std::vector<int> storedBookmarks() { return storedNumbers(entity::Bookmark, bookmark::bookmarkPadID, bookmark::bookmarkPage); }
    std::vector<int> storedSpots() { return storedNumbers(entity::RecordingSpots, recording::recordingPadID, recording::recordingPageNO); }
    std::vector<int> storedImages() { return storedNumbers(entity::Image, image::imagePadID, image::imagePageNO); }

    // The finger on the Pages button, at x in the editor's view.
    void finger(QEvent::Type type, double x)
    {
        // y 30 falls inside the button (12 to 52 on the page). x is in the editor's view and
        // mapped through global coordinates into the button, so the same x lands elsewhere on the
        // button once the page has moved.
        const QPointF inEditor(x, 30);
        const QPointF global = editorView->mapToGlobal(inEditor);
        const QPointF local = pagesButton->mapFromGlobal(global);
        // A move carries no button, and after a release no button is held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(pagesButton, &event);
    }
    void press(double x) { finger(QEvent::MouseButtonPress, x); }
    void drag(double x) { finger(QEvent::MouseMove, x); }
    void lift(double x) { finger(QEvent::MouseButtonRelease, x); }
    double pageX() const { return kit::ui::frame(pageView).x(); }
    // Whether the strip lies above the page among the editor's views.
    bool stripInFront() const
    {
        // Among siblings, Qt's children list follows stacking order, with later entries drawn on
        // top.
        const auto order = editorView->children();
        return order.indexOf(strip) > order.indexOf(pageView);
    }
};

} // namespace pagestest
