#pragma once
// What the ink canvas reads of the shared editing state. The application delegate holds one of
// these and hands it to each canvas; the canvas only reads it (the page editor and the pen picker
// write it).

#include <QImage>

namespace ink {

struct InkState {
    // Tool mode of the page editor; 0 until the editor first sets it.
    enum Tool : int { None = 0, Text = 1, Draw = 2, Erase = 3 };

    int currentState = None;
    float colorHue = 0.0f;        // 0..1
    float colorBrightness = 0.0f; // HSL lightness, 0..1 (the picker offers 0..0.5)
    float colorAlpha = 1.0f;      // pen opacity, 0..1
    float penSize = 2.5f;         // points
    float eraserSize = 25.0f;     // points
    // The drawing the open page shows, as stored; drawn into the canvas by image-in.
    QImage drawImageNew;
};

} // namespace ink
