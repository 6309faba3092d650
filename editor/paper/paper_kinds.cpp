/*
 * Maps a stored paper name to its index in kPaperKinds by exact match, and maps an index to the
 * chooser's button and marker rectangles.
 */
#include "editor/paper/paper_kinds.h"

#include <cassert>

namespace editor {

std::optional<int> paperKindIndex(const QString& storedName)
{
    for (std::size_t i = 0; i < kPaperKinds.size(); ++i) {
        if (storedName == QLatin1String(kPaperKinds[i].storedName))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

QString paperPicture(const QString& storedName)
{
    // An unknown name yields an empty picture, and so does one that differs only in case.
    return paperKindIndex(storedName) ? storedName : QString();
}

QRectF paperButtonFrame(int kindIndex)
{
    assert(kindIndex >= 0 && kindIndex < static_cast<int>(kPaperKinds.size()));
    return {kPaperButtonX, double(kPaperKinds[kindIndex].buttonY), kPaperButtonWidth, kPaperButtonHeight};
}

QRectF paperMarkerFrame(int kindIndex)
{
    assert(kindIndex >= 0 && kindIndex < static_cast<int>(kPaperKinds.size()));
    // Kind 0 gives (20, 20, 210, 59), which encloses its button at (25, 25, 200, 49).
    return {20, double(kPaperKinds[kindIndex].markerY), 210, 59};
}

} // namespace editor
