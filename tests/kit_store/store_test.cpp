#include "store_fixture.h"
#include "tests/support/damaged_row.h"

#include <sqlite3.h>

#include <fstream>

using kit::store::Object;
using kit::store::Predicate;
using kit::store::Status;
using kit::store::Store;
using storetest::StoreFixture;

namespace {

// The "key" text of each row in the order given, so that one comparison checks both a fetch's
// members and its order.
QStringList keysOf(const std::vector<Object>& rows)
{
    QStringList out;
    for (const auto& o : rows)
        out << o.text("key");
    return out;
}

// Opens the file read-only on its own SQLite connection and returns the first column of the first
// row as text. When preparing or stepping fails the result is an empty string, so a check against
// it fails instead of crashing.
QString pragma(const std::filesystem::path& file, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QString out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The second note sets only its key, so that every other attribute can be checked to read back as
// absent rather than as zero, false or empty.
TEST_F(StoreFixture, EveryKindSurvivesTheFileAndAbsentValuesStayAbsent)
{
    QImage pic(7, 5, QImage::Format_ARGB32);
    pic.fill(qRgba(10, 200, 30, 128));
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    auto o = store.create("Note");
    o.setText("key", "k");
    o.setText("body", QString::fromUtf8("Zeile\nmit Ümlaut"));
    // 2^40 is 1099511627776, more than 32 bits can hold, so the integer attribute must keep 64
    // bits through the file.
    o.setInteger("n", 1LL << 40);
    o.setReal("x", 0.1);
    o.setDate("when", when);
    o.setBoolean("flag", true);
    o.setImage("pic", pic);
    store.create("Note").setText("key", "empty");
    ASSERT_TRUE(store.save().ok());
    store.close();

    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());
    const Object r = store.fetchFirst("Note", Predicate("(key == %@)", {"k"}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.text("body"), QString::fromUtf8("Zeile\nmit Ümlaut"));
    EXPECT_EQ(r.integer("n"), 1LL << 40);
    // The expected value is 0.1 narrowed to float and widened again, about 0.10000000149, so the
    // decimal attribute is held to single precision and an exact 0.1 would fail.
    EXPECT_EQ(r.real("x"), double(0.1f)); // single precision
    EXPECT_EQ(r.date("when"), when);
    EXPECT_EQ(r.date("when").timeSpec(), Qt::LocalTime);
    EXPECT_TRUE(r.boolean("flag"));
    // Read as stored, decoded on another thread after the row is let go, then as a value.
    kit::store::StoredImage stored = r.storedImage("pic");
    // storedImage hands back the PNG bytes undecoded: its image stays null until decode is called.
    EXPECT_TRUE(stored.image.isNull());
    QImage decoded;
    // Decoding on another thread, after the row has been let go, requires a StoredImage to carry
    // all it needs without the row or the store.
    std::thread([&] { decoded = stored.decode(); }).join();
    EXPECT_EQ(decoded.pixel(3, 2), pic.pixel(3, 2));
    const QImage back = r.image("pic");
    EXPECT_EQ(back.size(), pic.size());
    EXPECT_EQ(back.pixel(3, 2), pic.pixel(3, 2));
    // Once image() has decoded the value, storedImage returns that decoded image, so decode gives
    // back an equal image.
    EXPECT_EQ(r.storedImage("pic").decode(), back) << "a value already read comes as it is";

    const Object e = store.fetchFirst("Note", Predicate("(key == %@)", {"empty"}));
    ASSERT_TRUE(e);
    for (const char* a : {"body", "n", "x", "when", "flag", "pic"})
        EXPECT_FALSE(e.hasValue(a)) << a;
    EXPECT_TRUE(e.storedImage("pic").decode().isNull());
    EXPECT_EQ(pragma(file, "PRAGMA journal_mode"), "wal");
}

// The saved rows on file are c (3), b (2) and a (1); each later fetch must apply the unsaved new
// row, removal and changes on top of them.
TEST_F(StoreFixture, FetchesSeeTheContextsUnsavedChanges)
{
    addNote("b", "x", 2);
    addNote("a", "x", 1);
    auto c = addNote("c", "x", 3);
    ASSERT_TRUE(store.save().ok());

    // The same row comes back as the same object, with its unsaved change.
    auto a = store.fetchFirst("Note", Predicate("(key == %@)", {"a"}));
    a.setText("body", "changed");
    EXPECT_EQ(store.fetchFirst("Note", Predicate("(key == %@)", {"a"})), a);
    EXPECT_EQ(store.fetchFirst("Note", Predicate("(key == %@)", {"a"})).text("body"), "changed");

    addNote("d", "x", 0);                  // new and matching
    store.remove(c);                       // deleted
    a.setInteger("n", 9);                  // changed: now sorts last
    // True sorts ascending: d has 0, b 2 and a now 9, while the removed c is left out.
    EXPECT_EQ(keysOf(store.fetchAll("Note", "n", true)), (QStringList{"d", "b", "a"}));
    EXPECT_EQ(keysOf(store.fetchAll("Note", "n", false)), (QStringList{"a", "b", "d"}));
    // Only d and b still have body "x": a's body was changed to "changed" before any save.
    EXPECT_EQ(keysOf(store.fetchAll("Note", "n", true, Predicate("(body == %@)", {"x"}))), (QStringList{"d", "b"}));
    // b (2) and a (9) match; c (3) would also match on file but is removed.
    EXPECT_EQ(store.count("Note", Predicate("(n >= %i)", {2})), 2);
    EXPECT_EQ(store.fetchFirst("Note", {}, "n", false).text("key"), "a");
    EXPECT_TRUE(store.hasChanges());

    ASSERT_TRUE(store.save().ok());
    EXPECT_FALSE(store.hasChanges());
    EXPECT_TRUE(c.isDeleted());
    EXPECT_EQ(keysOf(store.fetchAll("Note", "n", true)), (QStringList{"d", "b", "a"}));
    EXPECT_EQ(store.count("Note", Predicate("(n >= %i)", {2})), 2);
}

// A row that cannot be read (a damaged file) is not a row that is not there: whoever makes a row
// when none is found must not make a second one beside it.
TEST_F(StoreFixture, ARowThatCannotBeReadIsToldApartFromNone)
{
    // The first note's body is the long text in which damagePageHolding later looks for the words
    // it is given; the test expects only that note to become unreadable.
    addNote("damaged", test_support::numberedWords());
    addNote("sound", "short");
    ASSERT_TRUE(store.save().ok());
    store.close();
    test_support::damagePageHolding(file, "w01000 w01001");
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());

    const struct {
        const char* key;
        bool row;
        Status::Code status;
    } cases[] = {{"damaged", false, Status::Code::Corrupt}, {"sound", true, Status::Code::Ok}, {"none", false, Status::Code::Ok}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const Object found = store.fetchFirst("Note", Predicate("(key == %@)", {QString(c.key)}));
        EXPECT_EQ(bool(found), c.row);
        EXPECT_EQ(store.lastStatus().code, c.status) << kit::store::describe(store.lastStatus()).toStdString();
    }
}

TEST_F(StoreFixture, RowsReadInPartReadTheRestWhenAskedAndAreWholeOnceChanged)
{
    addNote("a", "x", 1);
    addNote("b", "x", 2);
    addNote("c", "y", 3);
    ASSERT_TRUE(store.save().ok());
    store.close();
    ASSERT_TRUE(store.open(file, storetest::noteModel()).ok());

    // Only "key" is read with the rows; the test expects the other attributes to be loaded when
    // first asked for, as the next two checks show.
    std::vector<Object> rows = store.fetchReading("Note", Predicate("(n >= %i)", {2}), {"key"});
    ASSERT_TRUE(store.lastStatus().ok());
    EXPECT_EQ(keysOf(rows), (QStringList{"b", "c"}));
    EXPECT_EQ(rows[1].text("body"), "y") << "read when first asked for";
    EXPECT_EQ(rows[1].integer("n"), 3);

    // Changed, the row is matched and sorted in memory by what it did not read at first.
    rows[0].setInteger("n", 9);
    // b now has n 9 and a body of "x" that was never read at first, so matching and sorting it
    // needs that body: a (1) comes before b (9).
    EXPECT_EQ(keysOf(store.fetchAll("Note", "n", true, Predicate("(body == %@)", {"x"}))), (QStringList{"a", "b"}));
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(store.fetchFirst("Note", Predicate("(key == %@)", {"b"})).text("body"), "x");

    // A row already held comes back as it is, changes and all.
    rows[1].setText("body", "z");
    // c is already held with the unsaved body "z", so fetchReading returns that object instead of
    // reading the file again.
    const std::vector<Object> again = store.fetchReading("Note", Predicate("(key == %@)", {"c"}), {"key"});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].text("body"), "z");

    // An image attribute may not be named for reading with the rows: the fetch returns nothing and
    // lastStatus is UnknownAttribute.
    EXPECT_TRUE(store.fetchReading("Note", {}, {"pic"}).empty()) << "images are never read with the rows";
    EXPECT_EQ(store.lastStatus().code, Status::Code::UnknownAttribute);
}

TEST_F(StoreFixture, ARowCreatedAndRemovedBeforeASaveNeverReachesTheFile)
{
    auto o = addNote("gone");
    store.remove(o);
    // A row created and removed before any save leaves nothing to save, so hasChanges is already
    // false.
    EXPECT_FALSE(store.hasChanges());
    ASSERT_TRUE(store.save().ok());
    EXPECT_EQ(store.count("Note"), 0);
    EXPECT_EQ(pragma(file, "SELECT count(*) FROM Note"), "0");
}

TEST_F(StoreFixture, AddedEntitiesAndAttributesMigrateAndOldRowsStay)
{
    addNote("old", "kept", 4);
    ASSERT_TRUE(store.save().ok());
    store.close();

    auto model = storetest::noteModel();
    // Neither the "added" attribute nor the "Fresh" entity is in the file, so this open must add
    // them while keeping the old row.
    model.entity("Note").text("added");
    model.entity("Fresh").integer("count");
    ASSERT_TRUE(store.open(file, model).ok());
    auto old = store.fetchFirst("Note", Predicate("(key == %@)", {"old"}));
    ASSERT_TRUE(old);
    EXPECT_EQ(old.text("body"), "kept");
    EXPECT_FALSE(old.hasValue("added"));
    old.setText("added", "now");
    store.create("Fresh").setInteger("count", 2);
    ASSERT_TRUE(store.save().ok());
    // Keys continue after the rows already in the file.
    auto next = addNote("next");
    // The new row's key must be above the key of the row already in the file, so keys never
    // repeat.
    EXPECT_GT(next.id().key, old.id().key);
    store.close();

    ASSERT_TRUE(store.open(file, model).ok());
    EXPECT_EQ(store.fetchFirst("Note", Predicate("(added == %@)", {"now"})).text("key"), "old");
    EXPECT_EQ(store.count("Fresh"), 1);
}

TEST_F(StoreFixture, FilesThatAreNotStoresAreRefused)
{
    store.close();
    const auto garbage = path("garbage.sqlite");
    // 4096 bytes of 'x' are not an SQLite file at all, which open reports as Corrupt.
    std::ofstream(garbage) << std::string(4096, 'x');
    EXPECT_EQ(store.open(garbage, storetest::noteModel()).code, Status::Code::Corrupt);
    EXPECT_FALSE(store.isOpen());

    const auto foreign = path("foreign.sqlite");
    sqlite3* db = nullptr;
    sqlite3_open(foreign.c_str(), &db);
    // A real SQLite file with a Note table the store never made is refused as NotAStore, not as
    // Corrupt.
    sqlite3_exec(db, "CREATE TABLE Note (id INTEGER, key TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(store.open(foreign, storetest::noteModel()).code, Status::Code::NotAStore);

    // A closed store answers every call with NotOpen and never crashes.
    EXPECT_TRUE(store.fetchAll("Note").empty());
    EXPECT_EQ(store.lastStatus().code, Status::Code::NotOpen);
    EXPECT_FALSE(store.create("Note"));
    EXPECT_EQ(store.save().code, Status::Code::NotOpen);
}

TEST_F(StoreFixture, RowsHeldAfterCloseKeepTheirLoadedValues)
{
    addNote("held", "body", 1);
    ASSERT_TRUE(store.save().ok());
    auto held = store.fetchFirst("Note", Predicate("(key == %@)", {"held"}));
    store.close();
    EXPECT_EQ(held.text("body"), "body");
    // The image was not loaded when the row was fetched, and with the store closed it cannot be
    // now, so it reads as null.
    EXPECT_TRUE(held.image("pic").isNull()); // not loaded, and the file is gone: no value, no crash
    held.setText("body", "late");            // harmless
}

} // namespace
