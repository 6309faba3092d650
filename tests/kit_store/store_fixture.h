#pragma once
// A small model with one attribute of every kind, and a store of it ("Test.sqlite") in a
// temporary home on the virtual clock, for the store's tests.

#include "kit/store/store.h"
#include "tests/support/print_qstring.h"
#include "tests/support/store_fixture.h"

#include <QBuffer>
#include <QImage>

#include <functional>

namespace storetest {

// PNG bytes in, QImage out: enough for the store's own tests.
class PngTransformer final : public kit::store::ValueTransformer {
public:
    // Told of every encoding, on the thread that encodes.
    static inline std::function<void()> onEncode;

    QByteArray transformedValue(const QVariant& value) const override
    {
        if (onEncode)
            onEncode();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        value.value<QImage>().save(&buffer, "PNG");
        return bytes;
    }
    QVariant reverseTransformedValue(const QByteArray& data) const override
    {
        QImage image;
        return image.loadFromData(data, "PNG") ? QVariant(image) : QVariant();
    }
};

inline kit::store::Model noteModel()
{
    kit::store::Model m;
    m.entity("Note")
        .text("key", kit::store::Indexed)
        .text("body")
        .integer("n")
        .decimal("x")
        .date("when")
        .boolean("flag")
        .image("pic", std::make_shared<PngTransformer>());
    m.entity("Tag").text("noteKey", kit::store::Indexed).text("name");
    return m;
}

struct StoreFixture : test_support::StoreFixture {
    StoreFixture() : test_support::StoreFixture("Test.sqlite") {}
    kit::store::Model model() const override { return noteModel(); }

    kit::store::Object addNote(const QString& key, const QString& body = {}, int n = 0)
    {
        auto o = store.create("Note");
        o.setText("key", key);
        if (!body.isNull())
            o.setText("body", body);
        o.setInteger("n", n);
        return o;
    }
};

} // namespace storetest
