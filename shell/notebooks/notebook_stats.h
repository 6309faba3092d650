#pragma once
// The figures the notebook editor shows about a notebook: how many pages it has and how many words
// its pages' typed text holds.

#include <QString>

namespace kit::store {
class Store;
}

namespace notebooks {

// The number of maximal runs of characters other than white space and line breaks. Used on the
// stored page HTML as it stands, mark-up included, so a tag counts as (part of) a word.
int wordCount(const QString& text);

struct NotebookStats {
    int pageCount = 0;
    int wordCount = 0;
};

// Page count and the word count summed over the pages of padID whose text is not empty.
NotebookStats notebookStats(kit::store::Store& store, const QString& padID);

} // namespace notebooks
