#pragma once
// Internal: names in the file's schema that more than one part of the store must agree on.

#include "kit/store/model.h"

#include <QString>

namespace kit::store::detail {

// The index that keeps a collated attribute in its collation's order. The name carries the
// collation's version and what the index holds alongside: rules that changed leave no index
// behind in an order they no longer give.
inline QString collatedIndexPrefix(const Entity& entity, const Attribute& attribute)
{
    return entity.name() + QLatin1Char('_') + attribute.name + QLatin1String("_in_") + attribute.collation->name
           + QLatin1Char('_');
}

inline QString collatedIndexName(const Entity& entity, const Attribute& attribute)
{
    QString version = attribute.collation->version;
    for (QChar& c : version)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80))
            c = u'_';
    if (!attribute.alongside.isEmpty())
        version += QLatin1String("_with_") + attribute.alongside.join(QLatin1Char('_'));
    return collatedIndexPrefix(entity, attribute) + version;
}

// Whether index is one the collated attribute kept in another version of its collation (or with
// other attributes alongside): its order may no longer be the collation's.
inline bool isStaleCollatedIndex(const QString& index, const Entity& entity, const Attribute& attribute)
{
    return index.startsWith(collatedIndexPrefix(entity, attribute)) && index != collatedIndexName(entity, attribute);
}

} // namespace kit::store::detail
