#pragma once
// The activity overlay shown while work scheduled on the main loop runs: a spinning indicator and a
// label, either over the whole of a view (full screen) or in a small dark box in its middle
// (bezel). Either way the view below takes no clicks while it shows. The overlay removes itself
// when told to; screens tie that to the "removeActivity" notification or to a delay.
// Long work that knows how far it has got shows a bar of the share done under the label, and work
// that can be stopped a "Cancel" button (the overlay stays until it is removed).

#include "kit/foundation/clock.h"
#include "kit/ui/view.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace kit::ui {

class Button;
class Label;

class ActivityOverlay : public View {
    Q_OBJECT
public:
    enum class Kind { FullScreen, Bezel };

    // Shows an overlay with text over host (the key window's screen when null); returns it.
    static ActivityOverlay* show(QWidget* host, const QString& text, Kind kind = Kind::Bezel);
    // Removes every overlay shown, fading out over 0.3 s when animated.
    static void removeAll(bool animated);
    // The overlays shown now, oldest first.
    static std::vector<ActivityOverlay*> visibleOverlays();

    ~ActivityOverlay() override;

    QString text() const;
    Kind kind() const { return kind_; }
    void remove(bool animated);

    // Shows a bar at done of total (kept within 0..total; a total of 0 or below hides the bar).
    void setProgress(int done, int total);
    // The share the bar shows, 0 to 1; negative while no bar shows.
    double progress() const;
    // Shows "Cancel", which runs cancel once and then goes; an empty function takes it away.
    void setCancelHandler(std::function<void()> cancel);
    // The "Cancel" button, null while none shows.
    Button* cancelButton() const { return cancel_; }

signals:
    void progressChanged(int done, int total);

protected:
    void layoutSubviews() override;
    void paintEvent(QPaintEvent* event) override;

private:
    ActivityOverlay(QWidget* host, const QString& text, Kind kind);
    QRectF boxRect() const;

    Kind kind_;
    Label* label_ = nullptr;
    Button* cancel_ = nullptr;
    std::function<void()> onCancel_;
    int done_ = 0;
    int total_ = 0;
    int spoke_ = 0;
    bool removing_ = false;
    kit::Timers timers_;
};

} // namespace kit::ui
