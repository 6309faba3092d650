#pragma once
// A small model with one attribute of every kind, a store in a temporary folder and the virtual
// clock, for the store's tests.

#include "kit/foundation/clock.h"
#include "kit/store/store.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace storetest {

// PNG bytes in, QImage out: enough for the store's own tests.
class PngTransformer final : public kit::store::ValueTransformer {
public:
    QByteArray transformedValue(const QVariant& value) const override
    {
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

struct StoreFixture : ::testing::Test {
    QTemporaryDir dir;
    kit::VirtualClock clock;
    kit::store::Store store;
    std::filesystem::path file;

    void SetUp() override
    {
        kit::setClock(&clock);
        ASSERT_TRUE(dir.isValid());
        file = std::filesystem::path(dir.path().toStdString()) / "Test.sqlite";
        ASSERT_TRUE(store.open(file, noteModel()).ok());
    }
    void TearDown() override
    {
        store.close();
        clock.runPosted();
        kit::setClock(nullptr);
    }

    kit::store::Object addNote(const QString& key, const QString& body = {}, int n = 0)
    {
        auto o = store.create("Note");
        o.setText("key", key);
        if (!body.isNull())
            o.setText("body", body);
        o.setInteger("n", n);
        return o;
    }

    std::filesystem::path path(const char* name) const
    {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }
};

} // namespace storetest
