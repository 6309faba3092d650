#pragma once
// The activity overlay shown while work scheduled on the main loop runs: a spinning indicator and a
// label, either over the whole of a view (full screen) or in a small dark box in its middle
// (bezel). Either way the view below takes no clicks while it shows, and it follows the view's
// size. Long work that knows how far it has got shows a bar of the share done under the label, and
// work that can be stopped a "Cancel" button (the overlay stays until it is removed). An overlay
// with a Cancel lies in front for the keys too (kit/ui/key_scope.h): Escape cancels, as the button
// does, and no key reaches the screen it covers until it goes.
//
// An overlay belongs to the work that showed it, and that work alone removes it: several pieces of
// work may be under way at once (an import, a print, a recording being saved), each with its own
// overlay and Cancel. The simplest way is an OwnedActivityOverlay member of the work's object:
//
//     kit::ui::OwnedActivityOverlay overlay_;
//     overlay_.show(view(), kit::localized("Exporting"));      // over view, until...
//     overlay_->setProgress(done, total);
//     overlay_->setCancelHandler([this] { job_->cancel(); });
//     overlay_.remove(true);                                   // ...the work ends (or the object goes)
//
// Work that is finished by someone else on its behalf (the library's "Autosyncing" overlay, which
// the Dropbox sync run counts its pages on and takes away) gives its overlay a work name;
// overlaysOf() and removeOverlaysOf() then reach exactly the overlays of that name.

#include "kit/foundation/clock.h"
#include "kit/ui/view.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace kit::ui {

class Button;
class KeyScope;
class Label;

class ActivityOverlay : public View {
    Q_OBJECT
public:
    enum class Kind { FullScreen, Bezel };

    // Shows an overlay with text over host (the key window's screen when null) for the work named
    // work (none when empty); returns it.
    static ActivityOverlay* show(QWidget* host, const QString& text, Kind kind = Kind::Bezel,
                                 const QString& work = {});
    // The overlays shown now for work, oldest first.
    static std::vector<ActivityOverlay*> overlaysOf(const QString& work);
    // Removes the overlays shown for work, and no other.
    static void removeOverlaysOf(const QString& work, bool animated);
    // Every overlay shown now, oldest first.
    static std::vector<ActivityOverlay*> visibleOverlays();
    // Puts the overlays shown over host back on top of what has been laid on host since they came
    // (a sheet, a popover), the oldest lowest: work under way and its Cancel stay in front of any
    // screen that comes up while it runs. Alerts shown over host stay above them.
    static void raiseOverlaysOver(QWidget* host);
    // Removes every overlay shown, fading out over 0.3 s when animated. Only for tearing everything
    // down (a test's end): work removes its own overlays, never another's.
    static void removeAll(bool animated);

    ~ActivityOverlay() override;

    QString text() const;
    Kind kind() const { return kind_; }
    const QString& work() const { return work_; }
    // Removes this overlay, fading out over 0.3 s when animated.
    void remove(bool animated);

    // Shows a bar at done of total (kept within 0..total; a total of 0 or below hides the bar).
    void setProgress(int done, int total);
    // The share the bar shows, 0 to 1; negative while no bar shows.
    double progress() const;
    // Shows "Cancel", which runs cancel once and then goes (Escape presses it); an empty function
    // takes it away.
    void setCancelHandler(std::function<void()> cancel);
    // The "Cancel" button, null while none shows.
    Button* cancelButton() const { return cancel_; }

signals:
    void progressChanged(int done, int total);

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActivityOverlay(QWidget* host, const QString& text, Kind kind, QString work);
    QRectF boxRect() const;
    void cancelWork();
    void takeKeys();
    void releaseKeys();

    Kind kind_;
    QString work_;
    Label* label_ = nullptr;
    Button* cancel_ = nullptr;
    std::function<void()> onCancel_;
    // The keys, while a Cancel (or a Cancel pressed) shows, until the overlay goes.
    QPointer<KeyScope> keys_;
    int done_ = 0;
    int total_ = 0;
    int spoke_ = 0;
    bool removing_ = false;
    kit::Timers timers_;
};

// The overlay of one piece of work: shown through it, removed through it or when it goes (as the
// member of the work's object, so no overlay outlives its work), and reached by no one else.
class OwnedActivityOverlay {
public:
    OwnedActivityOverlay() = default;
    ~OwnedActivityOverlay() { remove(false); }
    OwnedActivityOverlay(const OwnedActivityOverlay&) = delete;
    OwnedActivityOverlay& operator=(const OwnedActivityOverlay&) = delete;

    // Shows a new overlay (the one shown through this before goes) and returns it.
    ActivityOverlay* show(QWidget* host, const QString& text, ActivityOverlay::Kind kind = ActivityOverlay::Kind::Bezel,
                          const QString& work = {});
    // Removes the overlay shown through this, if it is still up.
    void remove(bool animated);

    ActivityOverlay* get() const { return overlay_; }
    ActivityOverlay* operator->() const { return overlay_; }
    explicit operator bool() const { return !overlay_.isNull(); }

private:
    QPointer<ActivityOverlay> overlay_;
};

} // namespace kit::ui
