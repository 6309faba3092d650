// What the page editor holds off while something else is under way, in the real application
// offscreen on the virtual clock: an insertion while a jump holds turns, a bookmark chosen during a
// turn, the tablet pen's tool switches while a photo is placed, and a pasted picture beyond the
// picture limits.

#include "editor/bookmarks/bookmark_view_controller.h"
#include "editor/images/draggable_image.h"
#include "editor/images/page_images.h"
#include "tests/editor_page_editor/real_editor.h"

#include "kit/ui/alert_view.h"
#include "kit/ui/label.h"
#include "kit/ui/slider.h"
#include "kit/ui/strings.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QPointingDevice>
#include <QTabletEvent>

namespace {

using namespace realeditor;

class EditorHolds : public RealEditor {
protected:
    // A notebook of three pages holding "one", "two" and "three", open on page 3.
    editor::indPadViewCont* openThreePages(TessaronAppDelegate& app)
    {
        padId = newNotebook(app, QStringLiteral("Holds"));
        auto* screen = openNotebook(app, padId);
        if (!screen)
            return nullptr;
        for (const char* word : {"one", "two", "three"}) {
            if (QString::fromLatin1(word) != QLatin1String("one")) {
                QTest::mouseClick(screen->rightButton(), Qt::LeftButton);
                wait(1.0);
            }
            typeOnPage(*screen, QString::fromLatin1(word));
        }
        return screen;
    }

    // The notebook's page numbers with the words typed on them ("" for a page without text).
    static std::map<int, QString> pagesOf(TessaronAppDelegate& app, const QString& padId)
    {
        std::map<int, QString> pages;
        for (const auto& row : app.store().fetch(entity::Page, kit::store::Predicate("(pagePadID == %@)", {padId})))
            pages[int(row.integer(page::pageNO))] = TessaronAppDelegate::stripTags(row.text(page::text)).trimmed();
        return pages;
    }

    QString padId;
};

using Pages = std::map<int, QString>;

TEST_F(EditorHolds, AnInsertionWhileAJumpHoldsTurnsIsRefusedAndOneAfterTheHoldMakesTheNewPage)
{
    auto running = launch();
    TessaronAppDelegate& app = running->app;
    auto* screen = openThreePages(app);
    ASSERT_NE(screen, nullptr);

    // A jump to page 1 from the strip; the strip opened again once the turn is over.
    openStrip(*screen);
    QTest::mouseClick(screen->pages().thumbnails().thumbnail(1), Qt::LeftButton);
    wait(0.85);
    QTest::mousePress(screen->pagesButton(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(screen->pagesButton(), QPoint(220, 20));
    QTest::mouseRelease(screen->pagesButton(), Qt::LeftButton, {}, QPoint(220, 20));
    wait(0.2);
    ASSERT_TRUE(screen->pages().isStripOpen());
    ASSERT_FALSE(editor::editorState().step) << "still within the jump's hold";

    kit::ui::Button* insert = screen->pages().thumbnails().insertButton();
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    wait(2.0);
    EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 1"));
    EXPECT_EQ(pagesOf(app, padId), (Pages{{1, "one"}, {2, "two"}, {3, "three"}}));

    openStrip(*screen);
    insert = screen->pages().thumbnails().insertButton();
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    wait(1.5);
    EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));
    EXPECT_EQ(screen->pageTextView()->text().value_or(QString()), QString());
    EXPECT_EQ(pagesOf(app, padId), (Pages{{1, "one"}, {2, ""}, {3, "two"}, {4, "three"}}));

    running->application.terminate();
}

TEST_F(EditorHolds, APageChosenInTheBookmarkPopoverDuringATurnIsGoneToWhenTheTurnEnds)
{
    auto running = launch();
    auto* screen = openThreePages(running->app);
    ASSERT_NE(screen, nullptr);

    QTest::mouseClick(screen->leftButton(), Qt::LeftButton); // to page 2; the turn lasts 0.8 s
    chooseAction(*screen, 1);
    auto* bookmarks = qobject_cast<editor::BookmarkViewController*>(
        screen->popoverController() ? screen->popoverController()->contentViewController() : nullptr);
    ASSERT_NE(bookmarks, nullptr);
    bookmarks->pageSlider()->setValue(1);
    QTest::mouseClick(bookmarks->goButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->popoverController()->isPopoverVisible());
    EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 2"));

    wait(1.5);
    EXPECT_EQ(screen->pageLabel()->text(), QStringLiteral("Page 1"));
    EXPECT_EQ(screen->pageTextView()->text().value_or(QString()), QStringLiteral("one"));

    running->application.terminate();
}

// The tablet pen's eraser end and its barrel buttons ask for tools the way the pressure stylus's
// buttons do; while a photo is placed the tool, the canvas and the text stay as the placing left
// them.
TEST_F(EditorHolds, TheTabletPensEraserEndAndButtonsChangeNoToolWhileAPhotoIsPlaced)
{
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Photos")));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->padState(), editor::kTextMode);

    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 30));
    screen->images().imagePickerControllerDidFinishPickingMediaWithInfo(editor::PickedPhoto{picture});
    wait(0.5);
    ASSERT_TRUE(editor::editorState().imagePlacing);
    ASSERT_FALSE(screen->drawView()->isUserInteractionEnabled());

    const auto caps = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure;
    QPointingDevice tip("tip", 911, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen, caps, 1, 3);
    QPointingDevice eraser("eraser", 912, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser, caps,
                           1, 3);
    const auto tablet = [&](const QPointingDevice& device, QEvent::Type type, Qt::MouseButton button) {
        QTabletEvent event(type, &device, QPointF(5, 5), QPointF(5, 5), 0, 0, 0, 0, 0, 0, Qt::NoModifier, button,
                           type == QEvent::TabletPress ? Qt::MouseButtons(button) : Qt::MouseButtons());
        QApplication::sendEvent(screen->view(), &event);
        wait(0.1);
    };
    const auto expectPlacingLock = [&](const char* after) {
        EXPECT_EQ(screen->padState(), editor::kTextMode) << after;
        EXPECT_EQ(running->app.currentState.value_or(0), editor::kTextMode) << after;
        EXPECT_FALSE(screen->drawView()->isUserInteractionEnabled()) << after;
    };
    tablet(eraser, QEvent::TabletEnterProximity, Qt::NoButton);
    expectPlacingLock("the eraser end");
    tablet(tip, QEvent::TabletEnterProximity, Qt::NoButton);
    expectPlacingLock("the tip");
    tablet(tip, QEvent::TabletPress, Qt::MiddleButton);
    expectPlacingLock("the lower button");
    tablet(tip, QEvent::TabletPress, Qt::RightButton);
    expectPlacingLock("the upper button");

    // Once the photo is put down, the eraser end switches tools again.
    screen->images().cancelImage();
    wait(1.0);
    ASSERT_FALSE(editor::editorState().imagePlacing);
    tablet(eraser, QEvent::TabletEnterProximity, Qt::NoButton);
    EXPECT_EQ(screen->padState(), editor::kEraserMode);
    EXPECT_TRUE(screen->drawView()->isUserInteractionEnabled());

    running->application.terminate();
}

// A picture pasted on the page is outside input like a picture file: one beyond the picture limits
// is refused with the alert a file gets, and one within them is placed.
TEST_F(EditorHolds, APastedPictureBeyondThePictureLimitsIsRefusedAndOneWithinIsPlaced)
{
    auto running = launch();
    auto* screen = openNotebook(running->app, newNotebook(running->app, QStringLiteral("Pasted")));
    ASSERT_NE(screen, nullptr);
    screen->setStateDraw(); // the text does not take the keys
    wait(0.5);
    const auto paste = [&](const QImage& picture) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        auto* data = new QMimeData;
        data->setImageData(picture);
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(running->app.window()->windowHandle(), Qt::Key_V, Qt::ControlModifier);
        wait(0.5);
    };

    QImage tooWide(editor::PhotoLimits{}.maxSide + 1, 2, QImage::Format_RGB32);
    tooWide.fill(Qt::gray);
    paste(tooWide);
    EXPECT_FALSE(editor::editorState().imagePlacing);
    EXPECT_EQ(screen->images().dragger(), nullptr);
    const auto alerts = kit::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->message(), kit::localized("PhotoTooLarge"));
    alerts.front()->dismissWithClickedButtonIndex(0, false);
    wait(0.5);

    QImage fine(200, 100, QImage::Format_RGB32);
    fine.fill(Qt::darkCyan);
    paste(fine);
    EXPECT_TRUE(editor::editorState().imagePlacing);
    ASSERT_NE(screen->images().dragger(), nullptr);
    EXPECT_EQ(kit::ui::frame(screen->images().dragger()), QRectF(128, 200, 200, 100));

    running->application.terminate();
}

} // namespace
