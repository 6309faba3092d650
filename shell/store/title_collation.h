#pragma once
// The one comparison of titles: ICU's for English at tertiary strength, pinned so that the order is
// the same on every machine and in every locale. Letters sort without regard to case first
// ("apple" < "Banana" < "banana"), accents after the plain letter.

#include "kit/store/model.h"

#include <QCollatorSortKey>
#include <QString>
#include <QStringView>

#include <memory>

namespace shell::store {

class TitleCollation {
public:
    // < 0, 0, > 0 as a sorts before, equal to or after b. Safe on any thread.
    static int compare(QStringView a, QStringView b);
    static bool less(const QString& a, const QString& b) { return compare(a, b) < 0; }
    // A key that orders as compare() does, for sorting many titles.
    static QCollatorSortKey sortKey(const QString& title);
    // The same order for the store, which keeps the notebooks' titles in an index in it.
    static std::shared_ptr<const kit::store::Collation> forStore();
};

} // namespace shell::store
