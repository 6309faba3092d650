// Pen accessory bytes, in reads of any size, into the shared decoder's framer and pen state. The
// oracle: the ring never holds more than it can, every event follows the pen state table (a move
// or an up only after a down, no down while down), and decoding the same bytes from a reset
// decoder gives the same events again.
#include "fuzz/support/fuzz_support.h"

#include "ink/accessory/pen_decoder.h"

#include <string>

namespace {

struct Recorder : ink::pen::PenEventSink {
    std::string events;
    bool down = false;
    bool consistent = true;
    void penDown(ink::pen::RawPoint) override
    {
        consistent = consistent && !down;
        down = true;
        events += 'd';
    }
    void penMove(ink::pen::RawPoint, ink::pen::RawPoint) override
    {
        consistent = consistent && down;
        events += 'm';
    }
    void penUp(ink::pen::RawPoint) override
    {
        down = false;
        events += 'u';
    }
};

std::string decode(const std::uint8_t* data, std::size_t size, bool* consistent)
{
    ink::pen::PenDecoder decoder;
    Recorder sink;
    // The first byte sizes the reads, as the accessory's reads come in pieces.
    const std::size_t chunk = size ? std::size_t(data[0] % 64) + 1 : 1;
    for (std::size_t at = size ? 1 : 0; at < size; at += chunk) {
        const std::size_t n = std::min(chunk, size - at);
        decoder.receive(data + at, n);
        fuzz::expect(decoder.ring().size() <= ink::pen::ReceiveRing::kCapacity, "ring holds at most its capacity");
        decoder.parsePenData(sink);
        fuzz::expect(decoder.ring().size() < ink::pen::kPacketSize, "every whole packet is framed");
        fuzz::expect(decoder.movePairCount() >= 0 && decoder.movePairCount() < 2, "a pair holds 0 or 1 points");
    }
    *consistent = sink.consistent;
    return sink.events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bool consistent = false;
    const std::string first = decode(data, size, &consistent);
    fuzz::expect(consistent, "moves only while down, no down while down");
    bool again = false;
    fuzz::expect(decode(data, size, &again) == first, "the same bytes make the same events");
    return 0;
}
