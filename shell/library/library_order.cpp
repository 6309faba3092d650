#include "shell/library/library_order.h"

#include <QCollator>
#include <QLocale>

namespace library {

namespace {
const QCollator& collator()
{
    // Built once: a collator is costly to make, and the library sorts on every reload. The locale
    // is fixed on purpose, so that the user's language setting never reorders a library.
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}
} // namespace

int TitleCollation::compare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

QCollatorSortKey TitleCollation::sortKey(const QString& title)
{
    return collator().sortKey(title);
}

} // namespace library
