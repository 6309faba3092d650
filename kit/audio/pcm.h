#pragma once
// Uncompressed sound as the kit passes it around: interleaved frames (one sample per channel each)
// of one sample type. The recorder and the player work in 16-bit integers; devices may take other
// types and rates, which PcmConverter bridges.

#include <cstdint>

namespace kit::audio {

enum class SampleType { UInt8, Int16, Int32, Float };

struct PcmFormat {
    SampleType type = SampleType::Int16;
    int sampleRate = 0;
    int channels = 0;

    bool isValid() const { return sampleRate > 0 && channels > 0; }
    int bytesPerSample() const
    {
        switch (type) {
        case SampleType::UInt8: return 1;
        case SampleType::Int16: return 2;
        case SampleType::Int32:
        case SampleType::Float: return 4;
        }
        return 0;
    }
    int bytesPerFrame() const { return bytesPerSample() * channels; }

    friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

} // namespace kit::audio
