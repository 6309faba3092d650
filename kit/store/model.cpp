/*
 * Builds the entity model and looks names up in it. Model::entity adds or returns an entity, and
 * its kind methods append attributes in declaration order through add; a position in these lists
 * is what indexOf reports. Copying a model copies every Entity into a new record, and collations()
 * gathers the distinct collations across all attributes.
 */
#include "kit/store/model.h"

#include <algorithm>
#include <cassert>

namespace kit::store {

// Accepts only ASCII letters, digits and underscores, not starting with a digit: "page_2" passes,
// while "2page", "pä" and the key column's own name "_pk" fail.
bool isValidName(QAnyStringView name)
{
    const QString s = name.toString();
    if (s.isEmpty() || s.front().isDigit())
        return false;
    for (QChar c : s) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
        if (!ok)
            return false;
    }
    // The key column of every table.
    return s != QLatin1String("_pk");
}

Entity& Entity::add(const QString& name, AttributeKind kind, AttributeOption option,
                    std::shared_ptr<const ValueTransformer> transformer)
{
    // These checks are asserts, so a build with NDEBUG takes a bad or repeated name unchecked.
    assert(isValidName(name) && "attribute names are plain identifiers");
    assert(indexOf(name) < 0 && "attribute declared twice");
    assert((kind == AttributeKind::Image) == (transformer != nullptr));
    // Any option but Indexed leaves the attribute unindexed; collation and alongside start empty.
    attributes_.push_back(Attribute{name, kind, std::move(transformer), option == Indexed, {}, {}});
    return *this;
}

Entity& Entity::text(const QString& name, AttributeOption option) { return add(name, AttributeKind::Text, option); }
Entity& Entity::text(const QString& name, std::shared_ptr<const Collation> collation, const QStringList& alongside)
{
    assert(collation && isValidName(collation->name) && collation->compare);
    // A collated attribute is always added as indexed, whatever the caller wants.
    add(name, AttributeKind::Text, Indexed);
    attributes_.back().collation = std::move(collation);
    attributes_.back().alongside = alongside;
    return *this;
}
Entity& Entity::integer(const QString& name, AttributeOption option) { return add(name, AttributeKind::Integer, option); }
Entity& Entity::decimal(const QString& name, AttributeOption option) { return add(name, AttributeKind::Decimal, option); }
Entity& Entity::date(const QString& name, AttributeOption option) { return add(name, AttributeKind::Date, option); }
Entity& Entity::boolean(const QString& name, AttributeOption option) { return add(name, AttributeKind::Boolean, option); }
Entity& Entity::image(const QString& name, std::shared_ptr<const ValueTransformer> transformer)
{
    return add(name, AttributeKind::Image, NoOption, std::move(transformer));
}

int Entity::indexOf(QAnyStringView attribute) const
{
    for (size_t i = 0; i < attributes_.size(); ++i)
        if (QAnyStringView(attributes_[i].name) == attribute)
            return int(i);
    return -1;
}

const Attribute* Entity::find(QAnyStringView attribute) const
{
    const int i = indexOf(attribute);
    return i < 0 ? nullptr : &attributes_[size_t(i)];
}

Model::Model(const Model& other)
{
    *this = other;
}

Model& Model::operator=(const Model& other)
{
    if (this == &other)
        return *this;
    // Each Entity is copied into a new record, so the copy shares no Entity with other; the
    // attributes' transformers and collations are shared pointers and stay shared.
    entities_.clear();
    for (const auto& e : other.entities_)
        entities_.push_back(std::make_shared<Entity>(*e));
    return *this;
}

Entity& Model::entity(const QString& name)
{
    // An existing name returns that entity unchanged; the reference stays valid after later
    // additions, since entities live behind shared pointers.
    if (const int i = indexOf(name); i >= 0)
        return *entities_[size_t(i)];
    assert(isValidName(name) && "entity names are plain identifiers");
    entities_.push_back(std::make_shared<Entity>(name));
    return *entities_.back();
}

std::vector<std::shared_ptr<const Collation>> Model::collations() const
{
    std::vector<std::shared_ptr<const Collation>> out;
    for (const auto& e : entities_)
        for (const Attribute& a : e->attributes())
            if (a.collation && std::find(out.begin(), out.end(), a.collation) == out.end())
                out.push_back(a.collation);
    return out;
}

int Model::indexOf(QAnyStringView entity) const
{
    for (size_t i = 0; i < entities_.size(); ++i)
        if (QAnyStringView(entities_[i]->name()) == entity)
            return int(i);
    return -1;
}

const Entity* Model::find(QAnyStringView entity) const
{
    const int i = indexOf(entity);
    return i < 0 ? nullptr : entities_[size_t(i)].get();
}

} // namespace kit::store
