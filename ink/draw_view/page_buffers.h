#pragma once
// Memory for the canvas's read-backs: page ink images of 13.5 MB at scale 2.14, one for every
// page save and every undo snapshot, and let go as often (a save once its picture is written, the
// undo list whenever a page is shown). Memory that is new to the process costs far more to touch
// the first time than to copy into, so the memory of the last page images that went away is kept
// for the next ones of the same size instead of going back to the system.
//
// The images are ordinary QImages: implicitly shared, safe to let go of on any thread; their
// memory is reused only once no image refers to it any more.

#include <QImage>

namespace ink {

// An image of width x height pixels, RGBA premultiplied, 4 x width bytes per row, contents
// undefined; null when the memory cannot be had.
QImage pageImage(int width, int height);

// How many let-go images' memory is kept at most (the rest goes back to the system).
inline constexpr int kKeptPageBuffers = 2;

} // namespace ink
