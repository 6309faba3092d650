#include "editor/images/image_rules.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {
constexpr QPointF kNewPhotoOrigin(128, 200);
constexpr double kNewPhotoMaxWidth = 512;
constexpr double kNewPhotoMaxHeight = 384;

// The window a photo's origin must stay strictly inside while it is dragged.
constexpr double kDragMargin = 10;
constexpr double kDragRight = 758;
constexpr double kDragBottom = 950;

constexpr double kMinWidth = 75;
constexpr double kMaxWidth = 600;
constexpr double kMaxHeight = 800;
// Below this a photo would be a sliver (or, with a corner dragged past the opposite one, no
// picture at all) that the user could no longer take hold of.
constexpr double kMinSide = 20;

// Rounding up that ignores the last bits of a division: 288.00000000000006 is 288.
double ceilTolerant(double v)
{
    return std::ceil(v - 1e-6);
}
} // namespace

QRectF fittedPhotoFrame(const QSizeF& pictureSize)
{
    const double w0 = pictureSize.width();
    const double h0 = pictureSize.height();
    double w = w0;
    double h = h0;
    // Each limit scales the other side by the same factor; computed from the picture's own size so
    // that a result that is whole in exact arithmetic comes out whole.
    if (w > kNewPhotoMaxWidth) {
        w = kNewPhotoMaxWidth;
        h = h0 * kNewPhotoMaxWidth / w0;
    }
    if (h > kNewPhotoMaxHeight) {
        h = kNewPhotoMaxHeight;
        w = w0 * kNewPhotoMaxHeight / h0;
    }
    return QRectF(kNewPhotoOrigin, QSizeF(w, h));
}

QSize storedPictureSize(const QSizeF& frameSize)
{
    return QSize(int(ceilTolerant(frameSize.width())), int(ceilTolerant(frameSize.height())));
}

QRectF curledShadowFrame(const QSizeF& photoSize)
{
    const double w = photoSize.width();
    const double h = photoSize.height();
    return QRectF(0, h, w, std::max(8.0, std::ceil(w / 629.0 * 24.0)));
}

QRectF draggedPhotoFrame(const QRectF& frame, const QPointF& touch, const QPointF& start)
{
    QRectF f = frame;
    const double y = f.y() + (touch.y() - start.y());
    if (kDragMargin < y && y < kDragBottom - f.height())
        f.moveTop(y);
    const double x = f.x() + (touch.x() - start.x());
    if (kDragMargin < x && x < kDragRight - f.width())
        f.moveLeft(x);
    return f;
}

Diagonal lineThrough(const QPointF& ptOne, const QPointF& ptTwo, const Diagonal& previous)
{
    const double dx = ptOne.x() - ptTwo.x();
    if (dx == 0)
        return previous;
    const double slope = (ptOne.y() - ptTwo.y()) / dx;
    return {slope, ptOne.y() - slope * ptOne.x()};
}

QPointF draggedHandleOrigin(int ident, const QPointF& origin, const QPointF& touch, const QPointF& start,
                            const Diagonal& diagonal)
{
    const double x = origin.x() + (touch.x() - start.x());
    double y = origin.y();
    if (ident == kUpdatingTopLeft || ident == kUpdatingBottomRight) {
        const double onLine = std::ceil(diagonal.intercept + diagonal.slope * x);
        if (std::isfinite(onLine))
            y = onLine;
    } else if (ident == kUpdatingTopRight || ident == kUpdatingBottomLeft) {
        y = origin.y() + (touch.y() - start.y());
    }
    return QPointF(x, y);
}

Handles initialHandles(const QSizeF& photoSize)
{
    const double left = kNewPhotoOrigin.x() - kHandleHalf;
    const double top = kNewPhotoOrigin.y() - kHandleHalf;
    const double right = std::trunc(photoSize.width()) + left;
    const double bottom = std::trunc(photoSize.height()) + top;
    return {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

Handles handlesAround(const QRectF& photo)
{
    const double left = photo.x() - kHandleHalf;
    const double top = photo.y() - kHandleHalf;
    const double right = photo.x() + photo.width() - kHandleHalf;
    const double bottom = photo.y() + photo.height() - kHandleHalf;
    return {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
}

bool isAcceptableSize(double width, double height)
{
    return width > kMinWidth && width < kMaxWidth && height >= kMinSide && height < kMaxHeight;
}

namespace {
// The framing's rule for the photo as it stands: a picture placed flatter than the least height
// may keep the height it came with, but framing never makes a photo flatter than it is then.
bool acceptableFraming(double width, double height, double currentHeight)
{
    if (currentHeight < kMinSide && currentHeight > 0 && height >= currentHeight)
        return isAcceptableSize(width, std::max(height, kMinSide));
    return isAcceptableSize(width, height);
}
} // namespace

Framing updateImageDragger(int updatingImage, const Framing& now)
{
    Framing next = now;
    Handles& h = next.handles;
    QPointF& tl = h.topLeft;
    QPointF& tr = h.topRight;
    QPointF& bl = h.bottomLeft;
    QPointF& br = h.bottomRight;
    switch (updatingImage) {
    case kUpdatingPhoto:
        h = handlesAround(now.photo);
        break;
    case kUpdatingTopLeft: {
        const double w = tr.x() - tl.x();
        const double ht = br.y() - tl.y();
        if (acceptableFraming(w, ht, now.photo.height())) {
            bl = QPointF(tl.x(), bl.y());
            tr = QPointF(tr.x(), tl.y());
            next.photo = QRectF(tl.x() + kHandleHalf, tl.y() + kHandleHalf, w, ht);
        } else {
            tl = QPointF(bl.x(), tr.y());
        }
        break;
    }
    case kUpdatingTopRight: {
        const double w = tr.x() - tl.x();
        const double ht = br.y() - tr.y();
        if (acceptableFraming(w, ht, now.photo.height())) {
            br = QPointF(tr.x(), br.y());
            tl = QPointF(tl.x(), tr.y());
            next.photo = QRectF(tl.x() + kHandleHalf, tr.y() + kHandleHalf, w, ht);
        } else {
            tr = QPointF(br.x(), tl.y());
        }
        break;
    }
    case kUpdatingBottomLeft: {
        const double w = tr.x() - bl.x();
        const double ht = bl.y() - tr.y();
        if (acceptableFraming(w, ht, now.photo.height())) {
            br = QPointF(br.x(), bl.y());
            tl = QPointF(bl.x(), tl.y());
            next.photo = QRectF(bl.x() + kHandleHalf, tl.y() + kHandleHalf, w, ht);
        } else {
            bl = QPointF(tl.x(), br.y());
        }
        break;
    }
    case kUpdatingBottomRight: {
        const double w = br.x() - tl.x();
        const double ht = br.y() - tr.y();
        if (acceptableFraming(w, ht, now.photo.height())) {
            bl = QPointF(bl.x(), br.y());
            tr = QPointF(br.x(), tr.y());
            next.photo = QRectF(tl.x() + kHandleHalf, tl.y() + kHandleHalf, w, ht);
        } else {
            br = QPointF(tr.x(), bl.y());
        }
        break;
    }
    default:
        break;
    }
    return next;
}

} // namespace editor
