#pragma once
// The canvas's pixel geometry. The canvas keeps 2.14 pixels per point on a high-density screen
// (not 2: its backing store is 2.14 times the page size there), 1 elsewhere; its backing store and
// the page ink image it reads back are the frame times that scale, truncated to whole pixels.

namespace ink {

inline constexpr float kHighDensityCanvasScale = 2.14f;
inline constexpr double kPageWidthPoints = 768.0;
inline constexpr double kPageHeightPoints = 960.0;

// 2.14 when the screen has more than one device pixel per point, else 1.0.
float canvasScaleFor(double devicePixelRatio);

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Whole part of (frame x scale) in each direction; 0 for empty or non-finite frames.
PixelSize backingSizeFor(double frameWidth, double frameHeight, float scale);

} // namespace ink
