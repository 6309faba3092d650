#include "shell/store/title_collation.h"

#include <QCollator>
#include <QLocale>

#include <unicode/uversion.h>

namespace shell::store {

namespace {
// One per thread: a collator may not be used by two threads at once, and the store compares
// titles on its writer thread too. Built once per thread, as a collator is costly to make. The
// locale is fixed on purpose, so that the user's language setting never reorders a library.
const QCollator& collator()
{
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        c.setIgnorePunctuation(false);
        return c;
    }();
    return collator;
}

// The rules come with the ICU library: another version may order some titles otherwise.
QString icuVersion()
{
    UVersionInfo version;
    u_getVersion(version);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(version, text);
    return QString::fromLatin1(text);
}
} // namespace

int TitleCollation::compare(QStringView a, QStringView b)
{
    return collator().compare(a, b);
}

QCollatorSortKey TitleCollation::sortKey(const QString& title)
{
    return collator().sortKey(title);
}

std::shared_ptr<const kit::store::Collation> TitleCollation::forStore()
{
    static const auto collation = std::make_shared<const kit::store::Collation>(kit::store::Collation{
        QStringLiteral("title_en_US"), QStringLiteral("icu") + icuVersion(),
        [](QStringView a, QStringView b) { return compare(a, b); }});
    return collation;
}

} // namespace shell::store
