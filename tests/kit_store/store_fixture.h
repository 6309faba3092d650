#pragma once
// A small model with one attribute of every kind, and a store of it ("Test.sqlite") in a
// temporary home on the virtual clock, for the store's tests.

#include "kit/foundation/clock.h"
#include "kit/store/store.h"
#include "tests/support/print_qstring.h"
#include "tests/support/store_fixture.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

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

// Runs what the store's threads post until outcome has come: false when it has not within a
// minute (a hung thread), so that a test fails rather than hangs.
template <class T>
bool runPostedUntil(kit::VirtualClock& clock, const std::optional<T>& outcome)
{
    const QDeadlineTimer giveUp(std::chrono::minutes(1));
    for (clock.runPosted(); !outcome && !giveUp.hasExpired(); clock.runPosted())
        std::this_thread::yield();
    return outcome.has_value();
}

// The outcome of a full check of store.
inline kit::store::Status fullCheck(kit::VirtualClock& clock, kit::store::Store& store)
{
    std::optional<kit::store::Status> outcome;
    store.checkIntegrityInBackground([&](const kit::store::Status& s) { outcome = s; });
    EXPECT_TRUE(runPostedUntil(clock, outcome));
    return outcome.value_or(kit::store::Status::failure(kit::store::Status::Code::Error, "no outcome"));
}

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

    template <class T>
    bool runPostedUntil(const std::optional<T>& outcome)
    {
        return storetest::runPostedUntil(clock, outcome);
    }

    kit::store::Status fullCheck() { return storetest::fullCheck(clock, store); }

    // A copy of the store made in the background, and its status.
    kit::store::Status backgroundCopy(const std::filesystem::path& destination)
    {
        std::optional<kit::store::Status> outcome;
        store.copySnapshotInBackground(destination, [&](const kit::store::Status& s) { outcome = s; });
        EXPECT_TRUE(runPostedUntil(outcome));
        return outcome.value_or(kit::store::Status::failure(kit::store::Status::Code::Error, "no outcome"));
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
};

} // namespace storetest
