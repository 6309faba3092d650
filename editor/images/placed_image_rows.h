#pragma once
// The placed photos' rows in the notebook store (`Image`): read for a page, a photo's new position
// and its deletion written in block saves, a newly placed photo written synchronously. Rows are
// matched by notebook, page and `imageID`; every matching row is changed.
//
// Threading: call on the main thread. The block saves capture the row identities and the values
// they write when they are requested; they never read a view.

#include "kit/foundation/clock.h"
#include "kit/store/store.h"

#include <QDateTime>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <optional>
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

// The position saves that follow a placed photo's release, held by something that outlives the
// photos' views (the page editor's photos): a save is asked for with everything it writes (the
// notebook, the page, the photo and its origin, taken at the release), so it still writes when
// the view has gone in the meantime (a page rebuild) or the page shown has changed. Saves still
// pending when the holder goes, or when it is told to flush, are written at once.
class PhotoPositionSaves {
public:
    explicit PhotoPositionSaves(kit::store::Store& store) : store_(store) {}
    ~PhotoPositionSaves() { flush(); }
    PhotoPositionSaves(const PhotoPositionSaves&) = delete;
    PhotoPositionSaves& operator=(const PhotoPositionSaves&) = delete;

    // saveImagePosition(padId, pageNO, imageID, ...), delaySeconds from now, with the origin that
    // originNow gives then, or `origin` (taken at the release) when it gives none (the view has
    // gone).
    void schedule(double delaySeconds, const QString& padId, int pageNO, const QString& imageID, const QPointF& origin,
                  std::function<std::optional<QPointF>()> originNow = {});
    // Writes every pending save now.
    void flush();
    bool hasPending() const { return !pending_.empty(); }

private:
    struct Pending {
        QString padId;
        int pageNO;
        QString imageID;
        QPointF origin;
        std::function<std::optional<QPointF>()> originNow;
    };
    void run(kit::TimerId id);
    void write(const Pending& save);

    kit::store::Store& store_;
    std::map<kit::TimerId, Pending> pending_;
    kit::Timers timers_;
};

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
