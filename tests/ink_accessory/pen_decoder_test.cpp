// The pen packets: decoding, the pen's up/down state, framing and the receive ring.
#include "ink/accessory/pen_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ink::pen;

namespace {

// Notes the events as text: "down 16,32", "move 16,32", "up 0,0".
class Events : public PenEventSink {
public:
    void penDown(RawPoint p) override { add("down", p); }
    void penMove(RawPoint first, RawPoint) override { add("move", first); }
    void penUp(RawPoint p) override { add("up", p); }
    std::vector<std::string> list;

private:
    void add(const char* what, RawPoint p)
    {
        list.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

void feed(PenDecoder& d, Events& e, std::initializer_list<std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> v(bytes);
    d.receive(v.data(), v.size());
    d.parsePenData(e);
}

const std::initializer_list<std::uint8_t> kTouch16x32{0x80, 0x81, 0x10, 0x00, 0x20, 0x00};
const std::initializer_list<std::uint8_t> kUp{0x80, 0x80, 0x00, 0x00, 0x00, 0x00};
const std::initializer_list<std::uint8_t> kHover{0x80, 0x88, 0x05, 0x00, 0x06, 0x00};

} // namespace

TEST(PenPacket, KindsAndPoints)
{
    struct Case {
        Packet bytes;
        PacketKind kind;
        RawPoint point;
    };
    const Case cases[] = {
        {{0x80, 0x81, 0x10, 0x00, 0x20, 0x00}, PacketKind::Touching, {16, 32}},
        {{0x83, 0x8F, 0xFF, 0xFF, 0x00, 0x80}, PacketKind::Touching, {-1, -32768}},
        {{0x81, 0x80, 0x00, 0x00, 0x00, 0x00}, PacketKind::Ignored, {0, 0}},  // not lead 0x80, no bit 0
        {{0x80, 0x80, 0x00, 0x00, 0x00, 0x00}, PacketKind::Up, {0, 0}},
        {{0x80, 0x80, 0x01, 0x00, 0x00, 0x00}, PacketKind::Ignored, {1, 0}},  // an up with coordinates
        {{0x80, 0x88, 0x34, 0x12, 0xFE, 0x7F}, PacketKind::Hover, {0x1234, 0x7FFE}},
        {{0x80, 0x8A, 0x00, 0x00, 0x00, 0x00}, PacketKind::Ignored, {0, 0}},
        {{0x82, 0x89, 0x00, 0x01, 0x01, 0x00}, PacketKind::Touching, {256, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyPacket(c.bytes), c.kind) << int(c.bytes[0]) << " " << int(c.bytes[1]);
        EXPECT_EQ(packetPoint(c.bytes), c.point);
    }
    EXPECT_TRUE(isPacketStart(0x83, 0x8F));
    EXPECT_FALSE(isPacketStart(0x84, 0x80));
    EXPECT_FALSE(isPacketStart(0x80, 0x90));
}

TEST(PenDecoder, TouchingPacketsAreADownThenMovesInPairs)
{
    PenDecoder d;
    Events e;
    feed(d, e, kTouch16x32); // pen-down
    feed(d, e, kTouch16x32); // first half of a pair
    EXPECT_EQ(d.movePairCount(), 1);
    feed(d, e, kTouch16x32); // the pair is full: a move to its first point
    EXPECT_EQ(e.list, (std::vector<std::string>{"down 16,32", "move 16,32"}));
    EXPECT_FALSE(d.penWasUp());

    feed(d, e, {0x80, 0x81, 0x01, 0x00, 0x01, 0x00});
    feed(d, e, kUp); // up: the half pair is left behind
    feed(d, e, kTouch16x32);
    EXPECT_EQ(e.list.back(), "down 16,32");
    EXPECT_EQ(d.movePairCount(), 0);
}

TEST(PenDecoder, UpHoverAndIgnoredPackets)
{
    PenDecoder d;
    Events e;
    feed(d, e, kUp); // up while up: told again (the canvas may schedule its snapshot once more)
    feed(d, e, {0x80, 0x80, 0x01, 0x00, 0x00, 0x00}); // ignored
    feed(d, e, kTouch16x32);
    feed(d, e, kHover); // after contact: ends the stroke
    feed(d, e, kHover); // nothing more
    feed(d, e, {0x81, 0x82, 0x00, 0x00, 0x00, 0x00}); // status without bit 0: ignored
    EXPECT_EQ(e.list, (std::vector<std::string>{"up 0,0", "down 16,32", "up 5,6"}));
    EXPECT_TRUE(d.penWasUp());
    EXPECT_FALSE(d.penContact());

    feed(d, e, kTouch16x32); // a hover set the pen up: the next touch is a down
    EXPECT_EQ(e.list.back(), "down 16,32");
}

TEST(PenDecoder, FramingSkipsNoiseAndWaitsForWholePackets)
{
    PenDecoder d;
    Events e;
    feed(d, e, {0x00, 0x80, 0x93, 0x80}); // stray byte, a lead with a bad status, then a real start
    feed(d, e, {0x81, 0x10, 0x00, 0x20});
    EXPECT_TRUE(e.list.empty()); // the packet is not whole yet
    feed(d, e, {0x00});
    EXPECT_EQ(e.list, std::vector<std::string>{"down 16,32"});
    EXPECT_EQ(d.ring().size(), 0);

    // A torn packet (its tail lost) takes the head of the next one with it, as nothing tells them
    // apart; the rest of that one is dropped as noise and the packet after decodes.
    feed(d, e, {0x80, 0x81, 0x10});
    feed(d, e, kUp);
    EXPECT_EQ(e.list.back(), "down 16,32");
    EXPECT_EQ(d.movePairCount(), 1);
    feed(d, e, kUp);
    EXPECT_EQ(e.list.back(), "up 0,0");
}

TEST(PenDecoder, AFullRingKeepsTheNewestBytesAndStaysInFrame)
{
    // 400 packets arrive before the framer runs: the ring keeps the newest 1023 bytes, the oldest
    // of which is a torn packet; framing finds the next start and decodes the rest unharmed.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 400; ++i) {
        const int x = i % 100, y = i;
        bytes.insert(bytes.end(), {0x81, 0x81, std::uint8_t(x), 0, std::uint8_t(y & 0xFF), std::uint8_t(y >> 8)});
    }
    PenDecoder d;
    Events e;
    d.receive(bytes.data(), bytes.size());
    EXPECT_EQ(d.ring().size(), ReceiveRing::kCapacity);
    d.parsePenData(e);

    const int whole = ReceiveRing::kCapacity / kPacketSize; // 170 whole packets, 3 bytes of a torn one
    ASSERT_FALSE(e.list.empty());
    EXPECT_EQ(e.list.front(), "down " + std::to_string((400 - whole) % 100) + "," + std::to_string(400 - whole));
    EXPECT_EQ(static_cast<int>(e.list.size()), 1 + (whole - 1) / 2);
    EXPECT_EQ(e.list.back(), "move 97,397");
    EXPECT_EQ(d.ring().size(), 0);
}
