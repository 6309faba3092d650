#pragma once
// What the text layer needs from the machine it runs on.

namespace kit::text {

// Makes "Arial" and "ArialMT", the page's font, resolve to Liberation Sans, which has Arial's
// metrics, so that a page breaks its lines at the same words on every machine. Safe to call more
// than once; the text view and the print layout call it. A program that links the text layer has
// them from the moment its application object is made, so that every "Arial" text of the
// interface, before the first page as after it, is drawn in the same font.
void installFontAliases();

// True when the first active input language is written right to left (the page document then
// carries dir="rtl"). False when no input method reports a language.
bool firstInputLanguageIsRightToLeft();

} // namespace kit::text
