#pragma once
// Which paper a new page gets.

#include <QString>

namespace editor {

inline constexpr char kLinedPaper[] = "LinedPaper.png"; // the default paper
inline constexpr char kWhitePaper[] = "WhitePaper.png"; // the paper of every page of a PDF notebook

struct NewPagePaper {
    QString paper;
    // True when the notebook has no paper for new pages yet and this one becomes it.
    bool becomesNotebookDefault = false;
};

// A page of a notebook of type "PDF" gets "WhitePaper.png"; any other page the notebook's paper for
// new pages (`DefaultPageBG`) when it has one, else "LinedPaper.png", which then becomes the
// notebook's.
NewPagePaper newPagePaper(const QString& padType, const QString& notebookDefault);

} // namespace editor
