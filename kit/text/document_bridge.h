#pragma once
// Between the page's text values (rich_text.h) and a QTextDocument that shows and edits them: one
// QTextBlock a line, one fragment a run. A style's explicit fields become character-format
// properties; what it leaves unset is left to the document's default font (the page's font), so
// the round trip keeps "as the page" apart from an explicit value.

#include "kit/text/page_look.h"
#include "kit/text/rich_text.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

namespace kit::text {

// Prepares a document for the look: the page's font and size as its default font, no margin, the
// page width as its text width, the direction, wrapping at word boundaries (a word longer than a
// line breaks anywhere, as editable web text does).
void setUpDocument(QTextDocument& document, const PageLook& look);
// The format of every line: the page's line height, exactly, and its direction.
QTextBlockFormat lineFormat(const PageLook& look);

// The character-format property that holds a run's font-size value (1 to 7) beside the pixel size
// it stands for.
inline constexpr int kFontSizeValueProperty = QTextFormat::UserProperty + 1;

QTextCharFormat charFormatFor(const TextStyle& style);
TextStyle styleOf(const QTextCharFormat& format);

// The height of the laid-out text: the look's line height for every line (a line that wraps counts
// each of its lines). Lays the document out when needed.
double laidOutHeight(const QTextDocument& document, const PageLook& look);

// Replaces the document's whole content by the text (the document's undo history is cleared).
void writeRichText(QTextDocument& document, const RichText& text, const PageLook& look);
RichText readRichText(const QTextDocument& document);
// The selected part of a document.
RichText readRichText(const QTextCursor& selection);

// Puts the text at the cursor in place of its selection, the way pasted mark-up lands in an editable
// element: the first line continues the cursor's line, every further line is a new line, each run
// takes the cursor's format with the run's own style over it. The cursor ends after the last
// inserted character.
void insertRichText(QTextCursor& cursor, const RichText& text);

} // namespace kit::text
