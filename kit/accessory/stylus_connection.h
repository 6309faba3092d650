#pragma once
// The pressure stylus's connection: once started, it tells its delegate the stylus's pressure and
// each change of its two buttons. On the desktop the stylus is a tablet pen, whose pressure and
// barrel buttons arrive as tablet events at whatever widget lies under it, so the connection
// watches every tablet event of the application:
//
// - pressure: reported whenever it differs from the last report (0 while the pen hovers);
// - first button: the pen's lower barrel button (Qt::MiddleButton), second button: the upper one
//   (Qt::RightButton); every press and every release is one change report. Those events are
//   taken by the connection, so that a barrel button never acts as a click on the widget below;
// - the pen's eraser end coming into use is a first-button change (the tools switch to the eraser
//   before its press reaches the widget), and the tip coming back after it a second-button change;
// - the pen leaving the tablet's proximity is a lost signal, coming back a restored one.
//
// Threading: reports come on the main thread; a delegate must still accept pressure from any
// thread, as other stylus connections report it from their own.

#include <QObject>
#include <QString>

namespace kit::accessory {

class StylusDelegate {
public:
    virtual ~StylusDelegate() = default;
    virtual void stylusPressureChanged(float pressure) = 0;
    virtual void stylusFirstButtonChanged() = 0;
    virtual void stylusSecondButtonChanged() = 0;
    virtual void stylusError(const QString& message) { (void)message; }
    virtual void stylusSignalLost() {}
    virtual void stylusSignalRestored() {}
};

class StylusConnection : public QObject {
    Q_OBJECT
public:
    // The delegate is not owned and must outlive the connection (or clear it first).
    explicit StylusConnection(StylusDelegate* delegate, QObject* parent = nullptr);
    ~StylusConnection() override;

    void setDelegate(StylusDelegate* delegate) { delegate_ = delegate; }
    // Starts watching the application's tablet events (there must be an application).
    void start();
    void stop();
    bool isStarted() const { return started_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Reports a switch between the pen's eraser end and its tip.
    void noticeEnd(const QEvent* event);

    StylusDelegate* delegate_;
    bool eraserEnd_ = false; // the eraser end was the last one in use
    bool started_ = false;
    float lastPressure_ = -1.0f;
};

} // namespace kit::accessory
