/*
 * Maps the user's "UIStyle" to a brown or grey picture name and bar tint; any other value gives
 * nothing.
 */
#include "editor/page_editor/editor_looks.h"

namespace editor {

std::optional<QString> lookPicture(int uiStyle, const char* brown, const char* gray)
{
    if (uiStyle == 1)
        return QString::fromLatin1(brown);
    if (uiStyle == 0)
        return QString::fromLatin1(gray);
    return std::nullopt;
}

std::optional<QColor> barTint(int uiStyle)
{
    // The same brown as the editor's label brown, 153, 102, 51.
    if (uiStyle == 1)
        return QColor(153, 102, 51);
    if (uiStyle == 0)
        return QColor(128, 128, 128);
    return std::nullopt;
}

} // namespace editor
