// The two programs that library_launch_bench starts and times, side by side.
//
// Built as library_launch_child: the application's own start, as the entry point makes it (the
// data folder's lock, the listener for a second start, every feature plugged in, the delegate's
// launch), on the store of INKWRIGHT_HOME. Built with LAUNCH_BARE_WINDOW as bare_window_child: a
// Qt Widgets window and nothing else, at the size given on the command line. Built with both
// LAUNCH_BARE_WINDOW and LAUNCH_LINKED_LIKE_THE_APPLICATION as linked_window_child: the same bare
// window in a program that refers to everything the application is made of (never run), so that
// its start loads the application's shared libraries and nothing more is done.
// Built with LAUNCH_BARE_WINDOW and LAUNCH_ONE_LINE_OF_TEXT as text_window_child: the bare window
// with one label in the default font, the least a window with any text costs, as its first text
// sets up the font database and a font.
//
// Each writes one line to standard output once its window has been painted for the first time,
// "shown W H" with the window's size in pixels, and then quits. The line is written when the
// event loop is back after the first paint, so everything that paint drew is done. The
// application's start goes on after that line until a notebook's tile has been painted where it
// shows at all (the library's table is left out of the window's first picture and fades in
// later), writes "tile" in the same way, and only then quits.

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

#ifndef LAUNCH_BARE_WINDOW
#include "app/features.h"
#include "kit/foundation/instance_lock.h"
#include "kit/foundation/paths.h"
#include "kit/ui/application.h"
#include "kit/ui/guarded_application.h"
#include "kit/ui/single_instance.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/tessaron_app_delegate.h"
#endif

namespace {

// Writes line to the parent once the event loop is back, so that the paint that led to it is done,
// and quits after it when asked to.
void tellWhenPainted(QObject* context, std::function<QByteArray()> line, bool quit)
{
    QTimer::singleShot(0, context, [line = std::move(line), quit] {
        std::printf("%s\n", line().constData());
        std::fflush(stdout);
        if (quit)
            QCoreApplication::quit();
    });
}

// Tells the parent when the first window that `isMain` accepts has been painted once, then quits
// the event loop unless something else is still awaited. It watches the whole application, so a
// paint during the start is not missed.
class FirstPaint : public QObject {
public:
    FirstPaint(std::function<bool(QWidget*)> isMain, bool quit) : isMain_(std::move(isMain)), quit_(quit)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || window_ || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow() || !isMain_(widget))
            return false;
        window_ = widget;
        tellWhenPainted(this, [this] {
            const QSize size = window_ ? window_->size() * window_->devicePixelRatioF() : QSize();
            return QByteArray("shown ") + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height());
        }, quit_);
        return false;
    }

private:
    std::function<bool(QWidget*)> isMain_;
    bool quit_;
    QPointer<QWidget> window_;
};

#ifndef LAUNCH_BARE_WINDOW
// Tells the parent when a notebook's cover tile is first painted at an opacity above 0, then
// quits: the first moment the user sees a notebook, which the window's first paint is not.
class FirstTile : public QObject {
public:
    FirstTile() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || told_ || !watched->isWidgetType()
            || !watched->objectName().startsWith(QLatin1String("pad:")))
            return false;
        double shown = 1;
        for (auto* w = static_cast<QWidget*>(watched); w && shown > 0; w = w->isWindow() ? nullptr : w->parentWidget())
            shown *= kit::ui::shownAlpha(w);
        if (shown <= 0)
            return false;
        told_ = true;
        tellWhenPainted(this, [] { return QByteArray("tile"); }, true);
        return false;
    }

private:
    bool told_ = false;
};
#endif

} // namespace

#ifdef LAUNCH_BARE_WINDOW

#ifdef LAUNCH_LINKED_LIKE_THE_APPLICATION
namespace app {
void installFeatures();
}
#endif

int main(int argc, char** argv)
{
#ifdef LAUNCH_LINKED_LIKE_THE_APPLICATION
    // Never true: it only makes the program depend on the application's code and libraries.
    if (argc < 0)
        app::installFeatures();
#endif
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    QWidget window;
    window.resize(args.value(1).toInt(), args.value(2).toInt());
#ifdef LAUNCH_ONE_LINE_OF_TEXT
    auto* line = new QLabel(QStringLiteral("Notes"), &window);
    line->move(20, 20);
#endif
    FirstPaint paint([&window](QWidget* w) { return w == &window; }, true);
    window.show();
    return app.exec();
}

#else

int main(int argc, char** argv)
{
    kit::ui::GuardedApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Inkwright"));
    QApplication::setOrganizationName(QStringLiteral("Inkwright"));
    QApplication::setDesktopFileName(QStringLiteral("inkwright"));

    kit::InstanceLock lock(kit::paths::applicationSupport());
    if (lock.tryLock() != kit::InstanceLock::Result::Acquired) {
        std::fprintf(stderr, "the data folder is in use or unusable\n");
        return 1;
    }
    kit::ui::SingleInstance instance(QString::fromStdString(lock.file().string()));
    instance.listen();

    FirstPaint paint([](QWidget* w) { return qobject_cast<kit::ui::Window*>(w) != nullptr; }, false);
    FirstTile tile;
    app::installFeatures();
    TessaronAppDelegate delegate(app::standardEnvironment());
    kit::ui::Application application(delegate);
    if (!application.launch(kit::ui::LaunchOptions{}) || !delegate.window()) {
        std::fprintf(stderr, "the application did not start\n");
        return 1;
    }
    application.watchWindow(delegate.window());
    return qtApp.runMainLoop();
}

#endif
