#pragma once
// The two byte streams of an accessory session, in the manner of run-loop streams: a stream is
// opened, scheduled on the main loop and given a delegate, which is then told of events as they
// happen (bytes to read, room to write, the end, an error). Reading and writing never block.
//
// Both streams of a session share one channel to the device (channel.h). The input stream does not
// watch the device itself: the connection that owns the channel tells it when the device has
// something to say (deliverReadable), so one descriptor has one watcher whatever streams exist.
//
// Threading: main thread only.

#include "kit/accessory/channel.h"
#include "kit/foundation/clock.h"

#include <QtGlobal>

#include <memory>

namespace kit::accessory {

enum class StreamEvent { OpenCompleted, HasBytesAvailable, HasSpaceAvailable, ErrorOccurred, EndEncountered };
enum class StreamStatus { NotOpen, Open, AtEnd, Closed, Error };

class Stream;

class StreamDelegate {
public:
    virtual ~StreamDelegate() = default;
    virtual void streamHandleEvent(Stream& stream, StreamEvent event) = 0;
};

class Stream {
public:
    explicit Stream(std::shared_ptr<Channel> channel);
    virtual ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // ---- delegate and run loop ----
    // Events reach the delegate only while the stream is open and scheduled. Not owned.
    void setDelegate(StreamDelegate* delegate) { delegate_ = delegate; }
    StreamDelegate* delegate() const { return delegate_; }
    void scheduleInRunLoop();
    void removeFromRunLoop();
    bool isScheduled() const { return scheduled_; }

    // ---- open and close ----
    // Opening a stream whose device has gone leaves it at its end. OpenCompleted follows on the
    // next turn of the loop when scheduled.
    void open();
    // No event reaches the delegate after this.
    void close();
    StreamStatus streamStatus() const { return status_; }

protected:
    // Delivers event to the delegate now, when open and scheduled.
    void deliver(StreamEvent event);
    // Runs fn on the next turn of the loop, unless the stream goes away first.
    void later(std::function<void()> fn) { timers_.after(0, std::move(fn)); }
    virtual void opened() {}

    std::shared_ptr<Channel> channel_;
    StreamStatus status_ = StreamStatus::NotOpen;

private:
    StreamDelegate* delegate_ = nullptr;
    bool scheduled_ = false;
    kit::Timers timers_;
};

class InputStream final : public Stream {
public:
    using Stream::Stream;

    // Whether a read would answer bytes now.
    bool hasBytesAvailable() const;
    // Reads up to maxLength bytes into buffer without waiting. Answers how many were read, 0 at the
    // end of the stream (the device went away), -1 when nothing could be read.
    qint64 read(quint8* buffer, qint64 maxLength);

    // ---- for the connection that watches the device ----
    // The device has bytes for us, or has gone: tells the delegate HasBytesAvailable, or
    // EndEncountered once when the device is gone and nothing is left to read.
    void deliverReadable();

private:
    void markAtEnd();
};

class OutputStream final : public Stream {
public:
    using Stream::Stream;

    bool hasSpaceAvailable() const;
    // Writes up to length bytes without waiting; answers how many, or -1 on failure.
    qint64 write(const quint8* bytes, qint64 length);

private:
    // HasSpaceAvailable once after opening: a writer is told there is room, and told again only
    // after a write (writing never waits, so the device's readiness is not watched).
    void opened() override;
};

} // namespace kit::accessory
