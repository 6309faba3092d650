#pragma once
// Some attributes of a row as they were before a change, so that a change the store could not
// save is taken back and the screens go on showing what the file holds. (The values put back stay
// marked as changed; the next save writes them as they already are.)

#include "kit/store/object.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>
#include <vector>

namespace shell::store {

class StoredValues {
public:
    StoredValues(const kit::store::Object& row, std::initializer_list<const char*> attributes)
    {
        for (const char* attribute : attributes)
            values_.emplace_back(QString::fromLatin1(attribute), row.value(attribute));
    }

    void restore(kit::store::Object& row) const
    {
        for (const auto& [attribute, value] : values_)
            row.setValue(attribute, value);
    }

private:
    std::vector<std::pair<QString, QVariant>> values_;
};

} // namespace shell::store
