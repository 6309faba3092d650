#pragma once
// The notebooks the library shows, in the order shown, held by identity: a notebook's row is read
// from the store when its tile is first filled, so a library of thousands opens as fast as one of
// ten.

#include "kit/store/object.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace library {

class NotebookList {
public:
    // Reads a row by its identity (a null Object when it is gone).
    using Reader = std::function<kit::store::Object(const kit::store::ObjectId&)>;

    NotebookList() = default;
    NotebookList(std::vector<kit::store::ObjectId> ids, Reader read);

    std::size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    // The notebook at place i (< size()), read on first use; a null Object when it is gone.
    const kit::store::Object& at(std::size_t i) const;
    const kit::store::Object& front() const { return at(0); }
    const kit::store::Object& back() const { return at(size() - 1); }

    void insertFirst(const kit::store::Object& row);
    void remove(const kit::store::ObjectId& id);

private:
    std::vector<kit::store::ObjectId> ids_;
    mutable std::vector<kit::store::Object> rows_; // beside ids_, null until read
    Reader read_;
};

} // namespace library
