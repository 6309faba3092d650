/*
 * Holds the chooser's decision as a paper name. A whiteboard notebook fixes it to the whiteboard
 * paper; other notebooks start from the page's paper and change it only through choose.
 */
#include "editor/paper/paper_choice.h"

#include <cassert>

namespace editor {

PaperChoice::PaperChoice(const QString& currentPageBackground, const QString& currentPadType)
    : whiteboard_(currentPadType == QLatin1String("Whiteboard"))
{
    type_ = whiteboard_ ? QString::fromLatin1(kWhiteboardPaper) : currentPageBackground;
}

std::optional<int> PaperChoice::markedKind() const
{
    if (whiteboard_)
        return std::nullopt;
    // Outside a whiteboard the marker follows whatever kind the name maps to, so a name that is
    // none of the eight marks nothing.
    return paperKindIndex(type_);
}

QRectF PaperChoice::markerFrame() const
{
    const auto kind = markedKind();
    return kind ? paperMarkerFrame(*kind) : QRectF();
}

void PaperChoice::choose(int kindIndex)
{
    assert(kindIndex >= 0 && kindIndex < static_cast<int>(kPaperKinds.size()));
    if (whiteboard_)
        return;
    type_ = QString::fromLatin1(kPaperKinds[kindIndex].storedName);
}

PaperChoice::Applied PaperChoice::apply(Scope scope) const
{
    return {type_, scope == Scope::ThisPage ? QStringLiteral("saveChanges") : QStringLiteral("saveChangesAll")};
}

} // namespace editor
