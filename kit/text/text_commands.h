#pragma once
// The page's editing commands and format questions, as the typing code asks them: the style
// states and values at the caret (or over the selection) and the commands that change them. They
// work on a QTextCursor, so the rules are tested without a widget; the text view runs them on its
// own cursor.
//
// A command with a collapsed caret changes the style of what is typed next; with a selection it
// changes the selected text.

#include "kit/text/page_look.h"

#include <QString>

class QTextCursor;

namespace kit::text {

enum class EditCommand { Bold, Italic, Underline, FontSize, FontName, ForeColor };

// Bold, Italic, Underline: on at the caret, or on over the whole selection. Other commands: false.
bool queryCommandState(const QTextCursor& cursor, EditCommand command);

// FontSize: "1" to "7" (unsized text answers the value nearest the page's size);
// ForeColor: "rgb(r, g, b)" (unstyled text is black); FontName: the family (unstyled text answers
// the page's font). Bold, Italic, Underline: "true" or "false".
QString queryCommandValue(const QTextCursor& cursor, EditCommand command, const PageLook& look);

// Bold, Italic, Underline toggle their style (on over the whole selection turns it off, otherwise
// on) and take no value. FontSize takes "1" to "7" (clamped; "+n"/"-n" are relative to the current
// value), FontName a family name, ForeColor a CSS colour. Answers false, changing nothing, for a
// value it cannot read.
bool execCommand(QTextCursor& cursor, EditCommand command, const QString& value, const PageLook& look);

} // namespace kit::text
