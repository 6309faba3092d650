#pragma once
// The canvas's link to the pen accessory: the accessory session and its streams, the bytes into
// the process's pen decoder (pen_decoder.h), and the pen events into strokes on the canvas or into
// calibration points.
//
// Session. Opened when the canvas is made (if a pen is connected then) and again on every
// "iPenConnected"; at most one, closed with the link. Nothing is ever sent to the pen: the output
// stream is opened and scheduled, and no byte is queued for it.
//
// Receiving. Each time the input stream has bytes, the link drains them into the decoder's ring
// in reads of at most 512 bytes (never more than the ring has room for; the rest is read on the
// next turn of the loop), then posts "EADSessionDataReceivedNotification", upon which it frames
// and decodes every complete packet at once.
//
// Pen events (only when the canvas is calibrated and the tool is the pen or the eraser):
// - down: starts a stroke at the mapped point; no finger stroke starts meanwhile;
// - move: the first point of each pair is drawn like a finger's move, but with no upper distance
//   limit and no palm test; moves of 3 points or less draw nothing. Moves draw only within a
//   stroke the pen began (a stroke ended by anything else, or never begun, draws nothing);
// - up: ends the stroke and schedules the canvas's undo snapshot. A pen stroke ends at its pen-up
//   whatever the tool has become meanwhile, and a pen-down never continues an earlier stroke.
// Points are mapped through iPenSystemUtils with the interface orientation and the page offsets
// of the shared state. A point that does not map to a finite position is dropped.
//
// Calibration. While the canvas is not calibrated and the calibration screen allows it
// ("allowCalibrate"/"disallowCalibrate"), each pen-down is recorded as the point of the crosshair
// shown (shared `orientation` and `spot`), and the next crosshair is asked for ("calibrateSpot2"
// .. "calibrateSpot4", or "calibrateSpot1" after advancing `orientation`). The sixteenth point runs
// calibrate(): the table is computed and stored, "calibrateFinished", "closeCalibrateModal" and
// "checkState" are posted and the canvas becomes calibrated. When the points cannot make a table
// (two sides of an axis coincide) or are not all of this walk, nothing is stored and the walk
// starts again from the first orientation ("calibrateSpot1" with `orientation` 0), so the screen
// asks the user to turn back. After each recorded tap no tap counts until the screen allows them
// again, with the next crosshair in place or after the turn (see CalibrationRecorder).
//
// Main thread only.

#include "ink/accessory/calibration_recorder.h"
#include "ink/accessory/pen_decoder.h"
#include "kit/accessory/accessory_manager.h"
#include "kit/foundation/notification_center.h"

#include <functional>
#include <memory>

struct SharedEditingState;

namespace ink {

class InkCanvas;

// What the link uses outside the canvas.
struct PenLinkEnvironment {
    SharedEditingState& shared; // spot, orientation, currentState, the page offsets
    kit::accessory::AccessoryManager& accessories;
    std::function<kit::ui::InterfaceOrientation()> interfaceOrientation;
    pen::PenDecoder& decoder;

    // The application's: the shared accessory manager, the key window's orientation and the
    // process's decoder.
    static PenLinkEnvironment forApplication(SharedEditingState& shared);
};

class PenAccessoryLink final : public kit::accessory::StreamDelegate, private pen::PenEventSink {
public:
    static constexpr const char* kProtocol = "com.cregleipen.myProtocol";
    static constexpr const char* kDataReceived = "EADSessionDataReceivedNotification";
    static constexpr int kReadChunk = 512;
    static constexpr float kMinimumMove = 3.0f; // points
    // The stroke's contact id on the canvas, unlike any mouse, touch or tablet contact.
    static constexpr std::int64_t kPenTouchId = -1000;

    // The accessory half of making a canvas: opens the session when a pen is connected, observes
    // "EADSessionDataReceivedNotification", "iPenConnected", "allowCalibrate" and
    // "disallowCalibrate", and has iPenSystemUtils load the table. canvas must outlive the link;
    // the destructor does not touch it.
    PenAccessoryLink(InkCanvas& canvas, PenLinkEnvironment environment);
    ~PenAccessoryLink() override;
    PenAccessoryLink(const PenAccessoryLink&) = delete;
    PenAccessoryLink& operator=(const PenAccessoryLink&) = delete;

    // ---- session ----
    // Opens a session to the first connected accessory that lists protocol (closing any previous
    // one); null when none does.
    kit::accessory::Session* openSessionForProtocol(const QString& protocol);
    void iPenConnected();
    kit::accessory::Session* session() const { return session_.get(); }

    // ---- receiving ----
    void streamHandleEvent(kit::accessory::Stream& stream, kit::accessory::StreamEvent event) override;
    void readData();
    void sessionDataReceived();
    void parsePenData();

    // ---- pen events ----
    void penDownEvent(pen::RawPoint raw);
    void penMoveEvent(pen::RawPoint first, pen::RawPoint second);
    void penUpEvent(pen::RawPoint raw);

    // ---- calibration ----
    void calibrate();
    void allowCalibrate() { recorder_.allowCalibrate(); }
    void disallowCalibrate() { recorder_.disallowCalibrate(); }
    const pen::CalibrationRecorder& recorder() const { return recorder_; }

private:
    void penDown(pen::RawPoint p) override { penDownEvent(p); }
    void penMove(pen::RawPoint first, pen::RawPoint second) override { penMoveEvent(first, second); }
    void penUp(pen::RawPoint p) override { penUpEvent(p); }

    void closeSession();
    bool drawingTool() const;
    // The canvas point of raw, view coordinates; none when it does not map to a finite point.
    std::optional<Vec2> screenPoint(pen::RawPoint raw) const;
    bool penStrokeActive() const;
    void recordCalibrationPoint(pen::RawPoint raw);
    // Nothing is stored; the screen asks the user to turn back to the first orientation.
    void restartCalibration();

    InkCanvas& canvas_;
    PenLinkEnvironment env_;
    std::unique_ptr<kit::accessory::Session> session_;
    pen::CalibrationRecorder recorder_;
    bool firstTouch_ = false;
    double lastEventTime_ = 0;
    kit::Observers observers_;
};

} // namespace ink
