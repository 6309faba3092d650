#pragma once
// What the text layer needs from the machine it runs on.

namespace kit::text {

// Makes "Arial" and "ArialMT", the page's font, resolve to Liberation Sans, which has Arial's
// metrics, so that a page breaks its lines at the same words on every machine. Safe to call more
// than once; the text view and the print layout call it.
void installFontAliases();

// True when the first active input language is written right to left (the page document then
// carries dir="rtl"). False when no input method reports a language.
bool firstInputLanguageIsRightToLeft();

} // namespace kit::text
