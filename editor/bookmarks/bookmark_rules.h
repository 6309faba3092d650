#pragma once
// The small decisions of the bookmark popover, without widgets: the name it proposes for a new
// bookmark, the page range of its slider and the page a slider value stands for.

#include <QDateTime>
#include <QString>

namespace kit::store {
class Store;
}

namespace editor {

// The proposed name: when in the current locale's medium date and short time style, " ● ", the
// string-table word for "Page", ": " and page ("%@ ● %@: %u").
QString defaultBookmarkName(const QDateTime& when, int page);

// How many pages the notebook padId has ("(pagePadID == %@)"); 0 when the store cannot tell.
int notebookPageCount(kit::store::Store& store, const QString& padId);

// The highest page the page slider offers: the page count, or the highest page number when a gap
// in the numbering puts pages beyond the count (so that every page can be reached, and a jump to a
// number inside the gap does not stand for a page further on).
int sliderLastPage(kit::store::Store& store, const QString& padId);

// The page a slider value names: its whole part.
int sliderPage(float value);

} // namespace editor
