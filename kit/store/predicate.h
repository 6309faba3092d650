#pragma once
// A filter on the rows of one entity, written in the format language the application uses:
//
//     Predicate("(pagePadID == %@) AND (pageNO >= %i) AND (pageNO <= %i)", {padId, 3, 9})
//     Predicate("(padFolderID == NIL || padFolderID == \"\")")
//     Predicate("(text CONTAINS[cd] %@)", {searchText})
//
// Grammar (keywords in any case):
//     expr       := or
//     or         := and { ("OR" | "||") and }
//     and        := unary { ("AND" | "&&") unary }
//     unary      := ("NOT" | "!") unary | "(" expr ")" | comparison
//     comparison := attribute op operand
//     op         := "==" | "=" | "!=" | "<>" | "<" | "<=" | ">" | ">="
//                 | "CONTAINS" [ "[" flags "]" ]     flags: c (ignore case), d (ignore diacritics)
//     operand    := "%@" | "%i" | "%d" | "%ld" | "%lld" | "%f" | "NIL" | "NULL" | "TRUE" | "FALSE"
//                 | "YES" | "NO" | number | quoted string ("..." or '...', backslash escapes)
//
// Every "%" placeholder takes the next argument, in order; arguments are always bound as SQL
// parameters and never become SQL text, so quotes, "%", "_" and backslashes in them are plain
// characters. "== NIL" matches rows without a value. CONTAINS matches a substring literally (no
// wildcards); with [cd] it ignores case and diacritics ("cafe" finds "Café").
//
// Parsing happens at construction; an unparsable text or a wrong argument count gives an invalid
// predicate (see error()), and using it in a fetch is an InvalidPredicate error, never a guess.
// Attribute names are checked against the entity when the predicate is used.
//
// Limits: parentheses and NOT nest at most kMaxPredicateDepth deep, and a predicate holds at most
// kMaxPredicateComparisons comparisons; past either the predicate is invalid and error() says
// which. Predicate texts can come from outside, and the database refuses deeper SQL anyway.

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>

namespace kit::store {

namespace detail {
struct PredicateNode;
}

inline constexpr int kMaxPredicateDepth = 32;
inline constexpr int kMaxPredicateComparisons = 256;

class Predicate {
public:
    // Matches every row.
    Predicate();
    explicit Predicate(const QString& format, QVariantList arguments = {});
    Predicate(const QString& format, std::initializer_list<QVariant> arguments);
    Predicate(const char* format, std::initializer_list<QVariant> arguments = {});

    bool matchesAll() const { return !root_ && error_.isEmpty(); }
    bool isValid() const { return error_.isEmpty(); }
    // Why the text could not be parsed; empty for a valid predicate.
    const QString& error() const { return error_; }
    // The text as given, for logs.
    const QString& format() const { return format_; }

    // The parsed tree (shared, immutable); null when the predicate matches all or is invalid.
    const std::shared_ptr<const detail::PredicateNode>& root() const { return root_; }

private:
    QString format_;
    QString error_;
    std::shared_ptr<const detail::PredicateNode> root_;
};

} // namespace kit::store
