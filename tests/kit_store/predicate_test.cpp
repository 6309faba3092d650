/*
 * Tests for predicates, in two halves. The first half covers parsing: which texts are accepted,
 * and the depth and comparison limits. The second half covers the text folding behind CONTAINS,
 * and how results come out. Every result check runs twice on the same rows: once while the rows
 * are unsaved, so the predicate is judged in memory, and once after `save`, so the database judges
 * it. Both must give the same rows. The fixtures add notes with `addNote(key, body, n)` and read
 * results through `fetch`, `count` and `lastStatus`. The last tests check that a bad name or a bad
 * predicate gives an error code, never an empty guess.
 */
#include "store_fixture.h"

#include "kit/store/detail/text_fold.h"

#include <functional>
#include <set>

using kit::store::Object;
using kit::store::Predicate;
using kit::store::Status;

namespace {

// The valid forms include both "AND" and "&&", "||", NIL and the [cd] option on CONTAINS. The
// invalid ones each break one rule.
TEST(PredicateParse, AcceptsTheFormsTheApplicationUsesAndRefusesTheRest)
{
    struct Case {
        const char* text;
        QVariantList args;
        bool valid;
    };
    // Each placeholder takes exactly one argument, in order, so a missing or an extra argument
    // makes the predicate invalid.
    const Case cases[] = {
        {"(PadID == %@)", {"k"}, true},
        {"(pagePadID == %@) AND (pageNO == %i)", {"k", 1}, true},
        {"(pagePadID == %@) && (pageNO == %i)", {"k", 1}, true},
        {"(pagePadID == %@) AND (pageNO >= %i) AND (pageNO <= %i)", {"k", 1, 2}, true},
        {"(imagePadID == %@) AND (imagePageNO == %i) AND (imageID == %@)", {"k", 1, "i"}, true},
        {"(recordingPadID == %@) AND (recordingPageNO == %i) AND (recording == %@)", {"k", 1, "r"}, true},
        {"(padFolderID == NIL || padFolderID == \"\")", {}, true},
        {"(text CONTAINS[cd] %@)", {"x"}, true},
        {"NOT (a != 'x') OR b < 3.5", {}, true},
        {"", {}, false},                               // nothing to match
        {"(PadID == %@)", {}, false},                  // missing argument
        {"(PadID == %@)", {"a", "b"}, false},          // extra argument
        {"(PadID == %@", {"a"}, false},                // unbalanced
        {"(PadID LIKE %@)", {"a"}, false},             // unknown operator
        {"(text CONTAINS[x] %@)", {"a"}, false},       // unknown option
        {"(PadID == %s)", {"a"}, false},               // unknown placeholder
        {"(PadID == \"open)", {}, false},              // unterminated string
        {"PadID == %@ AND", {"a"}, false},             // dangling operator
        {"(PadID == %@) ; DROP TABLE Pad", {"a"}, false},
        {"(%@ == PadID)", {"a"}, false},               // value first is not a form we use
    };
    for (const auto& c : cases) {
        const Predicate p(QString::fromUtf8(c.text), c.args);
        EXPECT_EQ(p.isValid(), c.valid) << c.text << " " << p.error().toStdString();
    }
}

// Nesting and size limits: texts past them are refused with an error that says why, however
// deep they go (the parser recursed once per level), and a predicate at the limits still finds
// the right rows, unsaved (in memory) and saved (in the database, whose SQL parser has a depth
// limit of its own).
QString nested(const QString& open, int depth, const QString& core, const QString& close)
{
    // nested("(", 2, "n == 1", ")") gives "((n == 1))", and nested("NOT ", 2, "(n == 1)", "")
    // gives "NOT NOT (n == 1)".
    return open.repeated(depth) + core + close.repeated(depth);
}

// chained(3) gives "n != 1000 AND n != 1001 AND n != 1002".
QString chained(int comparisons)
{
    QStringList parts;
    for (int i = 0; i < comparisons; ++i)
        parts << QStringLiteral("n != %1").arg(1000 + i);
    return parts.join(QStringLiteral(" AND "));
}

struct PredicateLimits : storetest::StoreFixture {};

TEST_F(PredicateLimits, DeepOrLongTextsAreRefusedAndTextsAtTheLimitWork)
{
    // Each limit is tried exactly at its value and one past it. The error texts below assume these
    // are the limits the messages name.
    const int depth = kit::store::kMaxPredicateDepth;
    const int comparisons = kit::store::kMaxPredicateComparisons;
    const struct {
        QString text;
        const char* error; // empty when valid
        std::set<std::int64_t> rows;
    } cases[] = {
        {nested("(", depth, "n == 1", ")"), "", {1}},
        {nested("NOT ", depth - 1, "(n == 1)", ""), "", {2}}, // 31 NOTs and a parenthesis
        {nested("(", depth + 1, "n == 1", ")"), "nested more than 32 deep", {}},
        {nested("(", 10000, "n == 1", ")"), "nested more than 32 deep", {}},
        {nested("(", 10000, "", ""), "nested more than 32 deep", {}},
        {nested("NOT ", 10000, "n == 1", ""), "nested more than 32 deep", {}},
        {nested("(NOT ", 10000, "n == 1", ")"), "nested more than 32 deep", {}},
        {chained(comparisons), "", {1, 2}},
        {chained(comparisons + 1), "more than 256 comparisons", {}},
        {chained(comparisons).replace(" AND ", " OR "), "", {1, 2}},
        {"n == 1 OR " + chained(comparisons - 1).replace("!=", "=="), "", {1}},
    };
    // Row 1 and row 2, with n equal to 1 and 2.
    addNote("one", {}, 1);
    addNote("two", {}, 2);
    // The first pass judges the rows in memory. The second pass saves them first, so the database
    // judges them.
    for (const bool saved : {false, true}) {
        if (saved) {
            ASSERT_TRUE(store.save().ok());
        }
        for (const auto& c : cases) {
            const Predicate p(c.text);
            const std::string what = c.text.left(60).toStdString();
            // A non-empty error text means the case must be refused.
            if (*c.error) {
                EXPECT_FALSE(p.isValid()) << what;
                EXPECT_TRUE(p.error().contains(QLatin1String(c.error))) << p.error().left(200).toStdString();
                // Even for a 10000-level text the error stays short, so it cannot quote the whole
                // input.
                EXPECT_LE(p.error().size(), 400) << "the whole text is not repeated in the error";
                continue;
            }
            ASSERT_TRUE(p.isValid()) << what << ": " << p.error().left(200).toStdString();
            std::set<std::int64_t> got;
            for (const Object& o : store.fetch("Note", p))
                got.insert(o.integer("n"));
            EXPECT_TRUE(store.lastStatus().ok()) << what << ": " << store.lastStatus().message.toStdString();
            EXPECT_EQ(got, c.rows) << what << (saved ? " saved" : " unsaved");
        }
    }
}

// "%" and "_" count as plain characters, not wildcards, and an empty needle is always found.
// FoldCase alone keeps accents apart ("Café" does not contain "cafe"), and FoldDiacritics alone
// keeps case apart ("Café" contains "Cafe" but not "cafe").
TEST(TextFold, ContainsIgnoresCaseAndDiacriticsOnlyWhenAsked)
{
    using kit::store::detail::FoldCase;
    using kit::store::detail::FoldDiacritics;
    using kit::store::detail::textContains;
    struct Case {
        const char16_t* haystack;
        const char16_t* needle;
        int flags;
        bool found;
    };
    const Case cases[] = {
        {u"Café au lait", u"cafe", FoldCase | FoldDiacritics, true},
        {u"CAFÉ", u"café", FoldCase | FoldDiacritics, true},
        {u"Cafe\u0301", u"CAFÉ", FoldCase | FoldDiacritics, true}, // decomposed accent
        {u"naïve", u"NAIVE", FoldCase | FoldDiacritics, true},
        {u"Ångström", u"angstrom", FoldCase | FoldDiacritics, true},
        {u"Café", u"cafe", 0, false},
        {u"Café", u"CAFÉ", FoldCase, true},
        {u"Café", u"cafe", FoldCase, false},
        {u"Café", u"Cafe", FoldDiacritics, true},
        {u"Café", u"cafe", FoldDiacritics, false},
        {u"100% sure", u"%", FoldCase | FoldDiacritics, true},
        {u"100 sure", u"%", FoldCase | FoldDiacritics, false},
        {u"a_b", u"_", FoldCase | FoldDiacritics, true},
        {u"ab", u"a_", FoldCase | FoldDiacritics, false},
        {u"ab", u"", FoldCase | FoldDiacritics, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textContains(QString::fromUtf16(c.haystack), QString::fromUtf16(c.needle), c.flags), c.found)
            << QString::fromUtf16(c.haystack).toStdString() << " / " << QString::fromUtf16(c.needle).toStdString()
            << " flags " << c.flags;
    }
}

// Every predicate form against rows whose keys and texts are hostile to SQL text, checked twice:
// while the rows are unsaved (judged in memory) and after the save (judged by the database).
struct HostileValues : storetest::StoreFixture {
    // Each key is also its row's n, by position. The keys hold quotes, wildcard characters, a
    // backslash, text shaped like SQL, an empty string, and accented and unaccented variants that
    // compare differently.
    const QStringList keys{QStringLiteral("plain"),       QStringLiteral("it's"),
                           QStringLiteral("say \"hi\""),   QStringLiteral("100%"),
                           QStringLiteral("%"),           QStringLiteral("_"),
                           QStringLiteral("a_b"),         QStringLiteral("ab"),
                           QStringLiteral("back\\slash"), QStringLiteral("'; DROP TABLE Note; --"),
                           QStringLiteral("\") OR 1=1 --"), QStringLiteral(""),
                           QStringLiteral("Café"),        QStringLiteral("CAFE"),
                           QStringLiteral("cafe")};

    struct Form {
        const char* text;
        std::function<QVariantList(const QString&, int)> args;
        std::function<bool(const QString& key, const QString& body, int n, bool hasKey, const QString& v, int i)> expect;
    };

    // The reference for CONTAINS[cd] folds only é and É, the only accented letters in these keys,
    // and then lowercases. For example, "Café" becomes "cafe".
    static QString plainLower(QString s)
    {
        s.replace(QChar(0xE9), u'e').replace(QChar(0xC9), u'E');
        return s.toLower();
    }

    // For each form, `args` builds the predicate's arguments from the key under test v and its
    // index i. `expect` says whether a row with that key, body and n should match. hasKey is false
    // only for the row that has no key.
    std::vector<Form> forms() const
    {
        return {
            {"(key == %@)", [](const QString& v, int) { return QVariantList{v}; },
             [](auto& key, auto&, int, bool has, auto& v, int) { return has && key == v; }},
            {"(key == %@) AND (n == %i)", [](const QString& v, int i) { return QVariantList{v, i}; },
             [](auto& key, auto&, int n, bool has, auto& v, int i) { return has && key == v && n == i; }},
            {"(key == %@) && (n == %i)", [](const QString& v, int i) { return QVariantList{v, i}; },
             [](auto& key, auto&, int n, bool has, auto& v, int i) { return has && key == v && n == i; }},
            {"(key == %@) AND (n >= %i) AND (n <= %i)", [](const QString& v, int i) { return QVariantList{v, i - 1, i}; },
             [](auto& key, auto&, int n, bool has, auto& v, int i) { return has && key == v && n >= i - 1 && n <= i; }},
            {"(key == %@) AND (n == %i) AND (body == %@)",
             [](const QString& v, int i) { return QVariantList{v, i, QStringLiteral("text ") + v}; },
             [](auto& key, auto& body, int n, bool has, auto& v, int i) {
                 return has && key == v && n == i && body == QStringLiteral("text ") + v;
             }},
            {"(key != %@)", [](const QString& v, int) { return QVariantList{v}; },
             [](auto& key, auto&, int, bool has, auto& v, int) { return !has || key != v; }},
            {"(key == NIL || key == \"\")", [](const QString&, int) { return QVariantList{}; },
             [](auto& key, auto&, int, bool has, auto&, int) { return !has || key.isEmpty(); }},
            {"(body CONTAINS[cd] %@)", [](const QString& v, int) { return QVariantList{v}; },
             [](auto&, auto& body, int, bool, auto& v, int) {
                 // A row without a body never matches CONTAINS.
                 return !body.isNull() && plainLower(body).contains(plainLower(v));
             }},
        };
    }

    // For every form and every key, the expected set is built from the reference and compared with
    // both fetch and count.
    void checkAll(const char* phase)
    {
        for (const auto& form : forms()) {
            for (int i = 0; i < keys.size(); ++i) {
                const QString& v = keys[i];
                const Predicate p(QString::fromUtf8(form.text), form.args(v, i));
                ASSERT_TRUE(p.isValid()) << p.error().toStdString();
                std::set<QString> want;
                for (int r = 0; r < keys.size(); ++r)
                    if (form.expect(keys[r], QStringLiteral("text ") + keys[r], r, true, v, i))
                        want.insert(QStringLiteral("%1#%2").arg(keys[r]).arg(r));
                // The keyless row is labelled "#-1" because its missing key formats as empty, the
                // same label the fetch loop below produces for it.
                if (form.expect(QString(), QString(), -1, false, v, i))
                    want.insert(QStringLiteral("#-1"));
                std::set<QString> got;
                for (const Object& o : store.fetch("Note", p))
                    got.insert(QStringLiteral("%1#%2").arg(o.text("key")).arg(o.integer("n")));
                EXPECT_EQ(got, want) << phase << ": " << form.text << " with [" << v.toStdString() << "]";
                EXPECT_EQ(store.count("Note", p), int(want.size())) << phase << ": " << form.text;
            }
        }
    }
};

TEST_F(HostileValues, EveryFormFindsExactlyTheRowsItNamesInMemoryAndInTheFile)
{
    for (int r = 0; r < keys.size(); ++r)
        addNote(keys[r], QStringLiteral("text ") + keys[r], r);
    // This extra row has no key or body, only n = -1. It checks how missing values compare.
    store.create("Note").setInteger("n", -1); // no key, no body
    checkAll("unsaved");
    ASSERT_TRUE(store.save().ok());
    checkAll("saved");
    // Sixteen rows: one for each of the fifteen keys, plus the keyless one.
    EXPECT_EQ(store.count("Note"), keys.size() + 1); // nothing dropped by a hostile value
}

TEST_F(HostileValues, UnknownNamesAndBadPredicatesAreErrorsNotGuesses)
{
    addNote("a", "b", 1);
    ASSERT_TRUE(store.save().ok());
    struct Case {
        Predicate p;
        Status::Code code;
    };
    const Case cases[] = {
        {Predicate("(nosuch == %@)", {"a"}), Status::Code::UnknownAttribute},
        {Predicate("(pic == NIL)"), Status::Code::UnknownAttribute},     // images are not compared
        {Predicate("(key LIKE %@)", {"a"}), Status::Code::InvalidPredicate},
        {Predicate("(n == %i)", {"three"}), Status::Code::InvalidPredicate},
        {Predicate("(n CONTAINS %@)", {"1"}), Status::Code::InvalidPredicate},
    };
    for (const auto& c : cases) {
        // An invalid or unknown predicate gives no rows and sets lastStatus, and count reports -1
        // rather than 0.
        EXPECT_TRUE(store.fetch("Note", c.p).empty()) << c.p.format().toStdString();
        EXPECT_EQ(store.lastStatus().code, c.code) << c.p.format().toStdString();
        EXPECT_EQ(store.count("Note", c.p), -1);
    }
    EXPECT_TRUE(store.fetchAll("Nope").empty());
    EXPECT_EQ(store.lastStatus().code, Status::Code::UnknownEntity);
    EXPECT_TRUE(store.fetchAll("Note", "nosuch", true).empty());
    EXPECT_EQ(store.lastStatus().code, Status::Code::UnknownAttribute);
    // Once a good query runs, the earlier error no longer shows in lastStatus.
    EXPECT_EQ(store.fetchAll("Note").size(), 1u);
    EXPECT_TRUE(store.lastStatus().ok());
}

TEST_F(HostileValues, SearchIgnoresCaseAndDiacriticsInTheFile)
{
    addNote("1", "<p>Un Café au lait</p>", 1);
    addNote("2", "<p>CAFETERIA</p>", 2);
    addNote("3", "<p>tea</p>", 3);
    addNote("4", "<p>Ca fe</p>", 4);
    ASSERT_TRUE(store.save().ok());
    std::set<qint64> found;
    for (const auto& o : store.fetch("Note", Predicate("(body CONTAINS[cd] %@)", {"cafe"})))
        found.insert(o.integer("n"));
    // "Café" folds to contain "cafe", and so does "CAFETERIA" once case is folded. "Ca fe" has a
    // space inside, and "tea" does not match.
    EXPECT_EQ(found, (std::set<qint64>{1, 2}));
    // Without options nothing matches: "Café" has the accent and "CAFETERIA" is in capitals.
    EXPECT_EQ(store.count("Note", Predicate("(body CONTAINS %@)", {"cafe"})), 0);
    // Folding case but not accents, "CAFÉ" matches only "Café", because "CAFETERIA" has no É.
    EXPECT_EQ(store.count("Note", Predicate("(body CONTAINS[c] %@)", {"CAFÉ"})), 1);
}

} // namespace
