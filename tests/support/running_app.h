#pragma once
// The application as people run it, every feature plugged in, offscreen in a temporary home on the
// virtual clock: what the end-to-end fixtures share. Each adds the routes its tests drive.

#include "app/features.h"
#include "editor/page_editor/ind_pad_view_cont.h"
#include "kit/foundation/clock.h"
#include "kit/foundation/notification_center.h"
#include "kit/foundation/user_defaults.h"
#include "kit/services/dropbox_session.h"
#include "kit/ui/application.h"
#include "kit/ui/navigation_controller.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#include "shell/library/library_hooks.h"
#include "shell/library/root_view_controller.h"
#include "shell/store/model.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace test_support {

// The application as it runs: its delegate with the library, and the widget application.
struct RunningApp {
    explicit RunningApp(AppEnvironment env) : app(std::move(env)), application(app) {}
    TessaronAppDelegate app;
    kit::ui::Application application;
};

class RunningAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("INKWRIGHT_HOME");
        qputenv("INKWRIGHT_HOME", home.path().toUtf8());
        kit::UserDefaults::resetStandard();
        kit::setClock(&clock);
        editor::editorState() = {};
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        clock.runPosted();
        kit::setClock(nullptr);
        kit::services::DropboxSession::setSharedSession(nullptr);
        editor::editorState() = {};
        library::hooks().makePageEditor = {};
        if (savedHome.isEmpty())
            qunsetenv("INKWRIGHT_HOME");
        else
            qputenv("INKWRIGHT_HOME", savedHome);
        kit::UserDefaults::resetStandard();
    }

    // Lets time pass for the delayed calls, slides and deferred deletions.
    virtual void wait(double seconds)
    {
        advance(seconds);
        clock.runPosted();
    }
    // Past the first-use screens, which would lie over the page and take its keys.
    static void skipFirstUseScreens()
    {
        auto& defaults = kit::UserDefaults::standard();
        for (const char* flag : {"FirstStart2", "JaJaAnnouncement", "FirstDraw"})
            defaults.setInteger(flag, 1);
        defaults.setInteger("FirstStart", 2);
        defaults.synchronize();
    }

    // Lets time pass until done answers true: for work on a worker thread, which takes whatever
    // time the machine gives it. False only when it never ends (a hung worker).
    bool waitUntil(const std::function<bool()>& done)
    {
        QDeadlineTimer giveUp(std::chrono::minutes(1));
        while (!done() && !giveUp.hasExpired()) {
            wait(0.05);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return done();
    }
    void advance(double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            clock.advance(0.05);
            QCoreApplication::sendPostedEvents(nullptr, 0);
        }
    }

    // The application launched, its window shown, not yet given time.
    static std::unique_ptr<RunningApp> startApp()
    {
        app::installFeatures();
        auto running = std::make_unique<RunningApp>(app::standardEnvironment());
        EXPECT_TRUE(running->application.launch({}));
        return running;
    }

    static RootViewController* libraryOf(TessaronAppDelegate& app)
    {
        return dynamic_cast<RootViewController*>(app.navigationController()->viewControllers().front());
    }

    // A new notebook, as the library's add popover hands it over; its key.
    QString newNotebook(TessaronAppDelegate& app, const QString& title)
    {
        app.padTitleNew = title;
        app.padTypeNew = QStringLiteral("Notebook");
        app.padorfolder = 0;
        kit::postNotification(QStringLiteral("addPadYes"));
        wait(0.5);
        const auto notebook = app.store().fetchFirst(shell::store::entity::Pad, kit::store::Predicate("(Title == %@)", {title}));
        return notebook ? notebook.text(shell::store::pad::PadID) : QString();
    }

    editor::indPadViewCont* openNotebook(TessaronAppDelegate& app, const QString& padId)
    {
        RootViewController* library = libraryOf(app);
        if (!library)
            return nullptr;
        library->viewPad(padId);
        wait(1.0);
        return dynamic_cast<editor::indPadViewCont*>(app.navigationController()->topViewController());
    }

    QTemporaryDir home;
    QByteArray savedHome;
    kit::VirtualClock clock;
};

} // namespace test_support
