#pragma once
// The rules of typing on a page, as plain functions: counting words, reading the colour the page
// answers for the caret, the command that gives typed text a picker colour, the full-page rule,
// continuing a bulleted or numbered list on a new line, keeping the caret in sight, and where the
// accessory key row stands while the keyboard comes and goes. PageTyping (page_typing.h) runs them
// against the text layer; tests call them directly.

#include "kit/ui/animation.h"
#include "kit/ui/geometry.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <optional>

namespace editor {

// ---- Reading answers -----------------------------------------------------------------------------

// The integer at the start of text: leading white space skipped, an optional sign, then decimal
// digits; 0 when there are none. Far too many digits give the largest (or smallest) int.
int integerValue(QStringView text);

// The number of words: runs of characters between white space and line breaks.
int wordCount(const QString& text);

// The label text of the word-count box: the string-table text of "WordCount" and the count, as
// "%@: %i".
QString wordCountLabel(int count);

// The colour of a "rgb(r, g, b)" answer, or none when the answer holds no "rgb" (or is too short to
// hold three channels). Each channel that is exactly 0 or 255 maps to 0 or 1, every other value to
// 0.5, so each of the picker's six text colours (channels 0, 128 and 255) reads back as itself.
// Alpha is 1.
std::optional<QColor> colorFromRGBValue(const QString& answer);

// The foreground-colour value ("rgb(0,128,0)" ...) that gives typed text fontColor, when it is one
// of the picker's six text colours (black, blue, yellow, green, red, orange, compared in that order
// at 8 bits a channel); none for any other colour and for no colour.
std::optional<QString> foreColorCommandValue(const QColor& fontColor);

// ---- The full page -------------------------------------------------------------------------------

// A page is full when its text measures this high (31 lines of 30 points).
inline constexpr double kFullPageHeight = 930;
// Below this growth of the plain text at its end, the change is typing; from it on, an insertion.
inline constexpr int kInsertionGrowth = 7;
// Typing at the end is taken back when the page HTML grew by at most this many characters; a
// larger growth is a new line block, which stays.
inline constexpr int kKeystrokeHtmlGrowth = 5;

struct PageFullInput {
    double contentHeight = 0;
    int length = 0;          // of the plain text now
    int previousLength = 0;  // after the last handled change
    int caret = 0;           // the caret position now
    qsizetype htmlLength = 0;
    qsizetype lastHtmlLength = 0; // 0 when there is no last HTML
    bool lastHtmlHasText = false; // the last HTML holds text once its tags are stripped
};

struct PageFullDecision {
    bool acts = false;       // the page is full and the text grew
    bool typedAtEnd = false; // typing at the end: no alert, the keyboard goes
    bool restore = false;    // the page goes back to the last HTML
    friend bool operator==(const PageFullDecision&, const PageFullDecision&) = default;
};

PageFullDecision pageFullDecision(const PageFullInput& in);

// ---- Lists ---------------------------------------------------------------------------------------

// The page's plain text in the form the list rule counts in. The text layer ends a text whose last
// line is empty with a single "\n"; the rule expects that empty line to carry its own break after
// the one before it, as a new line typed inside the text has (the item's last character then
// stands two places before the changed break). Any other text is unchanged.
QString listScanText(const QString& plainText);

// The list marker to insert at the caret after a change from lastText to text (both in the form of
// listScanText), or none: "● " under a bulleted item, "N+1. " under an item numbered N, when the
// change is a line break typed with the caret moving forward (and a caret was known before). An
// item needs at least three characters after its bullet or number's dot, up to the character two
// places before the changed break; the scan stops at the start of the line, and the first line of
// the text gets one more look at its start.
std::optional<QString> listContinuation(const QString& text, const QString& lastText, int caret, int previousCaret);

// ---- Keeping the caret in sight ------------------------------------------------------------------

// The rectangle to scroll the page to so that the caret (its rectangle in the text layer) stays in
// sight above the keyboard, with the page scrolled to offset and visibleHeight points shown; none
// when the caret is in sight or its rectangle is unknown (x or y is 0).
std::optional<QRectF> caretFollowTarget(const QRectF& caret, double offset, double visibleHeight);

// ---- The keyboard and the key row ----------------------------------------------------------------

// A keyboard event: the keyboard's frames before and after (screen points; in landscape the
// screen's portrait axes, so a landscape keyboard is as wide as it is high on screen) and its
// animation.
struct KeyboardInfo {
    QRectF begin;
    QRectF end;
    double duration = 0.25;
    kit::ui::AnimationCurve curve = kit::ui::AnimationCurve::EaseInOut;
};

// Keyboards that do not come up over the screen (a keyboard on the desk shows only its short bar,
// or the keyboard went off screen) keep their size and end at one of five origins; the key row then
// stays hidden. A keyboard of no size (the desktop's, below) is never one of them.
bool isKeyRowlessKeyboard(const QRectF& end);

// The key row's frames as the keyboard shows: where it starts and where it is animated to, by the
// status-bar orientation, in the editor's view of height viewHeight.
struct KeyRowMove {
    QRectF start;
    QRectF end;
    friend bool operator==(const KeyRowMove&, const KeyRowMove&) = default;
};
KeyRowMove keyRowShowFrames(kit::ui::InterfaceOrientation orientation, const KeyboardInfo& keyboard, double viewHeight);
// Where the key row goes as the keyboard hides; current is its frame now.
QRectF keyRowHideFrame(kit::ui::InterfaceOrientation orientation, const KeyboardInfo& keyboard, double viewHeight,
                       const QRectF& current);

// The keyboard of a desktop lies on the desk and covers nothing of the screen. Its events carry the
// frames of a keyboard that covers none of the editor's view (of size viewSize), placed so that the
// rules above put the key row along the view's bottom edge in every orientation, rising from just
// below the view.
KeyboardInfo desktopKeyboard(kit::ui::InterfaceOrientation orientation, const QSizeF& viewSize);

} // namespace editor
