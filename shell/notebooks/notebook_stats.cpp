/*
 * Counts a notebook's pages and the blank-separated runs in their stored text. It fetches every
 * page row of the pad once and sums a count for each page.
 */
#include "shell/notebooks/notebook_stats.h"

#include "kit/store/store.h"

namespace notebooks {

int wordCount(const QString& text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool blank = c.isSpace();
        // A word is counted at its first non-blank character, so " ab  c" gives 2.
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    return words;
}

NotebookStats notebookStats(kit::store::Store& store, const QString& padID)
{
    NotebookStats stats;
    const auto pages = store.fetch("Page", kit::store::Predicate("(pagePadID == %@)", {padID}));
    stats.pageCount = int(pages.size());
    for (const auto& page : pages) {
        const QString text = page.text("text");
        if (!text.isEmpty())
            stats.wordCount += wordCount(text);
    }
    return stats;
}

} // namespace notebooks
