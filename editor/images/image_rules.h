#pragma once
// The rules of placed photos as plain geometry: where a new photo lands and how big it is, how a
// finger moves a photo on the page, how the four corner handles of the photo being placed move and
// reshape it, and the curled shadow that hangs below a placed photo. Everything is in page points
// (the page is 768 x 960, origin at its top left); the widgets only call these functions.
//
// Handles are 44 x 44 and stand centred on their corners, so a handle's origin lies 22 points up
// and left of its corner. The framing rules work on handle origins.

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace editor {

inline constexpr double kHandleSize = 44;
inline constexpr double kHandleHalf = kHandleSize / 2;

// `updatingImage` values: what was last touched while a photo is being placed.
enum UpdatingImage : int {
    kUpdatingPhoto = 1,
    kUpdatingTopLeft = 2,
    kUpdatingTopRight = 3,
    kUpdatingBottomLeft = 4,
    kUpdatingBottomRight = 5,
};

// ---- a new photo ----

// Where a picture of this size is placed first: at (128, 200), no wider than 512 and then no
// taller than 384, its ratio of width to height kept. A picture within both limits keeps its size.
QRectF fittedPhotoFrame(const QSizeF& pictureSize);

// The pixel size a placed photo's picture is stored at: its frame's size rounded up to whole
// pixels (float noise below a millionth of a point is not rounded up).
QSize storedPictureSize(const QSizeF& frameSize);

// ---- a placed photo ----

// The curled shadow below a photo of this size, in the photo's own points: as wide as the photo,
// hanging just below its bottom edge, 24 points tall for a photo 629 points wide and never less
// than 8.
QRectF curledShadowFrame(const QSizeF& photoSize);

// The photo's frame after a finger step: touch is the finger's point in the photo now, start where
// the touch began in the photo. Each axis moves on its own, first y then x, and only while the
// photo stays more than 10 points inside the page (10 < y < 950 - height, 10 < x < 758 - width);
// an axis whose new value falls outside its window stays.
QRectF draggedPhotoFrame(const QRectF& frame, const QPointF& touch, const QPointF& start);

// ---- the corner handles ----

// The line through the top-left and bottom-right handle origins: y = intercept + slope * x.
struct Diagonal {
    double slope = 0;
    double intercept = 0;
    friend bool operator==(const Diagonal&, const Diagonal&) = default;
};

// The line through ptOne and ptTwo; previous when the two share their x (a vertical line has no
// slope, and the handles must never be sent to a position that is not a number).
Diagonal lineThrough(const QPointF& ptOne, const QPointF& ptTwo, const Diagonal& previous);

// A handle's origin after a finger step (touch and start in the handle's points, as for photos).
// Handles 2 and 5 slide along the diagonal, raised to the next whole point, whatever the finger
// does vertically; 3 and 4 follow the finger on both axes; any other handle moves sideways only.
// No bounds: the framing rules snap a handle back when its place is not acceptable.
QPointF draggedHandleOrigin(int ident, const QPointF& origin, const QPointF& touch, const QPointF& start,
                            const Diagonal& diagonal);

// The four handles' origins.
struct Handles {
    QPointF topLeft;
    QPointF topRight;
    QPointF bottomLeft;
    QPointF bottomRight;
    friend bool operator==(const Handles&, const Handles&) = default;
};

// The handles of a photo just placed at (128, 200): the right and bottom ones at the photo's size
// with its fraction dropped.
Handles initialHandles(const QSizeF& photoSize);

// Each handle on its corner of the photo.
Handles handlesAround(const QRectF& photo);

// Whether the framing accepts a photo of this size: width strictly between 75 and 600, height at
// least 20 and strictly below 800.
bool isAcceptableSize(double width, double height);

// One run of the framing timer: for what was last touched, the handles and the photo's frame
// after it. A corner whose place gives an unacceptable size goes back onto its corner and the
// photo keeps its frame; any value other than 1 to 5 changes nothing. A photo placed flatter than
// 20 points (a very flat picture) keeps the height it has or grows; it never gets flatter.
struct Framing {
    Handles handles;
    QRectF photo;
    friend bool operator==(const Framing&, const Framing&) = default;
};
Framing updateImageDragger(int updatingImage, const Framing& now);

} // namespace editor
