#pragma once
// The canvas's answers to the pressure stylus (setting "JaJaStylus", on unless switched off; see
// stylusSettingOn): its pressure feeds the stroke sizes, its first button (or a tablet pen's eraser
// end) switches the editor to the eraser ("setStateEraseNoPopup") and its second (or the tip after
// the eraser) to the pen ("setStateDraw"). Every change report of a button posts, so pressing and
// releasing a button both select its tool. Errors and a lost or restored signal change nothing:
// the last pressure stays until the next report.
//
// Pressure may be reported from any thread: it is handed to the main thread without waiting, and
// the canvas's `lastPressure` is written there only (p when p is 0 or more, else -1 for none).

#include "kit/accessory/stylus_connection.h"

#include <QObject>
#include <QPointer>

namespace ink {

class InkCanvas;

class JaJaStylus : public QObject, public kit::accessory::StylusDelegate {
    Q_OBJECT
public:
    static constexpr const char* kSettingKey = "JaJaStylus";

    // The stylus for canvas, its connection made and started. canvas must outlive it.
    explicit JaJaStylus(InkCanvas& canvas, QObject* parent = nullptr);
    ~JaJaStylus() override;

    kit::accessory::StylusConnection& detector() { return detector_; }

    void stylusPressureChanged(float pressure) override;
    void stylusFirstButtonChanged() override;
    void stylusSecondButtonChanged() override;

    // The main-thread half of a pressure report.
    void pressureHandler(float pressure);

private:
    // Runs fn on the main thread: now when called there, else handed over without waiting.
    void onMainThread(std::function<void()> fn);

    InkCanvas& canvas_;
    kit::accessory::StylusConnection detector_;
};

} // namespace ink
