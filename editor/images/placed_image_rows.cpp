/*
 * Reads and writes the Image rows of placed photos. Reads pass through isSoundFrame. Moves and
 * deletions run as one block save per matching row; each block captures only the row's object id
 * and the values it writes, and reports failure through tellPhotoChangeFailure. A new row is saved
 * synchronously. PhotoPositionSaves keeps delayed position saves keyed by timer id: schedule
 * starts a timer and records the save, run takes out and writes one save, and flush cancels every
 * timer and writes what is left. write prefers the origin the live view gives over the one taken
 * at release.
 */
#include "editor/images/placed_image_rows.h"

#include "editor/images/image_rules.h"

#include "shell/store/identifiers.h"
#include "shell/store/model.h"
#include "shell/store/save_failures.h"

#include <cmath>
#include <memory>

namespace editor {

namespace {
namespace entity = shell::store::entity;
namespace image = shell::store::image;

// No sound frame lies this far from the page; beyond it a widget could not even be placed.
constexpr double kFarOff = 100000;

// Every value must be finite and at most kFarOff in magnitude, and the size must be positive. For
// example, (10, 20, 0, 50) fails on its zero width, and (1e6, 0, 10, 10) fails on x.
bool isSoundFrame(double x, double y, double w, double h)
{
    for (double v : {x, y, w, h})
        if (!std::isfinite(v) || std::abs(v) > kFarOff)
            return false;
    return w > 0 && h > 0;
}

// Every row with this notebook, page and imageID matches, duplicates included.
kit::store::Predicate onePhoto(const QString& padId, int pageNO, const QString& imageID)
{
    return kit::store::Predicate("(imagePadID == %@) AND (imagePageNO == %i) AND (imageID == %@)",
                                 {padId, pageNO, imageID});
}

// A move or removal goes on showing though not stored: the user hears so, once until one is stored.
void tellPhotoChangeFailure(const kit::store::Status& status)
{
    shell::store::reportSave(shell::store::Unsaved::PhotoChange, status, shell::store::Repeat::UntilSaved);
}
} // namespace

std::vector<PlacedImageRow> fetchPageImages(kit::store::Store& store, const QString& padId, int pageNO)
{
    std::vector<PlacedImageRow> rows;
    const auto found =
        store.fetch(entity::Image, kit::store::Predicate("(imagePadID == %@) AND (imagePageNO == %i)", {padId, pageNO}));
    for (const auto& row : found) {
        const double x = row.real(image::xPos);
        const double y = row.real(image::yPos);
        const double w = row.real(image::width);
        const double h = row.real(image::height);
        // A rejected row stays in the store; it is only left out of the result.
        if (!isSoundFrame(x, y, w, h))
            continue;
        rows.push_back({row.text(image::imageID), QRectF(x, y, w, h), row.image(image::image)});
    }
    return rows;
}

void saveImagePosition(kit::store::Store& store, const QString& padId, int pageNO, const QString& imageID,
                       const QPointF& origin)
{
    // One block save is made for each matching row, so no match means no save.
    for (const auto& row : store.fetch(entity::Image, onePhoto(padId, pageNO, imageID))) {
        const kit::store::ObjectId id = row.id();
        const double x = origin.x();
        const double y = origin.y();
        // The id and coordinates are captured by value, so the block needs neither the fetched row
        // nor the caller's origin once this returns.
        store.saveInBlock(
            [id, x, y](kit::store::Context& context) {
                // The row can be gone by the time the block runs; then nothing is written.
                if (auto mine = context.object(id)) {
                    mine.setReal(image::xPos, x);
                    mine.setReal(image::yPos, y);
                }
            },
            tellPhotoChangeFailure);
    }
}

void PhotoPositionSaves::schedule(double delaySeconds, const QString& padId, int pageNO, const QString& imageID,
                                  const QPointF& origin, std::function<std::optional<QPointF>()> originNow)
{
    // The id is known only once scheduled; the call finds its entry by it.
    auto id = std::make_shared<kit::TimerId>(0);
    *id = timers_.after(delaySeconds, [this, id] { run(*id); });
    // The entry goes in under the timer's id, and run looks it up there. A timer that fired before
    // this line would find no entry and write nothing.
    pending_[*id] = Pending{padId, pageNO, imageID, origin, std::move(originNow)};
}

void PhotoPositionSaves::write(const Pending& save)
{
    std::optional<QPointF> now;
    // An empty originNow, or one giving nullopt because the view has gone, falls back to the
    // origin taken at release.
    if (save.originNow)
        now = save.originNow();
    saveImagePosition(store_, save.padId, save.pageNO, save.imageID, now.value_or(save.origin));
}

void PhotoPositionSaves::run(kit::TimerId id)
{
    auto it = pending_.find(id);
    if (it == pending_.end())
        return;
    // The entry is copied and erased before writing, so it is written only once even if flush runs
    // during the write.
    const Pending save = it->second;
    pending_.erase(it);
    write(save);
}

void PhotoPositionSaves::flush()
{
    // Timers are cancelled first, so none of them fires later for a save written here.
    timers_.cancelAll();
    // The map is moved out and explicitly cleared, so pending_ is empty while the saves are
    // written.
    const auto pending = std::move(pending_);
    pending_.clear();
    // Saves are written in ascending timer-id order.
    for (const auto& [id, save] : pending)
        write(save);
}

void deleteImageRows(kit::store::Store& store, const QString& padId, int pageNO, const QString& imageID)
{
    for (const auto& row : store.fetch(entity::Image, onePhoto(padId, pageNO, imageID))) {
        const kit::store::ObjectId id = row.id();
        store.saveInBlock(
            [id](kit::store::Context& context) {
                // A row removed meanwhile is skipped.
                if (auto mine = context.object(id))
                    context.remove(mine);
            },
            tellPhotoChangeFailure);
    }
}

QString newPlacedImageID(kit::store::Store& store, const QDateTime& when)
{
    return shell::store::newImageID(store.context(), when);
}

QImage pictureForFrame(const QImage& picture, const QSizeF& frameSize)
{
    if (picture.isNull())
        return {};
    // The aspect ratio is ignored: the picture is stretched to exactly
    // storedPictureSize(frameSize).
    QImage resized = picture.scaled(storedPictureSize(frameSize), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // At scale 1, the stored bitmap's size in points equals its pixel size, whatever the source's
    // device pixel ratio was.
    resized.setDevicePixelRatio(1);
    return resized;
}

void insertImageRow(kit::store::Store& store, const QString& padId, int pageNO, const QString& imageID,
                    const QRectF& frame, const QImage& picture)
{
    // All fields are set on the new row before the single synchronous save below.
    auto row = store.create(entity::Image);
    row.setReal(image::xPos, frame.x());
    row.setReal(image::yPos, frame.y());
    row.setReal(image::width, frame.width());
    row.setReal(image::height, frame.height());
    row.setInteger(image::imagePageNO, pageNO);
    row.setText(image::imagePadID, padId);
    row.setImage(image::image, picture);
    row.setText(image::imageID, imageID);
    // A photo that could not be stored stays in the main context, so the next save writes it.
    shell::store::reportSave(shell::store::Unsaved::Photo, store.save(), shell::store::Repeat::UntilSaved);
}

} // namespace editor
