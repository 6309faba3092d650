#pragma once
// The page HTML: how a page's typed text is stored. We write the compact mark-up that editable
// web elements produce, so pages written by earlier versions and by us read alike:
//
//   first line<div>second line</div><div><br></div><div><b>bold</b>&nbsp; two spaces</div>
//
// - the first line is bare text; every further line is a <div>; an empty line is <div><br></div>
//   (an empty first line followed by more lines is written as a <div><br></div> too, so that it
//   survives); an empty page is the empty text;
// - a space that HTML would collapse (at either end of a line, or after another space) is &nbsp;;
// - styles nest in one fixed order: <font face size color>, <b>, <i>, <u>; neighbouring runs
//   share the elements they have in common;
// - "&", "<" and ">" are escaped, every other character is written as itself.
//
// The loader reads that and the stored mark-up of older pages: div, p and other blocks, br, span
// with a style attribute, font with its attributes (classes are ignored), b/strong, i/em, u,
// character references, and plain "\n" line breaks. It never fails and never runs anything.
// For our own output, parsePageHtml(serializePageHtml(x)) == x.normalized().

#include "kit/text/rich_text.h"

#include <QString>

namespace kit::text {

// The root element's direction attribute of a page document, as the editor and the printed page
// both write it: dir="rtl" for a right-to-left first input language, otherwise the empty text.
QString pageDirectionAttribute(bool rightToLeft);

QString serializePageHtml(const RichText& text);

enum class LineBreaks {
    // A plain "\n" in the mark-up is a line break, as the page editor has always shown stored
    // text. For page HTML and for snippets inserted at the caret.
    AreBreaks,
    // A plain "\n" is white space, as in any web page. For mark-up from other programs (pasting).
    AreSpaces,
};

enum class HtmlScope {
    // A whole page: white space at either end of a line is not text, and a <br> that ends the
    // mark-up adds no line.
    Page,
    // A snippet that goes in at the caret, between the text before and after it: a blank at
    // either end of it is kept (a list marker "● " keeps its blank), and a <br> at its end starts
    // the line that the text after the caret goes on.
    Fragment,
};

RichText parsePageHtml(const QString& html, LineBreaks lineBreaks = LineBreaks::AreBreaks,
                       HtmlScope scope = HtmlScope::Page);

} // namespace kit::text
