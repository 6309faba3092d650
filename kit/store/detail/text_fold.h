#pragma once
// Internal: the text matching behind CONTAINS, shared by the SQL function that the database runs
// and by the in-memory check of unsaved rows, so both always agree.

#include <QString>

struct sqlite3;

namespace kit::store::detail {

enum FoldFlag { FoldCase = 1, FoldDiacritics = 2 };

// text in the form that matching compares: NFC, then with FoldDiacritics decomposed with its
// combining marks removed, then with FoldCase case-folded.
QString foldText(const QString& text, int flags);

// Whether haystack contains needle as a plain substring after folding both with flags.
bool textContains(const QString& haystack, const QString& needle, int flags);

// Registers inkwright_contains(haystack, foldedNeedle, flags) -> 0 or 1 (0 for a missing
// haystack or needle). The needle must already be folded with the same flags.
int registerTextFunctions(sqlite3* db);

// Name of the SQL function, for the SQL that the predicate compiler writes.
inline constexpr const char* containsFunction = "inkwright_contains";

} // namespace kit::store::detail
