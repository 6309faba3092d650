// The application's main screens drawn at one point per pixel and through the scaled stage at a
// laptop's scale (a 1366 x 768 screen shows the window 768 points high): once the first picture is
// made as small, the two look the same, square by square. A view that misdraws only when scaled
// (a list left empty, squashed thumbnails, a missing turn button, a photo gone under an alert)
// shows as a square of another colour.

#include "tests/editor_layout/desktop_app.h"

#include "editor/images/page_images.h"
#include "editor/images/photo_file.h"
#include "editor/page_text/page_text_view_sub.h"
#include "editor/pages/page_management.h"
#include "editor/share/share_controller.h"
#include "editor/tools/tool_modes.h"
#include "kit/store/store.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/popover.h"
#include "shell/store/model.h"

#include <QDir>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

namespace store = shell::store;

// The window's size on a laptop's 1366 x 768 screen: the screen area 768 pixels high.
constexpr int kLaptopHeight = 768;
// A square of this many pixels whose mean colour is further apart than this, on any channel,
// looks different. Text drawn at the scaled size and a picture made smaller differ in single
// pixels only: the edges of letters and lines, never what a square holds.
constexpr int kSquare = 12;
constexpr double kTolerance = 16;

struct Difference {
    double worst = 0;
    QPoint where;
};

Difference compare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    Difference d;
    for (int top = 0; top + kSquare <= std::min(x.height(), y.height()); top += kSquare)
        for (int left = 0; left + kSquare <= std::min(x.width(), y.width()); left += kSquare) {
            long sums[2][3] = {};
            for (int row = top; row < top + kSquare; ++row) {
                const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
                const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
                for (int col = left; col < left + kSquare; ++col) {
                    sums[0][0] += qRed(p[col]), sums[0][1] += qGreen(p[col]), sums[0][2] += qBlue(p[col]);
                    sums[1][0] += qRed(q[col]), sums[1][1] += qGreen(q[col]), sums[1][2] += qBlue(q[col]);
                }
            }
            for (int c = 0; c < 3; ++c) {
                const double diff = std::abs(sums[0][c] - sums[1][c]) / double(kSquare * kSquare);
                if (diff > d.worst)
                    d = {diff, QPoint(left, top)};
            }
        }
    return d;
}

// The application's style without text carets: whether a caret shows depends on the blink and on
// which window is active at the moment of the picture, not on how the stage draws.
class NoCarets : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

class ScaledWindow : public test_support::DesktopApp {
protected:
    void SetUp() override
    {
        styleName = QApplication::style()->name();
        QApplication::setStyle(new NoCarets(QStyleFactory::create(styleName)));
        DesktopApp::SetUp();
        // A caret that blinks on a wall clock would show in one picture and not in the other.
        flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
    }
    void TearDown() override
    {
        QApplication::setCursorFlashTime(flashTime);
        QApplication::setStyle(QStyleFactory::create(styleName));
        DesktopApp::TearDown();
    }

    // The screen area as the window shows it now: the whole pixels it covers.
    QImage screenArea()
    {
        wait(1.0);
        QCoreApplication::processEvents();
        const QRectF shown = window()->screenRectInWindow();
        const QPoint corner(qRound(shown.left()), qRound(shown.top()));
        const QPoint end(int(std::floor(shown.right())), int(std::floor(shown.bottom())));
        return window()->grab(QRect(corner, QSize(end.x() - corner.x(), end.y() - corner.y()))).toImage();
    }

    // The screen as shown now, at one point per pixel and then at a laptop's scale, the window back
    // at one point per pixel afterwards. Failing, both pictures are left in the test's own folder of
    // the build (tests/scaled_window, beside its program), where they outlive the test's temporary
    // home and touch nothing outside the build.
    void expectSameThroughTheStage(const char* screen)
    {
        SCOPED_TRACE(screen);
        const QSize flatSize(768, 1004);
        window()->resize(flatSize);
        QCoreApplication::processEvents();
        ASSERT_DOUBLE_EQ(window()->screenScale(), 1.0);
        const QImage flat = screenArea();

        window()->resize(int(768 * kLaptopHeight / 1004.0), kLaptopHeight);
        QCoreApplication::processEvents();
        ASSERT_LT(window()->screenScale(), 0.8);
        const QImage staged = screenArea();
        const QImage smaller = flat.scaled(staged.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        const Difference d = compare(smaller, staged);
        if (d.worst > kTolerance) {
            QDir pictures(QCoreApplication::applicationDirPath() + QStringLiteral("/scaled_window"));
            pictures.mkpath(QStringLiteral("."));
            const QString stem = pictures.filePath(QStringLiteral("scaled-window-%1").arg(QLatin1String(screen)));
            smaller.save(stem + QStringLiteral("-flat.png"));
            staged.save(stem + QStringLiteral("-staged.png"));
            ADD_FAILURE() << screen << " draws differently through the stage: a square at (" << d.where.x() << ", "
                          << d.where.y() << ") of the scaled picture is off by " << d.worst << "; see "
                          << stem.toStdString() << "-*.png";
        }
        window()->resize(flatSize);
        QCoreApplication::processEvents();
        wait(0.5);
    }

    kit::store::Store& store() { return running->app.store(); }

    void addRows(const QString& padId)
    {
        for (int n = 1; n <= 3; ++n) {
            kit::store::Object mark = store().create(store::entity::Bookmark);
            mark.setText(store::bookmark::bookmarkPadID, padId);
            mark.setText(store::bookmark::bookmarkTitle, QStringLiteral("Mark on page %1").arg(n));
            mark.setInteger(store::bookmark::bookmarkPage, n);
            kit::store::Object task = store().create(store::entity::Tasks);
            task.setText(store::task::taskPadID, padId);
            task.setText(store::task::taskName, QStringLiteral("Task number %1").arg(n));
            task.setText(store::task::taskNotes, QStringLiteral("Notes %1").arg(n));
            task.setInteger(store::task::taskPriority, n);
            task.setDate(store::task::taskDueDate, QDateTime::currentDateTimeUtc().addDays(n * 2));
            task.setInteger(store::task::taskDone, n == 2 ? 1 : 0);
        }
        store().save();
    }

    void closePopover(editor::indPadViewCont* screen)
    {
        if (kit::ui::PopoverController* popover = screen->popoverController())
            popover->dismissPopoverAnimated(false);
        wait(0.5);
    }

    QString styleName;
    int flashTime = 0;
};

TEST_F(ScaledWindow, EveryMainScreenLooksThroughTheStageAsAtOnePointPerPixel)
{
    launchApp();
    TessaronAppDelegate& app = running->app;
    kit::UserDefaults::standard().setInteger("FirstTaskRoot", 1);
    kit::UserDefaults::standard().setInteger("FirstTask", 1);

    // The library with notebooks, one of them named after a PDF file, and folders.
    for (const char* title : {"Work", "Trips"}) {
        app.padTitleNew = QString::fromLatin1(title);
        app.padorfolder = 1;
        kit::postNotification(QStringLiteral("addFolderYes"));
        wait(0.5);
    }
    newNotebook(app, QStringLiteral("Alpha"));
    newNotebook(app, QStringLiteral("import_me_from_the_scanner.pdf"));
    const QString padId = newNotebook(app, QStringLiteral("Fitted"));
    ASSERT_FALSE(padId.isEmpty());
    libraryOf(app)->orderByTitle();
    wait(1.0);
    expectSameThroughTheStage("library");

    // The editor with ink, text and a placed photo, on page 2 of 3 so both turn buttons show.
    addRows(padId);
    editor::indPadViewCont* screen = openNotebook(app, padId);
    ASSERT_NE(screen, nullptr);
    for (int turn = 0; turn < 2; ++turn) {
        screen->turner().rightTurn();
        wait(1.5);
    }
    screen->turner().leftTurn();
    wait(1.5);
    screen->pageTextView()->setHTML(QStringLiteral("Minutes of the meeting<br />Next steps: <b>draw</b> the plan"));
    wait(0.5);
    screen->setStateDraw();
    wait(0.5);
    kit::ui::ScrollView* scroll = screen->padScroll();
    strokeInWindow(windowPointOfPage(scroll, QPointF(150, 500)), windowPointOfPage(scroll, QPointF(600, 560)));
    strokeInWindow(windowPointOfPage(scroll, QPointF(150, 600)), windowPointOfPage(scroll, QPointF(600, 520)));
    QImage photo(400, 300, QImage::Format_RGB32);
    {
        QPainter p(&photo);
        p.fillRect(photo.rect(), QColor(30, 120, 200));
        p.fillRect(QRect(50, 50, 300, 200), QColor(240, 180, 40));
    }
    screen->images().imagePickerControllerDidFinishPickingMediaWithInfo(
        {photo, QImageIOHandler::TransformationNone, editor::PhotoSource::PhotoLibrary});
    wait(0.5);
    screen->images().placeImage();
    wait(2.0);
    expectSameThroughTheStage("editor");

    // The thumbnail strip with the three pages, opened as a drag of the Pages button opens it.
    screen->pages().moveNotebook(20);
    screen->pages().moveNotebook(200);
    screen->pages().finishMovingNotebook();
    wait(0.5);
    ASSERT_TRUE(screen->pages().isStripOpen());
    expectSameThroughTheStage("strip");
    screen->pages().moveNotebook(200);
    screen->pages().finishMovingNotebook();
    wait(0.5);

    // The popovers: bookmarks with rows, tasks, the share panel, the pen picker.
    const std::pair<const char*, std::function<void()>> popovers[] = {
        {"bookmarks", [&] { screen->tools().bookmarkPopup(); }},
        {"tasks", [&] { screen->tools().showTasks(); }},
        {"share", [&] { screen->share().sendEmailDismissKB(); }},
        {"pen-picker", [&] { screen->tools().colorPicker(); }},
    };
    for (const auto& [name, open] : popovers) {
        open();
        wait(1.0);
        ASSERT_TRUE(screen->popoverController() && screen->popoverController()->isPopoverVisible()) << name;
        expectSameThroughTheStage(name);
        closePopover(screen);
    }

    // An alert over a popover: the first task tip over the task list.
    kit::UserDefaults::standard().setInteger("FirstTask", 0);
    screen->tools().showTasks();
    wait(1.0);
    ASSERT_TRUE(screen->popoverController() && screen->popoverController()->isPopoverVisible());
    ASSERT_FALSE(kit::ui::AlertView::visibleAlerts().empty());
    expectSameThroughTheStage("alert-over-popover");
}

} // namespace
