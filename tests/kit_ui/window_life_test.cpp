// The window's life on the desktop: the socket later starts reach it by lies in a folder of the
// user's own; a window destroyed from outside ends the application as quitting does; a hand-over
// brings the window to the front; after a dialog of the desktop's the window has the keys again;
// a popover follows its anchor when the window turns.

#include "kit/ui/application.h"
#include "kit/ui/button.h"
#include "kit/ui/file_dialog.h"
#include "kit/ui/key_scope.h"
#include "kit/ui/popover.h"
#include "kit/ui/scaled_stage.h"
#include "kit/ui/single_instance.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"

#include "ui_fixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <optional>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace kit::ui;

// Sets an environment variable (or removes it) for the life of the guard.
class EnvironmentGuard {
public:
    // Records whether the variable was set, and its old value, before changing it, so the
    // destructor can tell an unset variable from one set to empty. A nullopt value removes the
    // variable rather than setting it to empty.
    EnvironmentGuard(const char* name, std::optional<QByteArray> value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Puts back exactly what was there: the old value if the variable was set, otherwise nothing.
    // Nested guards for one name rely on being destroyed in reverse order, which local scopes
    // give.
    ~EnvironmentGuard()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name passed in must outlive the guard; every guard here is
    // given a literal.
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Uses lstat, so a link at the path reports itself rather than its target. It returns 0 when the
// path cannot be examined, so a mode check on a missing folder fails.
mode_t modeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The folder that holds the socket: the path with the socket's own name taken off.
QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// ---- the socket ----

TEST(InstanceSocket, LiesInAFolderOnlyTheUserCanEnter)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.filePath("runtime");
    const QString open = root.filePath("open");
    const QString temporary = root.filePath("tmp");
    ASSERT_TRUE(QDir().mkpath(runtime) && QDir().mkpath(open) && QDir().mkpath(temporary));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    // The folder expected when no fit runtime folder exists: one under TMPDIR, marked with the
    // effective user id so each user gets a folder apart.
    const QString ownTemporary = temporary + QStringLiteral("/inkwright-%1").arg(::geteuid());

    // Each case sets the runtime variable, or removes it for nullopt, and names the folder the
    // socket must land in. A folder that others may enter (0755) or a relative path is passed over
    // in favour of the user's own folder.
    struct Case {
        const char* what;
        std::optional<QByteArray> runtime;
        QString folder;
    } cases[] = {
        {"the session's runtime folder", QFile::encodeName(runtime), runtime},
        {"no runtime folder", std::nullopt, ownTemporary},
        {"a runtime folder others may enter", QFile::encodeName(open), ownTemporary},
        {"a runtime folder named relatively", QByteArray("runtime"), ownTemporary},
    };
    // TMPDIR points at the test's tmp folder for the whole loop, so the fallback folder is made
    // inside the temporary root and not in the real temporary folder.
    const EnvironmentGuard tmp("TMPDIR", QFile::encodeName(temporary));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EnvironmentGuard xdg("XDG_RUNTIME_DIR", c.runtime);
        const QString name = SingleInstance(QStringLiteral("/home/a/Inkwright.lock")).serverName();
        EXPECT_EQ(folderOf(name), c.folder);
        // The mode is read only after serverName() has run, so whichever folder is chosen must by
        // then be 0700.
        EXPECT_EQ(modeOf(c.folder) & 0777, 0700u) << "no one else may enter it";
        // The name depends on the lock path alone: the same path gives the same name again, and
        // another user's path gives another.
        EXPECT_EQ(SingleInstance(QStringLiteral("/home/a/Inkwright.lock")).serverName(), name);
        EXPECT_NE(SingleInstance(QStringLiteral("/home/b/Inkwright.lock")).serverName(), name);
    }

    // Where the folder of the user's own is someone else's to enter, nothing is used, and a start
    // that would listen says why.
    const EnvironmentGuard xdg("XDG_RUNTIME_DIR", std::nullopt);
    ::chmod(QFile::encodeName(ownTemporary).constData(), 0777);
    // With the runtime variable removed, the fallback folder is the only candidate, and it is now
    // open to all (0777). The instance must refuse it: its name is empty, listen fails with an
    // error naming the folder, and a hand-over answers NoAnswer without connecting anywhere.
    SingleInstance squatted(QStringLiteral("/home/a/Inkwright.lock"));
    EXPECT_EQ(squatted.serverName(), QString());
    EXPECT_FALSE(squatted.listen());
    EXPECT_TRUE(squatted.listenError().contains(ownTemporary)) << squatted.listenError().toStdString();
    EXPECT_EQ(squatted.handToRunningInstance("file:///a.pdf", 100), SingleInstance::HandOver::NoAnswer);
}

TEST(InstanceSocket, AStaleSocketIsReplacedAndWhatCannotBeIsSaid)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
    const EnvironmentGuard xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    // One of ours that ended without cleaning up left its socket: nobody listens on it.
    SingleInstance first(QStringLiteral("stale"));
    {
        // Binding a Unix socket and closing it without ever listening leaves its file behind with
        // nobody answering, as an instance that ended without cleaning up would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(first.serverName());
        // The path has to fit in sun_path with room for its terminating zero; the zero-filled
        // address supplies that zero.
        ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
        std::copy(path.begin(), path.end(), address.sun_path);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(first.serverName()));
    // listen must clear away the dead socket and bind anew. The connection below shows that
    // someone answers at the name now.
    ASSERT_TRUE(first.listen()) << first.listenError().toStdString();
    QLocalSocket reaching;
    reaching.connectToServer(first.serverName());
    EXPECT_TRUE(reaching.waitForConnected(2000));
    reaching.abort();
    // Quitting: the socket goes, and a later start finds nobody to hand its files to.
    first.close();
    // close removes the socket file, so a fresh instance with the same name gets NoAnswer within
    // 200 ms instead of reaching a dead socket.
    EXPECT_FALSE(QFileInfo::exists(first.serverName()));
    EXPECT_EQ(SingleInstance(QStringLiteral("stale")).handToRunningInstance("x", 200),
              SingleInstance::HandOver::NoAnswer);

    // Something at the socket's place that can be neither removed nor listened on (root too).
    SingleInstance second(QStringLiteral("blocked"));
    // A folder with something inside cannot be removed as a file can, even by root, so listen must
    // fail, say so, and leave the folder untouched.
    ASSERT_TRUE(QDir().mkpath(second.serverName() + "/inside"));
    EXPECT_FALSE(second.listen());
    EXPECT_EQ(second.listenError(), second.serverName() + ": a file or folder that is not a socket lies in its place");
    EXPECT_TRUE(QFileInfo(second.serverName() + "/inside").isDir()) << "left as it was";
}

// ---- the window destroyed from outside, brought to the front ----

class LifeDelegate : public ApplicationDelegate {
public:
    // Launching succeeds. The two lifecycle calls are recorded in the order they come, so the test
    // can compare them with what quitting does.
    bool didFinishLaunchingWithOptions(const LaunchOptions&) override { return true; }
    void applicationDidEnterBackground() override { calls << "background"; }
    void applicationWillTerminate() override { calls << "terminate"; }
    QStringList calls;
};

// The desktop's events reach the window as the xcb platform hands them over.
class DesktopWindow : public Window {
public:
    // Builds a destroy-notify event laid out as the xcb platform delivers it, and passes it
    // straight to the window's nativeEvent as if the window system had sent it.
    void deliverDestroyNotify(xcb_window_t destroyed, bool sentByAClient)
    {
        xcb_destroy_notify_event_t event = {};
        // In X11 the high bit of response_type (0x80) marks an event sent by another client rather
        // than by the server; the test sends both kinds.
        event.response_type = XCB_DESTROY_NOTIFY | (sentByAClient ? 0x80 : 0);
        event.event = destroyed;
        event.window = destroyed;
        qintptr result = 0;
        // "xcb_generic_event_t" is the event type name Qt's xcb platform gives with native events,
        // so the window treats this one as its own.
        nativeEvent("xcb_generic_event_t", &event, &result);
    }
};

TEST(WindowLife, AWindowDestroyedFromOutsideEndsTheApplicationAsQuittingDoes)
{
    LifeDelegate delegate;
    Application application(delegate);
    application.launch({});
    DesktopWindow window;
    window.makeKeyAndVisible();
    application.watchWindow(&window);
    int told = 0;
    QObject::connect(&window, &Window::destroyedFromOutside, [&] { ++told; });
    bool terminating = false;
    QObject::connect(&application, &Application::terminating, [&] { terminating = true; });

    // Another window's end is none of ours.
    window.deliverDestroyNotify(xcb_window_t(window.winId() + 1), false);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(delegate.calls.isEmpty());

    // The window's own id arrives twice, first as if from a client and then from the server.
    // Exactly one report must follow, and only once posted events run.
    window.deliverDestroyNotify(xcb_window_t(window.winId()), true);
    window.deliverDestroyNotify(xcb_window_t(window.winId()), false);
    EXPECT_EQ(told, 0) << "told on the next turn, not inside the desktop's event";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(terminating);
    // Background then terminate: the same two calls, in the same order, that quitting makes.
    EXPECT_EQ(delegate.calls, (QStringList{"background", "terminate"})) << "saved as quitting saves";
    EXPECT_EQ(application.applicationState(), LifeCycle::State::Terminated);
}

TEST(WindowLife, BroughtToTheFrontTheWindowShowsRestoredWithTheKeys)
{
    struct Case {
        const char* what;
        std::function<void(Window&)> away;
    } cases[] = {
        {"minimised", [](Window& w) { w.showMinimized(); }},
        {"hidden", [](Window& w) { w.hide(); }},
        {"behind another", [](Window&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window;
        window.makeKeyAndVisible();
        QWidget other;
        other.show();
        // Another window is made active first, so the window must win the keys back rather than
        // simply keep them.
        QApplication::setActiveWindow(&other);
        // For "behind another" nothing more is done: the other window's activation alone leaves
        // the window behind it.
        c.away(window);
        QCoreApplication::processEvents();

        window.bringToFront();
        // Activation passes through the window system, so events run for up to five seconds until
        // the window is active. The checks below then report whatever state it reached.
        QDeadlineTimer deadline(5000);
        while (QApplication::activeWindow() != &window && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(QApplication::activeWindow(), &window);
    }
}

// ---- the keys after a dialog ----

class Page : public ViewController {
public:
    QLineEdit* field = nullptr;

protected:
    void loadView() override
    {
        auto* root = new View(QRectF(0, 0, 768, 1004));
        setView(root);
        field = new QLineEdit(root);
        setFrame(field, QRectF(10, 100, 200, 30));
    }
};

// Runs the events until done() holds, for at most five seconds.
bool settle(const std::function<bool()>& done)
{
    // done() is asked once more on return, so the caller gets the final state even when the
    // deadline ran out.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

TEST(WindowLife, AfterADialogClosesTheWindowHasTheKeysWhereTheyWere)
{
    struct Dialog {
        const char* what;
        std::function<QDialog*(QWidget* from)> open;
        std::function<void(QDialog*)> close;
    } dialogs[] = {
        {"a file dialog",
         [](QWidget* from) -> QDialog* { return openFileDialog(from, "Choose", QDir::tempPath(), "PDF (*.pdf)"); },
         [](QDialog* d) { d->reject(); }},
        {"a message box",
         [](QWidget* from) -> QDialog* {
             return new QMessageBox(QMessageBox::Warning, "Title", "Message", QMessageBox::Ok, topLevelShowing(from));
         },
         [](QDialog* d) { static_cast<QMessageBox*>(d)->button(QMessageBox::Ok)->click(); }},
        {"a dialog of a module (the print dialog)", [](QWidget* from) { return new QDialog(topLevelShowing(from)); },
         [](QDialog* d) { d->accept(); }},
    };
    // Every dialog is tried at one point per pixel and again in a window resized to 384×502, half
    // the page's 768×1004, so the page is shown scaled.
    for (const bool scaled : {false, true}) {
        for (const Dialog& d : dialogs) {
            SCOPED_TRACE(std::string(d.what) + (scaled ? ", scaled window" : ", one point per pixel"));
            Page page;
            Window window;
            window.setRootViewController(&page);
            window.makeKeyAndVisible();
            if (scaled)
                window.resize(384, 502);
            ASSERT_TRUE(settle([&] { return QApplication::activeWindow() == &window; }));
            page.field->setFocus();
            ASSERT_EQ(keyFocusWidget(), page.field);

            // Each opener is given the field as the widget the dialog comes from; the message box
            // and the plain dialog take the window that topLevelShowing returns for it as their
            // parent.
            QPointer<QDialog> dialog = d.open(page.field);
            // Deleted on close, so the QPointer is null once the dialog is gone and no dialog
            // carries over into the next case.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->open();
            ASSERT_TRUE(settle([&] { return QApplication::activeWindow() == dialog; }));
            d.close(dialog);
            EXPECT_TRUE(settle([&] { return QApplication::activeWindow() == &window; }));
            // Focus must be back on the very same field. The keys below are sent to the window, so
            // they reach the field only through the window's focus.
            EXPECT_EQ(keyFocusWidget(), page.field);
            // Typing goes on where it was, without a click.
            QTest::keyClick(window.windowHandle(), Qt::Key_A);
            QTest::keyClick(window.windowHandle(), Qt::Key_B);
            EXPECT_EQ(page.field->text(), "ab");
            window.setRootViewController(nullptr);
        }
    }
}

// A dialog left open while the user works in another program is no reason to take the keys back.
TEST(WindowLife, ADialogClosedWhileAnotherWindowIsActiveLeavesTheKeysThere)
{
    Window window;
    window.makeKeyAndVisible();
    ASSERT_TRUE(settle([&] { return QApplication::activeWindow() == &window; }));
    QPointer<QDialog> dialog = new QDialog(&window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    ASSERT_TRUE(settle([&] { return QApplication::activeWindow() == dialog; }));
    QWidget elsewhere;
    elsewhere.show();
    // The user turns to another window while the dialog is still open.
    QApplication::setActiveWindow(&elsewhere);
    ASSERT_TRUE(settle([&] { return QApplication::activeWindow() == &elsewhere; }));
    dialog->reject();
    // Ten rounds let whatever the dialog's close posted run, including any attempt to activate the
    // window again, before the check.
    for (int round = 0; round < 10; ++round) // whatever was posted runs
        QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &elsewhere);
}

// ---- a popover when the window turns ----

// A screen whose button moves when the screen turns, or is built anew, or goes.
class Tiles : public ViewController {
public:
    // The three ways the screen can treat its button when it turns.
    enum class OnTurn { Move, Rebuild, Remove };
    OnTurn onTurn = OnTurn::Move;
    QPointer<Button> tile;

    // An empty frame once the tile is gone, as after a turn that removes it.
    QRectF tileFrame() const { return tile ? frame(tile) : QRectF(); }

protected:
    void loadView() override
    {
        setView(new View(QRectF(0, 0, 768, 1004)));
        tile = new Button(view());
        setFrame(tile, QRectF(560, 800, 200, 180)); // low on the upright screen
    }
    // Runs on rotation: landscape puts the tile at (800, 520), and upright puts it back at (560,
    // 800).
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation to, double) override
    {
        const QRectF place = isLandscape(to) ? QRectF(800, 520, 200, 180) : QRectF(560, 800, 200, 180);
        switch (onTurn) {
        case OnTurn::Move:
            setFrame(tile, place);
            break;
        case OnTurn::Rebuild:
            // The old tile goes and a new button takes its place, so the widget the popover was
            // shown from no longer lies in the screen.
            removeFromSuperview(tile);
            tile = new Button(view());
            setFrame(tile, place);
            tile->show();
            break;
        case OnTurn::Remove:
            removeFromSuperview(tile);
            break;
        }
    }
};

class Content : public ViewController {
protected:
    void loadView() override { setView(new View(QRectF(0, 0, 300, 440))); }
};

// The virtual clock lets clock.advance finish the turn's animation without real waiting.
class TurningPopover : public test::VirtualClockTest {};

TEST_F(TurningPopover, FollowsItsAnchorIntoTheTurnedScreenOrClosesWhenItIsGone)
{
    for (const Tiles::OnTurn onTurn : {Tiles::OnTurn::Move, Tiles::OnTurn::Rebuild, Tiles::OnTurn::Remove}) {
        SCOPED_TRACE(int(onTurn));
        Tiles screen;
        screen.onTurn = onTurn;
        Window window;
        window.setRootViewController(&screen);
        window.makeKeyAndVisible();
        PopoverController popover(std::make_unique<Content>());
        int dismissed = 0;
        QObject::connect(&popover, &PopoverController::didDismiss, [&] { ++dismissed; });
        popover.setPopoverContentSize(QSizeF(300, 440));
        // The anchor rect covers the whole tile, in the tile's own coordinates.
        popover.presentPopoverFromRect(QRectF(QPointF(0, 0), screen.tileFrame().size()), screen.tile,
                                       PopoverArrowDirection::Any, false);
        // Only a rebuilt tile needs a finder: after the turn the popover asks it for the tile that
        // now stands in the screen.
        if (onTurn == Tiles::OnTurn::Rebuild)
            popover.setAnchorFinder([&screen]() -> QWidget* { return screen.tile; });
        ASSERT_TRUE(popover.isPopoverVisible());

        // Turn the window, give the animation a second of virtual time, then run posted events so
        // deferred deletions and layout are done before the checks.
        window.rotate();
        clock.advance(1.0);
        QCoreApplication::sendPostedEvents(nullptr, 0);
        if (onTurn == Tiles::OnTurn::Remove) {
            EXPECT_FALSE(popover.isPopoverVisible());
            EXPECT_EQ(dismissed, 1);
        } else {
            ASSERT_TRUE(popover.isPopoverVisible());
            const QRectF panel = popover.panelFrame();
            const QRectF area = window.bounds();
            EXPECT_TRUE(area.contains(panel)) << "the whole panel, its buttons included, is on the screen";
            const QRectF tile = screen.tileFrame();
            EXPECT_FALSE(panel.intersects(tile)) << "beside its tile, not over it";
            // The panel lies against the tile where it now is.
            const double gap = std::min({std::abs(panel.right() - tile.left()), std::abs(panel.left() - tile.right()),
                                         std::abs(panel.bottom() - tile.top()), std::abs(panel.top() - tile.bottom())});
            // One of the panel's edges lies within a point of the tile's facing edge, so together
            // with the check against overlap, the panel sits right beside the tile.
            EXPECT_LT(gap, 1.0);
            EXPECT_EQ(dismissed, 0);
        }
        // Closed without animation, and the root detached, so nothing of this case is left for the
        // next.
        popover.dismissPopoverAnimated(false);
        window.setRootViewController(nullptr);
    }
}

} // namespace
