/*
 * Keeps notebook identities beside a cache of rows, and fills a row from the reader the first time
 * at() asks for it. ids_ and rows_ always stay the same length: every insert and erase touches
 * both at the same index.
 */
#include "shell/library/notebook_list.h"

#include <algorithm>
#include <cassert>

namespace library {

NotebookList::NotebookList(std::vector<kit::store::ObjectId> ids, Reader read)
    : ids_(std::move(ids)), rows_(ids_.size()), read_(std::move(read))
{
}

const kit::store::Object& NotebookList::at(std::size_t i) const
{
    assert(i < ids_.size());
    kit::store::Object& row = rows_[i];
    // A row that read back null is asked for again on the next call. Without a reader it stays
    // null.
    if (!row && read_)
        row = read_(ids_[i]);
    return row;
}

void NotebookList::insertFirst(const kit::store::Object& row)
{
    ids_.insert(ids_.begin(), row.id());
    rows_.insert(rows_.begin(), row);
}

void NotebookList::remove(const kit::store::ObjectId& id)
{
    // Walks backwards so each erase leaves the indexes still to visit valid, and every duplicate
    // of the id goes.
    for (std::size_t i = ids_.size(); i-- > 0;)
        if (ids_[i] == id) {
            ids_.erase(ids_.begin() + std::ptrdiff_t(i));
            rows_.erase(rows_.begin() + std::ptrdiff_t(i));
        }
}

} // namespace library
