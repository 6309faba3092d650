#pragma once
// Notebook and folder titles: what the title fields accept while the user types or pastes, and
// the title an imported PDF gets from its file name.

#include <QString>

namespace notebooks {

// Titles hold at most this many UTF-16 code units.
inline constexpr int kTitleMaxLength = 18;

// Whether a title field may replace the range [start, start + length) of text by replacement (a
// typed character, a paste, or empty for a deletion). Refused: a replacement that is exactly ".",
// "/" or "\" on its own, and any edit that would leave the text longer than kTitleMaxLength. A
// refused edit changes nothing; nothing is ever cut. An out-of-range range is refused.
bool titleEditAllowed(const QString& text, int start, int length, const QString& replacement);

// text cut to at most maxLength UTF-16 code units, never inside a character: a cut that would
// split a surrogate pair or a base letter from its combining marks ends before that character.
QString cutToLength(const QString& text, int maxLength);

// The title for a PDF at urlText (a file URL or an absolute path): the last path component with
// percent escapes decoded and the extension kept, cut as cutToLength(..., kTitleMaxLength).
QString titleFromFileUrl(const QString& urlText);

} // namespace notebooks
