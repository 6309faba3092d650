/*
 * Streams over a shared channel. open moves a stream to Open and puts OpenCompleted off to the
 * next loop turn. deliver passes an event on only when the status, the scheduling and the delegate
 * allow it. The input stream turns the connection's readable notices into HasBytesAvailable or one
 * EndEncountered, and the output stream tells of room after opening and after each write that
 * moved bytes.
 */
#include "kit/accessory/stream.h"

namespace kit::accessory {

Stream::Stream(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}

Stream::~Stream() = default;

void Stream::scheduleInRunLoop() { scheduled_ = true; }

void Stream::removeFromRunLoop() { scheduled_ = false; }

void Stream::open()
{
    if (status_ != StreamStatus::NotOpen)
        return;
    // With no channel, or with a device already gone, the stream goes straight to AtEnd without
    // any event.
    if (!channel_ || channel_->isGone()) {
        status_ = StreamStatus::AtEnd;
        return;
    }
    status_ = StreamStatus::Open;
    // Put off so the caller can still set a delegate and schedule after open returns; close
    // cancels this timer.
    later([this] {
        deliver(StreamEvent::OpenCompleted);
        opened();
    });
}

void Stream::close()
{
    status_ = StreamStatus::Closed;
    timers_.cancelAll();
}

void Stream::deliver(StreamEvent event)
{
    // AtEnd still lets EndEncountered through, because markAtEnd changes the status before it
    // delivers; every other event needs Open.
    const bool live = status_ == StreamStatus::Open || (status_ == StreamStatus::AtEnd && event == StreamEvent::EndEncountered);
    if (live && scheduled_ && delegate_)
        delegate_->streamHandleEvent(*this, event);
}

// ---- input ----

bool InputStream::hasBytesAvailable() const
{
    return status_ == StreamStatus::Open && channel_->bytesWaiting() > 0;
}

qint64 InputStream::read(quint8* buffer, qint64 maxLength)
{
    if (status_ == StreamStatus::AtEnd)
        return 0;
    if (status_ != StreamStatus::Open || !buffer)
        return -1;
    const qint64 n = channel_->read(buffer, maxLength);
    // A count of 0 from the channel is the end: the stream turns AtEnd once, and later reads
    // answer 0 without touching the channel.
    if (n == 0)
        markAtEnd();
    return n;
}

void InputStream::deliverReadable()
{
    if (status_ != StreamStatus::Open)
        return;
    // Waiting bytes win over a hang-up, so data left by a departed device is read out before the
    // end is reported.
    if (channel_->bytesWaiting() > 0)
        deliver(StreamEvent::HasBytesAvailable);
    else if (channel_->hasHungUp())
        markAtEnd();
}

void InputStream::markAtEnd()
{
    if (status_ != StreamStatus::Open)
        return;
    status_ = StreamStatus::AtEnd;
    deliver(StreamEvent::EndEncountered);
}

// ---- output ----

bool OutputStream::hasSpaceAvailable() const
{
    return status_ == StreamStatus::Open && !channel_->isGone();
}

qint64 OutputStream::write(const quint8* bytes, qint64 length)
{
    if (status_ != StreamStatus::Open || !bytes)
        return -1;
    const qint64 n = channel_->write(bytes, length);
    if (n > 0)
        later([this] { deliver(StreamEvent::HasSpaceAvailable); });
    return n;
}

void OutputStream::opened() { deliver(StreamEvent::HasSpaceAvailable); }

} // namespace kit::accessory
