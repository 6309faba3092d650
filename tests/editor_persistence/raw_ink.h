#pragma once
// The pages' stored ink as the file holds it, neither encoded nor decoded: a second store on the
// same file, with the application's model except that a page's ink takes and gives bytes as they
// are. For putting bytes that cannot be read into a page, and for checking they are still there.

#include "kit/store/store.h"
#include "shell/store/model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace inktest {

class RawBytes final : public kit::store::ValueTransformer {
public:
    QByteArray transformedValue(const QVariant& value) const override { return value.toByteArray(); }
    QVariant reverseTransformedValue(const QByteArray& data) const override { return data; }
};

// The whole model, so that the store takes the file for its own.
inline kit::store::Model rawInkModel()
{
    using kit::store::AttributeKind;
    kit::store::Model raw;
    for (const auto& e : shell::store::model().entities()) {
        auto& entity = raw.entity(e->name());
        for (const auto& a : e->attributes()) {
            const auto option = a.indexed ? kit::store::Indexed : kit::store::NoOption;
            switch (a.kind) {
            case AttributeKind::Text: entity.text(a.name, option); break;
            case AttributeKind::Integer: entity.integer(a.name, option); break;
            case AttributeKind::Decimal: entity.decimal(a.name, option); break;
            case AttributeKind::Date: entity.date(a.name, option); break;
            case AttributeKind::Boolean: entity.boolean(a.name, option); break;
            case AttributeKind::Image:
                entity.image(a.name, e->name() == shell::store::entity::Page && a.name == shell::store::page::drawdata
                                         ? std::make_shared<RawBytes>()
                                         : a.transformer);
                break;
            }
        }
    }
    return raw;
}

// The stored ink bytes of the first page matching predicate (empty when none).
inline QByteArray storedInkBytes(const std::filesystem::path& file, const kit::store::Predicate& predicate)
{
    kit::store::Store raw;
    EXPECT_TRUE(raw.open(file, rawInkModel()).ok());
    const auto row = raw.fetchFirst(shell::store::entity::Page, predicate);
    return row ? row.value(shell::store::page::drawdata).toByteArray() : QByteArray();
}

// Stores bytes as the ink of the first page matching predicate.
inline void storeInkBytes(const std::filesystem::path& file, const kit::store::Predicate& predicate, const QByteArray& bytes)
{
    kit::store::Store raw;
    ASSERT_TRUE(raw.open(file, rawInkModel()).ok());
    auto row = raw.fetchFirst(shell::store::entity::Page, predicate);
    ASSERT_TRUE(row);
    row.setValue(shell::store::page::drawdata, bytes);
    ASSERT_TRUE(raw.save().ok());
}

} // namespace inktest
