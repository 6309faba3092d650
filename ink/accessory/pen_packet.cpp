/*
 * Classifies a six-byte packet by its lead and status bytes, and reads its coordinates as signed
 * 16-bit little-endian values.
 */
#include "ink/accessory/pen_packet.h"

namespace ink::pen {

PacketKind classifyPacket(const Packet& p)
{
    if (p[0] == kHoverLead && p[1] == kHoverStatus)
        return PacketKind::Hover;
    if (p[0] == kHoverLead && p[1] == kUpStatus)
        return (p[2] | p[3] | p[4] | p[5]) == 0 ? PacketKind::Up : PacketKind::Ignored;
    return (p[1] & 0x01) ? PacketKind::Touching : PacketKind::Ignored;
}

namespace {

float signed16(std::uint8_t low, std::uint8_t high)
{
    // Going through int16_t makes low 0xFF and high 0xFF give -1 rather than 65535.
    return static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8))));
}

} // namespace

RawPoint packetPoint(const Packet& p) { return {signed16(p[2], p[3]), signed16(p[4], p[5])}; }

} // namespace ink::pen
