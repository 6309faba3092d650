#include "ink/accessory/pen_accessory_link.h"

#include "ink/accessory/ipen_system_utils.h"
#include "ink/draw_view/ink_canvas.h"
#include "ink/draw_view/stroke_sizing.h"
#include "kit/foundation/user_defaults.h"
#include "kit/ui/window.h"
#include "shell/app_delegate/shared_editing_state.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ink {

using kit::accessory::StreamEvent;

PenLinkEnvironment PenLinkEnvironment::forApplication(SharedEditingState& shared)
{
    return PenLinkEnvironment{shared, kit::accessory::AccessoryManager::shared(),
                              [] { return kit::ui::Device::orientation(); }, pen::sharedPenDecoder()};
}

PenAccessoryLink::PenAccessoryLink(InkCanvas& canvas, PenLinkEnvironment environment)
    : canvas_(canvas), env_(std::move(environment))
{
    openSessionForProtocol(QLatin1String(kProtocol));
    observers_.on(QLatin1String(kDataReceived), [this] { sessionDataReceived(); });
    observers_.on(QStringLiteral("iPenConnected"), [this] { iPenConnected(); });
    observers_.on(QStringLiteral("allowCalibrate"), [this] { allowCalibrate(); });
    observers_.on(QStringLiteral("disallowCalibrate"), [this] { disallowCalibrate(); });
    pen::iPenSystemUtils::initSystem();
}

PenAccessoryLink::~PenAccessoryLink() { closeSession(); }

// ---- session ------------------------------------------------------------------------------------

void PenAccessoryLink::closeSession()
{
    if (!session_)
        return;
    for (kit::accessory::Stream* s : {static_cast<kit::accessory::Stream*>(&session_->inputStream()),
                                      static_cast<kit::accessory::Stream*>(&session_->outputStream())}) {
        s->close();
        s->removeFromRunLoop();
        s->setDelegate(nullptr);
    }
    session_.reset();
}

kit::accessory::Session* PenAccessoryLink::openSessionForProtocol(const QString& protocol)
{
    closeSession();
    for (const kit::accessory::Accessory& accessory : env_.accessories.connectedAccessories()) {
        if (accessory.protocolStrings.contains(protocol)) {
            session_ = env_.accessories.openSession(accessory, protocol);
            break;
        }
    }
    if (session_) {
        for (kit::accessory::Stream* s : {static_cast<kit::accessory::Stream*>(&session_->inputStream()),
                                          static_cast<kit::accessory::Stream*>(&session_->outputStream())}) {
            s->setDelegate(this);
            s->scheduleInRunLoop();
            s->open();
        }
    }
    return session_.get();
}

void PenAccessoryLink::iPenConnected() { openSessionForProtocol(QLatin1String(kProtocol)); }

// ---- receiving ----------------------------------------------------------------------------------

void PenAccessoryLink::streamHandleEvent(kit::accessory::Stream& stream, StreamEvent event)
{
    // Room to write needs nothing: the pen is never sent anything. Errors and the end of the
    // stream are left to the disconnect notification.
    if (event == StreamEvent::HasBytesAvailable && session_ && &stream == &session_->inputStream())
        readData();
}

void PenAccessoryLink::readData()
{
    if (!session_)
        return;
    kit::accessory::InputStream& input = session_->inputStream();
    std::array<std::uint8_t, kReadChunk> buffer;
    // Never more than the ring holds: what is left is read on the next turn, after framing.
    for (int room = pen::ReceiveRing::kCapacity - env_.decoder.ring().size(); room > 0 && input.hasBytesAvailable();) {
        const qint64 n = input.read(buffer.data(), std::min(room, kReadChunk));
        if (n <= 0)
            break;
        env_.decoder.receive(buffer.data(), static_cast<std::size_t>(n));
        room -= static_cast<int>(n);
    }
    kit::postNotification(QLatin1String(kDataReceived));
}

void PenAccessoryLink::sessionDataReceived()
{
    // The pen's packets wait in the ring while the page shown has its ink on its way, and become
    // strokes over it once it is in. (The canvas goes before this link: it never runs this late.)
    canvas_.whenReadyForDrawing([this] { parsePenData(); });
}

void PenAccessoryLink::parsePenData() { env_.decoder.parsePenData(*this); }

// ---- pen events ---------------------------------------------------------------------------------

bool PenAccessoryLink::drawingTool() const
{
    const int state = env_.shared.currentState.value_or(0);
    return state == 2 || state == 3;
}

std::optional<Vec2> PenAccessoryLink::screenPoint(pen::RawPoint raw) const
{
    const Vec2 p = pen::iPenSystemUtils::shiftPointToScreen(raw, env_.interfaceOrientation(),
                                                            env_.shared.iPenHorizontalOffset, env_.shared.iPenVerticalOffset);
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
        return std::nullopt;
    return p;
}

bool PenAccessoryLink::penStrokeActive() const { return canvas_.strokeActive() && canvas_.touch() == kPenTouchId; }

void PenAccessoryLink::penDownEvent(pen::RawPoint raw)
{
    // A pen-down always begins anew: a stroke whose lift never arrived ends here, so the new one
    // does not continue from the old one's end.
    if (penStrokeActive())
        canvas_.touchesEnded({});
    if (canvas_.calibrated()) {
        if (!drawingTool())
            return;
        const std::optional<Vec2> p = screenPoint(raw);
        if (!p)
            return;
        // The canvas's own stroke start: the stroke-active flag keeps fingers out until the pen
        // lifts, and the location is the point with y flipped.
        InkTouch t;
        t.id = kPenTouchId;
        t.device = InkTouch::Device::Pen;
        t.x = p->x;
        t.y = p->y;
        t.timestamp = kit::clock().now();
        canvas_.touchesBegan({t});
        firstTouch_ = true;
        lastEventTime_ = t.timestamp;
    } else {
        recordCalibrationPoint(raw);
    }
}

void PenAccessoryLink::recordCalibrationPoint(pen::RawPoint raw)
{
    const int o = env_.shared.orientation;
    switch (recorder_.record(o, env_.shared.spot, raw)) {
    case pen::CalibrationRecorder::Next::Nothing:
        break;
    case pen::CalibrationRecorder::Next::Spot2:
        kit::postNotification(QStringLiteral("calibrateSpot2"));
        break;
    case pen::CalibrationRecorder::Next::Spot3:
        kit::postNotification(QStringLiteral("calibrateSpot3"));
        break;
    case pen::CalibrationRecorder::Next::Spot4:
        kit::postNotification(QStringLiteral("calibrateSpot4"));
        break;
    case pen::CalibrationRecorder::Next::NextOrientation:
        env_.shared.orientation = o + 1;
        kit::postNotification(QStringLiteral("calibrateSpot1"));
        break;
    case pen::CalibrationRecorder::Next::Complete:
        calibrate();
        break;
    case pen::CalibrationRecorder::Next::Incomplete:
        restartCalibration();
        break;
    }
}

void PenAccessoryLink::penMoveEvent(pen::RawPoint first, pen::RawPoint)
{
    if (!canvas_.calibrated() || !drawingTool() || !penStrokeActive())
        return;
    const std::optional<Vec2> p = screenPoint(first);
    if (!p)
        return;
    const Vec2 q{p->x, static_cast<float>(canvas_.frameHeight() - p->y)};
    const float lastDistance = distanceBetweenTwoPoints(q, canvas_.location());
    if (!(lastDistance > kMinimumMove))
        return;
    const double now = kit::clock().now();
    const double speed = segmentSpeed(lastDistance, now - lastEventTime_);
    lastEventTime_ = now;
    if (firstTouch_) {
        firstTouch_ = false;
        canvas_.setPreviousLocation(canvas_.location());
        canvas_.setLocation(q);
        canvas_.renderLineFromPoint(canvas_.previousLocation(), canvas_.location(), speed);
    } else {
        canvas_.setLocation(q);
        canvas_.renderCurvedLineFromPoint(canvas_.previousLocation2(), canvas_.previousLocation(), canvas_.location(), speed);
    }
    canvas_.setPreviousLocation2(canvas_.previousLocation());
    canvas_.setPreviousLocation(canvas_.location());
}

void PenAccessoryLink::penUpEvent(pen::RawPoint)
{
    // The pen's stroke ends whatever the tool is now (the user may have switched to text while
    // drawing): left active, it would refuse every undo snapshot and swallow finger strokes.
    if (penStrokeActive()) {
        canvas_.touchesEnded({}); // ends the stroke without a lift-off segment, and schedules the snapshot
        return;
    }
    if (drawingTool() && canvas_.calibrated())
        canvas_.scheduleUndoSnapshot();
}

// ---- calibration --------------------------------------------------------------------------------

void PenAccessoryLink::calibrate()
{
    const std::optional<pen::CalibrationTable> table = pen::computeCalibration(recorder_.points());
    recorder_.reset();
    if (!table) {
        restartCalibration();
        return;
    }
    pen::storeCalibration(kit::UserDefaults::standard(), *table);
    kit::postNotification(QStringLiteral("calibrateFinished"));
    kit::postNotification(QStringLiteral("closeCalibrateModal"));
    kit::postNotification(QStringLiteral("checkState"));
    canvas_.setCalibrated(true);
}

void PenAccessoryLink::restartCalibration()
{
    recorder_.reset();
    env_.shared.orientation = 0;
    kit::postNotification(QStringLiteral("calibrateSpot1"));
}

} // namespace ink
