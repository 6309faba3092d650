/*
 * Sets up a test harness for the editor's audio notes. The constructor installs a test clock and
 * audio devices, makes recordings finish at once, opens the store beside the documents folder, and
 * seeds shared state, page and playback controls. The notes object is built lazily on the first
 * call to notes() and wired to those controls and the fixture's own time value. LogCatcher swaps
 * in a message handler for its lifetime that keeps info messages in static lists, with a second
 * list for those logged off the main thread, both guarded by one mutex. The destructor undoes the
 * setup in reverse after draining alerts and deferred deletes.
 */
#include "tests/editor_audio/audio_fixture.h"

#include "kit/audio/audio_devices.h"
#include "kit/audio/audio_recorder.h"
#include "kit/foundation/paths.h"
#include "kit/ui/strings.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace audio_test {

namespace {
// A function-local static, so the mutex exists before the handler first uses it, whatever the
// order of static initialization.
std::mutex& catchMutex()
{
    static std::mutex mutex;
    return mutex;
}

void catchLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only info messages are kept; every other type is dropped here and is not passed on to the
    // previous handler.
    if (type != QtInfoMsg)
        return;
    // Messages can arrive from other threads, so both appends happen under the one lock.
    const std::lock_guard lock(catchMutex());
    LogCatcher::lines() << message;
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        LogCatcher::offMainThread() << message;
}
} // namespace

// The old handler is saved in the initializer so the destructor can put it back; the lists are
// static, so each new catcher clears what an earlier one left.
LogCatcher::LogCatcher() : previous_(qInstallMessageHandler(catchLine))
{
    lines().clear();
    offMainThread().clear();
}

QStringList& LogCatcher::offMainThread()
{
    static QStringList caught;
    return caught;
}

LogCatcher::~LogCatcher()
{
    qInstallMessageHandler(previous_);
}

QStringList& LogCatcher::lines()
{
    static QStringList caught;
    return caught;
}

QStringList LogCatcher::starting(const QString& prefix)
{
    QStringList out;
    for (const QString& line : lines()) {
        if (line.startsWith(prefix))
            out << line;
    }
    return out;
}

AudioFixture::AudioFixture()
{
    kit::setClock(&clock);
    kit::audio::setAudioDevices(&devices);
    // Files made inside stop(), so that every step comes in one order; the tests of the thread say so.
    kit::audio::AudioRecorder::setFinishing(kit::audio::AudioRecorder::Finishing::AtOnce);
    kit::paths::ensureDirectory(kit::paths::documents());
    // A failed open is reported as a test failure, but the fixture carries on.
    EXPECT_TRUE(store.open(kit::paths::documents().parent_path() / "Tessaron.sqlite", shell::store::model()));
    shared.currentPadIndex = QStringLiteral("Dec 14, 2026, 5:43:05 PM");
    shared.currentPadPage = 3;
    state.currentPage = 3;
    // The folder name is the pad index with dots in place of the colons.
    shared.currentPath = QString::fromStdString((kit::paths::documents() / "Dec 14, 2026, 5.43.05 PM").string());
    std::filesystem::create_directories(folder());

    controls.slider = new QSlider(Qt::Horizontal, &page);
    // With tracking off, the slider reports its new value only when it is released.
    controls.slider->setTracking(false);
    controls.currentTime = new kit::ui::Label(QRectF(300, 12, 40, 20), QStringLiteral("0:00"), &page);
    controls.totalTime = new kit::ui::Label(QRectF(650, 12, 40, 20), QStringLiteral("0:00"), &page);
    controls.labelStatus = new kit::ui::Label(QRectF(70, 8, 230, 30), QString(), &page);
    controls.playbackStatusDot = new kit::ui::ImageView(&page);
    // Every control except the status label starts fully transparent.
    for (QWidget* view : std::initializer_list<QWidget*>{controls.slider, controls.currentTime, controls.totalTime,
                                                        controls.playbackStatusDot})
        kit::ui::setAlpha(view, 0);
}

AudioFixture::~AudioFixture()
{
    // notes_ goes first, while the store, devices and clock it was given still exist.
    notes_.reset();
    dismissAlerts();
    // The alerts go once their fade has ended and their deletion is delivered: here, on this test's
    // clock, not left to whichever test runs next (after the last one, nothing would, and they would
    // outlive the application).
    clock.advance(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    store.close();
    // Restores the default finishing mode and clears the devices and clock, in the reverse order
    // of the constructor.
    kit::audio::AudioRecorder::setFinishing(kit::audio::AudioRecorder::Finishing::Background);
    kit::audio::setAudioDevices(nullptr);
    kit::setClock(nullptr);
}

editor::audio::AudioNotes& AudioFixture::notes()
{
    if (!notes_) {
        // The time callback reads now at each call, so a test can change now after notes() was
        // built.
        editor::audio::AudioServices services{shared, store, state, &session, &mail, [this] { return now; }};
        notes_ = std::make_unique<editor::audio::AudioNotes>(host, std::move(services));
        notes_->attachControls(controls);
        notes_->putIdleBar();
    }
    return *notes_;
}

void AudioFixture::writeRecording(const QString& name, double seconds)
{
    kit::audio::AudioError error;
    auto writer = kit::audio::AudioFileWriter::create(folder() / name.toStdString(), kit::audio::RecordSettings{}, error);
    ASSERT_TRUE(writer) << error.description.toStdString();
    // The sample count is seconds times kRate, rounded; for example, 1.5 seconds at a rate of 8000
    // gives 12000 samples, whose values ramp from 0 to 3999 and repeat.
    std::vector<std::int16_t> samples(std::size_t(std::llround(seconds * kRate)));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(i % 4000);
    // ASSERT_FALSE expects no error to be returned from write or finish.
    ASSERT_FALSE(writer->write(samples));
    ASSERT_FALSE(writer->finish());
}

kit::ui::BarButtonItem* AudioFixture::barItem(const QString& key) const
{
    // Picture items match by image name against the raw key; title items match by text against the
    // localized key.
    const QString title = kit::localized(key);
    for (kit::ui::BarButtonItem* item : host.toolbarItems) {
        const bool picture = item->kind() == kit::ui::BarButtonItem::Kind::Picture;
        if ((picture && item->image().name() == key) || (!picture && item->kind() == kit::ui::BarButtonItem::Kind::Title &&
                                                        item->title() == title))
            return item;
    }
    return nullptr;
}

QStringList AudioFixture::barTitles() const
{
    QStringList titles;
    // Items of any other kind are skipped, so the list can be shorter than the toolbar.
    for (kit::ui::BarButtonItem* item : host.toolbarItems) {
        if (item->kind() == kit::ui::BarButtonItem::Kind::Title)
            titles << item->title();
        else if (item->kind() == kit::ui::BarButtonItem::Kind::Picture)
            titles << item->image().name();
    }
    return titles;
}

QStringList AudioFixture::alerts()
{
    QStringList out;
    // Each entry joins the alert's title and message with a bar, for example "Title|Message".
    for (kit::ui::AlertView* alert : kit::ui::AlertView::visibleAlerts())
        out << alert->title() + "|" + alert->message();
    return out;
}

void AudioFixture::dismissAlerts()
{
    for (kit::ui::AlertView* alert : kit::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
}

std::vector<kit::store::Object> AudioFixture::spots()
{
    // All recording spots, ordered by their recording time.
    return store.fetchAll(shell::store::entity::RecordingSpots, shell::store::recording::recordingTime, true);
}

} // namespace audio_test
