#pragma once
// The pen accessory's packets ("com.cregleipen.myProtocol"): six bytes each, all unsigned unless
// stated.
//
//   byte 0    lead: 100000xx (0x80..0x83); 0x80 marks the hover and up packets
//   byte 1    status: 1000xxxx (0x80..0x8F). With lead 0x80: 0x88 hover, 0x80 up (only when
//             bytes 2..5 are all 0). Otherwise bit 0 set means the pen touches (down or move)
//   bytes 2-3 x, signed 16-bit little-endian, in pen units
//   bytes 4-5 y, likewise
//
// A packet starts with a lead byte followed by a status byte; anything else is noise.

#include <array>
#include <cstdint>

namespace ink::pen {

inline constexpr int kPacketSize = 6;
inline constexpr std::uint8_t kHoverLead = 0x80;
inline constexpr std::uint8_t kHoverStatus = 0x88;
inline constexpr std::uint8_t kUpStatus = 0x80;

using Packet = std::array<std::uint8_t, kPacketSize>;

// A point in the pen's own units, as the accessory reports it.
struct RawPoint {
    float x = 0;
    float y = 0;
    bool operator==(const RawPoint&) const = default;
};

inline bool isLeadByte(std::uint8_t b) { return (b & 0xFC) == 0x80; }
inline bool isStatusByte(std::uint8_t b) { return (b & 0xF0) == 0x80; }
inline bool isPacketStart(std::uint8_t b0, std::uint8_t b1) { return isLeadByte(b0) && isStatusByte(b1); }

enum class PacketKind {
    Hover,    // lead 0x80, status 0x88
    Up,       // lead 0x80, status 0x80, no coordinates
    Touching, // status bit 0 set
    Ignored,  // anything else (an up packet with coordinates, a status without bit 0)
};

PacketKind classifyPacket(const Packet& p);

// x from bytes 2-3 and y from bytes 4-5, each a signed 16-bit little-endian integer.
RawPoint packetPoint(const Packet& p);

} // namespace ink::pen
