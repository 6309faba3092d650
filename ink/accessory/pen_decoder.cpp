/*
 * Turns the pen's byte stream into pen events. Bytes go into a fixed ring that drops its oldest
 * byte when full, and framing copies whole packets out. Each packet's kind then drives a small
 * contact state that sends down, paired moves and up to a sink.
 */
#include "ink/accessory/pen_decoder.h"

namespace ink::pen {

void ReceiveRing::push(std::uint8_t b)
{
    if (size() == kCapacity)
        drop(1);
    bytes_[head_] = b;
    head_ = (head_ + 1) & kMask;
}

void ReceiveRing::append(const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        push(bytes[i]);
}

void PenDecoder::parsePenData(PenEventSink& sink)
{
    while (ring_.size() >= kPacketSize) {
        // Resynchronises byte by byte: a position that does not start a packet is discarded.
        if (!isPacketStart(ring_.at(0), ring_.at(1))) {
            ring_.drop(1);
            continue;
        }
        for (int i = 0; i < kPacketSize; ++i)
            packet_[static_cast<std::size_t>(i)] = ring_.at(i);
        ring_.drop(kPacketSize);
        parsePacket(packet_, sink);
    }
}

void PenDecoder::parsePacket(const Packet& packet, PenEventSink& sink)
{
    const RawPoint p = packetPoint(packet);
    switch (classifyPacket(packet)) {
    case PacketKind::Hover:
        // Hover ends a contact only once, so a run of hover packets sends a single up.
        if (penContact_) {
            sink.penUp(p);
            penWasUp_ = true;
            penContact_ = false;
        }
        break;
    case PacketKind::Up:
        sink.penUp(p);
        penWasUp_ = true;
        break;
    case PacketKind::Touching:
        penContact_ = true;
        if (penWasUp_) {
            penWasUp_ = false;
            pairCount_ = 0;
            sink.penDown(p);
        } else {
            // Moves come in pairs; an odd last point waits for the next one and is discarded by
            // the next down.
            pair_[static_cast<std::size_t>(pairCount_++)] = p;
            if (pairCount_ == 2) {
                pairCount_ = 0;
                sink.penMove(pair_[0], pair_[1]);
            }
        }
        break;
    case PacketKind::Ignored:
        break;
    }
}

PenDecoder& sharedPenDecoder()
{
    static PenDecoder decoder;
    return decoder;
}

} // namespace ink::pen
