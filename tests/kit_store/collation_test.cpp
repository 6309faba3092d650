// Texts sorted in a collation of the model's: the file's index hands the rows over in that order,
// unsaved changes are sorted in memory alike, and an index of an earlier version is built again.

#include "store_fixture.h"

#include <QDeadlineTimer>

#include <sqlite3.h>

#include <optional>

using kit::store::Collation;
using kit::store::Model;
using kit::store::ObjectId;
using kit::store::Predicate;
using kit::store::Status;
using kit::store::Store;

namespace {

// Case is ignored; ties stay in the order the rows were made. By code point, "C" would come
// before "a": a file sorting in its own order fails every check below.
std::shared_ptr<const Collation> caseless(const QString& version = QStringLiteral("1"))
{
    return std::make_shared<const Collation>(Collation{
        QStringLiteral("caseless"), version,
        [](QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }});
}

std::shared_ptr<const Collation> backwards()
{
    return std::make_shared<const Collation>(Collation{
        QStringLiteral("caseless"), QStringLiteral("2 (backwards)"),
        [](QStringView a, QStringView b) { return b.compare(a, Qt::CaseInsensitive); }});
}

Model wordModel(std::shared_ptr<const Collation> collation)
{
    Model m;
    m.entity("Word").text("w", std::move(collation), {"group"}).text("group");
    return m;
}

struct CollationTest : test_support::StoreFixture {
    CollationTest() : test_support::StoreFixture("Words.sqlite") {}
    Model model() const override { return wordModel(caseless()); }

    void add(const QString& word, const QString& group = QStringLiteral("g"))
    {
        auto o = store.create("Word");
        if (!word.isNull())
            o.setText("w", word);
        o.setText("group", group);
    }

    QStringList words(const Predicate& where = {}, bool ascending = true)
    {
        QStringList out;
        for (const ObjectId& id : store.fetchIds("Word", where, "w", ascending))
            out << store.object(id).text("w");
        EXPECT_TRUE(store.lastStatus().ok()) << store.lastStatus().message.toStdString();
        return out;
    }

    QStringList indexes(const std::filesystem::path& of)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(of.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name", -1, &st, nullptr);
        QStringList out;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
};

TEST_F(CollationTest, RowsComeInTheCollationsOrderFromTheFileAndFromMemoryAlike)
{
    for (const char* w : {"b", "C", "a", "A", "c"})
        add(QString::fromLatin1(w));
    add(QString());
    add(QStringLiteral("B"), QStringLiteral("early")); // sorts before "g": ties must still go by key
    // Unsaved, the rows are sorted in memory; saved, by the file along its index.
    const QStringList inMemory = words();
    const QStringList descending = words({}, false);
    ASSERT_TRUE(store.save().ok());
    const QStringList expected{QString(), "a", "A", "b", "B", "C", "c"};
    EXPECT_EQ(inMemory, expected);
    EXPECT_EQ(words(), expected);
    EXPECT_EQ(words({}, false), descending);
    EXPECT_EQ(words({}, false), (QStringList{"C", "c", "b", "B", "a", "A", QString()}));
    EXPECT_EQ(words(Predicate("(group == %@)", {"g"})), (QStringList{QString(), "a", "A", "b", "C", "c"}));

    // A change not saved yet reorders at once; the writer's connection knows the order too.
    store.object(store.fetchIds("Word", Predicate("(w == %@)", {"b"}))[0]).setText("w", "d");
    EXPECT_EQ(words(), (QStringList{QString(), "a", "A", "B", "C", "c", "d"}));
    store.saveInBlock([](kit::store::Context& context) { context.create("Word").setText("w", "Bb"); });
    store.waitForBlockSaves();
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(words(), (QStringList{QString(), "a", "A", "B", "Bb", "C", "c", "d"}));
}

TEST_F(CollationTest, AnIndexOfAnEarlierVersionGivesWayAndTheChecksKnowTheOrder)
{
    for (const char* w : {"b", "a", "c", "e", "d", "f"})
        add(QString::fromLatin1(w));
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(Store::validateFile(file, wordModel(caseless())).code, Status::Code::Ok);
    store.close();
    EXPECT_TRUE(Store::validateFile(file, wordModel(backwards())).ok())
        << "an index in an earlier version's order is no damage";

    ASSERT_TRUE(store.open(file, wordModel(backwards())).ok());
    EXPECT_EQ(words(), (QStringList{"f", "e", "d", "c", "b", "a"}));
    EXPECT_EQ(indexes(file), (QStringList{"Word_w_in_caseless_2__backwards__with_group"}));
    const Status checked = storetest::fullCheck(clock, store);
    EXPECT_TRUE(checked.ok()) << checked.message.toStdString();
    EXPECT_TRUE(Store::validateFile(file, wordModel(backwards())).ok());
}

} // namespace
