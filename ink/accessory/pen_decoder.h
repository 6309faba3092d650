#pragma once
// From the pen accessory's bytes to pen events: the receive ring, the framer that finds packets in
// it, and the pen's up/down state that turns packets into down, move and up events.
//
// Framing. While the ring holds six bytes or more: when the first two make a packet start, the six
// bytes are one packet; otherwise the first byte is dropped and the framer looks again. Noise and
// torn packets are thus skipped byte by byte until a packet start comes.
//
// Pen state. A touching packet after an up (or at the very start) is a pen-down; the touching
// packets after it are taken in pairs, and each full pair is one move (only its first point is
// drawn: the pen reports twice as often as a stroke needs). An up packet ends the stroke. A hover
// after contact ends it too, even when no up packet came; later hovers do nothing.
//
//   state  packet                      event                       next
//   up     touching                    down                        down (pair empty)
//   up     up                          up                          up
//   any    hover, contact since hover  up                          up, no contact
//   down   touching, first of a pair   (kept)                      down
//   down   touching, second of a pair  move                        down (pair empty)
//   down   up                          up                          up
//   any    anything else               (ignored)                   unchanged
//
// The application keeps one decoder for the whole process (sharedPenDecoder()), so a stroke's
// state survives from one canvas to the next, as the ring does. No allocation per byte or packet.

#include "ink/accessory/pen_packet.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace ink::pen {

// Received bytes not yet framed: 1024 bytes with a write index (head) and a read index (tail),
// both masked with 1023, so it holds at most 1023 bytes. A byte that arrives with the ring full
// drops the oldest unframed byte: only a main loop stalled for seconds lets that happen, and the
// newest positions are the ones worth drawing. The framer resynchronises afterwards.
class ReceiveRing {
public:
    static constexpr int kSize = 1024;
    static constexpr int kMask = kSize - 1;
    static constexpr int kCapacity = kSize - 1;

    void append(const std::uint8_t* bytes, std::size_t count);
    void push(std::uint8_t b);
    // (head - tail) & 1023.
    int size() const { return (head_ - tail_) & kMask; }
    // The byte offset places after the tail; offset < size().
    std::uint8_t at(int offset) const { return bytes_[(tail_ + offset) & kMask]; }
    void drop(int count) { tail_ = (tail_ + count) & kMask; }
    void clear() { head_ = tail_ = 0; }

private:
    std::array<std::uint8_t, kSize> bytes_{};
    int head_ = 0;
    int tail_ = 0;
};

// Told of each pen event the packets make.
class PenEventSink {
public:
    virtual ~PenEventSink() = default;
    virtual void penDown(RawPoint p) = 0;
    // A full pair of touching packets; only the first point is drawn.
    virtual void penMove(RawPoint first, RawPoint second) = 0;
    virtual void penUp(RawPoint p) = 0;
};

class PenDecoder {
public:
    // Appends bytes to the ring (the accessory's reads land here).
    void receive(const std::uint8_t* bytes, std::size_t count) { ring_.append(bytes, count); }
    // Frames every complete packet in the ring and decodes it, telling sink of the events.
    void parsePenData(PenEventSink& sink);
    // Decodes one packet.
    void parsePacket(const Packet& packet, PenEventSink& sink);

    // ---- state ----
    bool penWasUp() const { return penWasUp_; }
    bool penContact() const { return penContact_; }
    int movePairCount() const { return pairCount_; }
    const ReceiveRing& ring() const { return ring_; }
    // Back to the start: pen up, contact set, nothing held.
    void reset() { *this = PenDecoder(); }

private:
    ReceiveRing ring_;
    Packet packet_{}; // one buffer, reused for every packet
    bool penWasUp_ = true;
    bool penContact_ = true;
    std::array<RawPoint, 2> pair_{};
    int pairCount_ = 0;
};

// The process's decoder.
PenDecoder& sharedPenDecoder();

} // namespace ink::pen
