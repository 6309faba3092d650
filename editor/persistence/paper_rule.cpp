/*
 * Picks the paper for a new page from the notebook's type and its default paper.
 */
#include "editor/persistence/paper_rule.h"

namespace editor {

NewPagePaper newPagePaper(const QString& padType, const QString& notebookDefault)
{
    // PDF notebooks ignore any default paper.
    if (padType == QLatin1String("PDF"))
        return {QString::fromLatin1(kWhitePaper), false};
    if (!notebookDefault.isEmpty())
        return {notebookDefault, false};
    return {QString::fromLatin1(kLinedPaper), true};
}

} // namespace editor
