#pragma once
// The audio notes' surroundings for one test: settings, store and a notebook folder in a
// temporary home; the virtual clock and virtual sound devices; the shared editing state and the
// editor state; a page editor stand-in (FakeHost) that records what it is asked; the page's
// playback views; a mail program that records what it is given; and the application log caught.

#include "editor/audio/audio_host.h"
#include "editor/audio/audio_notes.h"
#include "editor/persistence/editor_state.h"

#include "kit/audio/audio_file.h"
#include "kit/audio/audio_session.h"
#include "kit/audio/virtual_audio_devices.h"
#include "kit/foundation/clock.h"
#include "kit/services/mail.h"
#include "kit/store/store.h"
#include "kit/ui/alert_view.h"
#include "kit/ui/bar_button_item.h"
#include "kit/ui/image_view.h"
#include "kit/ui/label.h"
#include "kit/ui/view_controller.h"
#include "shell/app_delegate/shared_editing_state.h"
#include "shell/store/model.h"
#include "tests/support/settings_home.h"

#include <QSlider>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace audio_test {

class FakeHost : public editor::audio::AudioHost {
public:
    bool isToolbarHidden() const override { return toolbarHidden; }
    void setToolbarHidden(bool hidden) override { toolbarHidden = hidden; }
    void setAudioToolbarItems(const QList<kit::ui::BarButtonItem*>& items) override { toolbarItems = items; }
    void checkState() override { ++checkStates; }

    bool isTextEditing() const override { return editing; }
    int currentTotalRange() const override { return caret; }
    std::optional<QString> html() const override { return pageHtml; }

    bool isPopoverVisible() const override { return popover != nullptr; }
    void dismissPopover() override
    {
        popover.reset();
        ++dismissals;
    }
    void presentPopoverFromBarButtonItem(std::unique_ptr<kit::ui::ViewController> content, const QSizeF& size,
                                         kit::ui::BarButtonItem* item) override
    {
        popover = std::move(content);
        popoverSize = size;
        popoverItem = item;
    }
    void presentFormSheet(std::unique_ptr<kit::ui::ViewController> sheet) override { this->sheet = std::move(sheet); }
    void closeModal() override { ++modalCloses; }
    QWidget* overlayHost() override { return &screen; }

    void logSignificantEvent() override { reports << "significant"; }
    void logUsageEvent(const QString& name) override { reports << "usage:" + name; }

    bool isDropboxLinked() const override { return linked; }
    void linkdropbox() override { reports << "link"; }
    void unlinkdropbox() override { reports << "unlink"; }
    void uploadFile(const QString& filename, const QString& toPath, const QString& parentRev, const QString& fromPath) override
    {
        uploads << QStringList{filename, toPath, parentRev, fromPath};
    }

    bool toolbarHidden = true;
    QList<kit::ui::BarButtonItem*> toolbarItems;
    int checkStates = 0;
    bool editing = false;
    int caret = 0;
    std::optional<QString> pageHtml = QStringLiteral("<div>Lecture notes</div>");
    std::unique_ptr<kit::ui::ViewController> popover;
    QSizeF popoverSize;
    kit::ui::BarButtonItem* popoverItem = nullptr;
    int dismissals = 0;
    std::unique_ptr<kit::ui::ViewController> sheet;
    int modalCloses = 0;
    bool linked = false;
    QStringList reports;
    QList<QStringList> uploads;
    QWidget screen;
};

class FakeMail : public kit::services::MailComposer {
public:
    bool canSendMail() const override { return available; }
    void compose(const kit::services::MailMessage& message, Done done) override
    {
        sent.push_back(message);
        kit::clock().postToMain([done, ok = handedOver] { done(ok); });
    }
    bool available = true;
    bool handedOver = true; // what the mail program's end says
    std::vector<kit::services::MailMessage> sent;
};

// A session that refuses every category.
class RefusingSession : public kit::audio::AudioSession {
public:
    std::optional<kit::audio::AudioError> setCategory(Category) override
    {
        return kit::audio::AudioError{"NSOSStatusErrorDomain", 561017449, "the session is busy"};
    }
};

// Catches the application log's lines (kit::log writes through qInfo), from any thread; read them
// once the threads that log are done.
class LogCatcher {
public:
    LogCatcher();
    ~LogCatcher();
    static QStringList& lines();
    // The lines that start with prefix.
    static QStringList starting(const QString& prefix);
    // The lines logged on a thread other than the main one.
    static QStringList& offMainThread();

private:
    QtMessageHandler previous_;
};

class AudioFixture : public ::testing::Test {
protected:
    AudioFixture();
    ~AudioFixture() override;

    static constexpr int kRate = 22050;

    std::filesystem::path folder() const { return std::filesystem::path(shared.currentPath.toStdString()); }
    // Writes a recording of seconds of sound (a slow ramp) into the notebook's folder.
    void writeRecording(const QString& name, double seconds);
    // The notes, made on first use.
    editor::audio::AudioNotes& notes();
    // The item of the bar shown now whose title is the text of key (or the pause / play item).
    kit::ui::BarButtonItem* barItem(const QString& key) const;
    // The texts of the bar's titled items, in order.
    QStringList barTitles() const;
    // Alerts shown now: "title|message".
    static QStringList alerts();
    static void dismissAlerts();
    std::vector<kit::store::Object> spots();

    SettingsHome home;
    LogCatcher log;
    kit::VirtualClock clock;
    kit::audio::VirtualAudioDevices devices;
    kit::audio::AudioSession session;
    kit::store::Store store;
    SharedEditingState shared;
    editor::EditorState state;
    FakeHost host;
    FakeMail mail;
    QWidget page;
    editor::audio::PlaybackControls controls;
    QDateTime now{QDate(2026, 12, 14), QTime(1, 45, 39)};
    std::unique_ptr<editor::audio::AudioNotes> notes_;
};

} // namespace audio_test
