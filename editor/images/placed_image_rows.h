#pragma once
// The placed photos' rows in the notebook store (`Image`): read for a page, a photo's new position
// and its deletion written in block saves, a newly placed photo written synchronously. Rows are
// matched by notebook, page and `imageID`; every matching row is changed.
//
// Threading: call on the main thread. The block saves capture the row identities and the values
// they write when they are requested; they never read a view.

#include "kit/store/store.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace editor {

// One placed photo as its row holds it.
struct PlacedImageRow {
    QString imageID;
    QRectF frame; // page points
    QImage picture;
};

// The photos placed on page pageNO of notebook padId, in store order. A store can come from a
// restore, so rows are checked as they are read: a row whose frame is not finite, whose size is
// not positive or whose values lie beyond any page is left out.
std::vector<PlacedImageRow> fetchPageImages(kit::store::Store& store, const QString& padId, int pageNO);

// Writes origin into xPos and yPos of every row of the photo, one block save for each row. Nothing
// happens when no row matches.
void saveImagePosition(kit::store::Store& store, const QString& padId, int pageNO, const QString& imageID,
                       const QPointF& origin);

// Deletes every row of the photo, one block save for each row.
void deleteImageRows(kit::store::Store& store, const QString& padId, int pageNO, const QString& imageID);

// A key for a photo placed at when: its creation time as text, unique among the placed photos.
QString newPlacedImageID(kit::store::Store& store, const QDateTime& when);

// The picture a placed photo's row keeps: picture resized to the frame's size rounded up to whole
// pixels (smoothly, at scale 1).
QImage pictureForFrame(const QImage& picture, const QSizeF& frameSize);

// Creates the row of a newly placed photo and saves the store synchronously; the outcome is left
// in the store's lastStatus().
void insertImageRow(kit::store::Store& store, const QString& padId, int pageNO, const QString& imageID,
                    const QRectF& frame, const QImage& picture);

} // namespace editor
