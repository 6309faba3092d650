/*
 * Stateless rules behind PageTyping: each function turns readings passed in as arguments (command
 * answers, plain text, the sizes of a change, caret and keyboard rects) into a number, a colour, a
 * decision, a list marker or key-row frames, and keeps nothing between calls.
 */
#include "editor/typing/typing_rules.h"

#include "kit/ui/strings.h"

#include <algorithm>
#include <array>
#include <limits>

namespace editor {

namespace {

const QChar kLineBreak = u'\n';
const QChar kBullet = QChar(0x25CF);

// The value of the decimal digits at the start of text (any script's digits), saturated to int.
int leadingDigits(QStringView text, bool negative)
{
    qint64 value = 0;
    for (QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        // Stopping once the value passes INT_MAX + 1 keeps qint64 from overflowing and still lets
        // "-2147483648" come out exactly as INT_MIN; "12ab" gives 12, and a text with no leading
        // digit gives 0.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            break; // saturated either way
    }
    if (negative)
        return int(std::max(-value, qint64(std::numeric_limits<int>::min())));
    return int(std::min(value, qint64(std::numeric_limits<int>::max())));
}

} // namespace

// ---- Reading answers -------------------------------------------------------------------------------

int integerValue(QStringView text)
{
    // One run of leading whitespace and one sign are skipped, so "  -42px" gives -42 and "abc"
    // gives 0.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    return leadingDigits(text.mid(i), negative);
}

int wordCount(const QString& text)
{
    int words = 0;
    bool inWord = false;
    // Each step from whitespace (or the start) to a non-space starts a word: "a  b\n" is 2, an
    // empty text 0.
    for (QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

QString wordCountLabel(int count)
{
    return QStringLiteral("%1: %2").arg(kit::localized(QStringLiteral("WordCount"))).arg(count);
}

std::optional<QColor> colorFromRGBValue(const QString& answer)
{
    if (!answer.contains(QLatin1String("rgb")) || answer.size() < 5)
        return std::nullopt;
    // "rgb(" off the front and ")" off the end.
    const QStringList parts = answer.mid(4, answer.size() - 5).split(u',');
    if (parts.size() < 3)
        return std::nullopt;
    auto channel = [&parts](int i) {
        const int value = integerValue(parts[i]);
        // Channels are quantized to three levels: 0 stays 0, 255 becomes 1, anything else 0.5, so
        // "rgb(0, 128, 255)" (integerValue skips the spaces) reads as 0, 0.5, 1.
        return value == 0 ? 0.0 : value == 255 ? 1.0 : 0.5;
    };
    return QColor::fromRgbF(float(channel(0)), float(channel(1)), float(channel(2)), 1.0f);
}

std::optional<QString> foreColorCommandValue(const QColor& fontColor)
{
    if (!fontColor.isValid())
        return std::nullopt;
    struct PickerColour {
        QRgb rgb;
        const char* value;
    };
    static const std::array<PickerColour, 6> colours{{
        {qRgb(0, 0, 0), "rgb(0,0,0)"},
        {qRgb(0, 0, 255), "rgb(0,0,255)"},
        {qRgb(255, 255, 0), "rgb(255,255,0)"},
        {QColor::fromRgbF(0.0f, 0.5f, 0.0f).rgba(), "rgb(0,128,0)"},
        {qRgb(255, 0, 0), "rgb(255,0,0)"},
        {QColor::fromRgbF(1.0f, 0.5f, 0.0f).rgba(), "rgb(255,128,0)"},
    }};
    const QRgb rgba = fontColor.rgba();
    // Matching is exact on rgba; the half channels use fromRgbF(0.5) as colorFromRGBValue does, so
    // a read-back half colour finds its entry, and an invalid or other colour gives nothing.
    for (const PickerColour& c : colours)
        if (c.rgb == rgba)
            return QString::fromLatin1(c.value);
    return std::nullopt;
}

// ---- The full page ---------------------------------------------------------------------------------

PageFullDecision pageFullDecision(const PageFullInput& in)
{
    PageFullDecision d;
    // Nothing happens unless the content reached kFullPageHeight and the text grew.
    if (in.contentHeight < kFullPageHeight || in.length <= in.previousLength)
        return d;
    d.acts = true;
    d.typedAtEnd = in.caret >= in.length && in.length - in.previousLength < kInsertionGrowth;
    if (d.typedAtEnd) {
        const qsizetype htmlGrowth = in.htmlLength - in.lastHtmlLength;
        // An HTML that shrank, or grew by more than kKeystrokeHtmlGrowth, is not restored.
        d.restore = htmlGrowth >= 0 && htmlGrowth <= kKeystrokeHtmlGrowth;
    } else {
        d.restore = in.lastHtmlHasText;
    }
    return d;
}

// ---- Lists -----------------------------------------------------------------------------------------

QString listScanText(const QString& plainText)
{
    return plainText.endsWith(kLineBreak) ? plainText + kLineBreak : plainText;
}

std::optional<QString> listContinuation(const QString& text, const QString& lastText, int caret, int previousCaret)
{
    if (text.size() < 3 || caret < 3)
        return std::nullopt;

    // The changed position: the first difference, or the end of a text that grew at its end.
    qsizetype p = text.size() - 1;
    const qsizetype common = std::min(text.size(), lastText.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (text[i] != lastText[i]) {
            p = i;
            break;
        }
    }
    // Only an added line break counts, only when the caret moved forward, and not before any
    // change has been handled (previousCaret 0).
    if (text[p] != kLineBreak || caret <= previousCaret || previousCaret == 0)
        return std::nullopt;

    // Windows grow leftwards from two places before the break; a window that would begin before
    // the text keeps the last one for a final look.
    QStringView window;
    // Trace for "● ab\n", p 4: windows "a", " a", "● a" (k 4, too short to match), then at k 5 the
    // start is out of range, the window stays "● a" and now matches, giving "● ".
    qsizetype windowStart = p - 1;
    for (qsizetype k = 2;; ++k) {
        const QStringView before = window;
        const bool lastRound = p - k < 0;
        if (!lastRound) {
            windowStart = p - k;
            window = QStringView(text).mid(windowStart, k - 1);
        }
        const QChar first = window.isEmpty() ? QChar() : window.front();
        if (first == kLineBreak && k >= 3)
            return std::nullopt; // the start of the line
        if (first == kBullet && k >= 5)
            return QStringLiteral("\u25CF ");
        // Trace for "12. ab\n", p 6: at k 5 the window "2. a" starts with a digit after ". a"; the
        // digits are walked back to 12 and "13. " is returned.
        if (first.isDigit() && before.startsWith(u'.') && k >= 5) {
            qsizetype digitsStart = windowStart;
            while (digitsStart > 0 && text[digitsStart - 1].isDigit())
                --digitsStart;
            const qint64 number = leadingDigits(QStringView(text).mid(digitsStart), false);
            return QStringLiteral("%1. ").arg(number + 1);
        }
        if (lastRound)
            return std::nullopt;
    }
}

// ---- Keeping the caret in sight --------------------------------------------------------------------

std::optional<QRectF> caretFollowTarget(const QRectF& caret, double offset, double visibleHeight)
{
    if (caret.x() == 0 || caret.y() == 0)
        return std::nullopt;
    // Example with offset 100: a caret at y 120 lies within 50 of the top and gives the rect moved
    // 50 down.
    if (caret.y() - 50 < offset)
        return caret.translated(0, 50);
    // With offset 0 and height 700, a caret at y 650 passes 700 once 75 is added and gives the
    // rect moved 75 down.
    if (caret.y() + 75 > offset + visibleHeight)
        return caret.translated(0, 75);
    return std::nullopt;
}

// ---- The keyboard and the key row ------------------------------------------------------------------

bool isKeyRowlessKeyboard(const QRectF& end)
{
    static const std::array<QPointF, 5> origins{
        {QPointF(0, 980), QPointF(-256, 0), QPointF(0, -264), QPointF(724, 0), QPointF(-352, 0)}};
    // An empty end frame never counts; otherwise its top-left must equal one listed origin
    // exactly.
    return !end.isEmpty() && std::find(origins.begin(), origins.end(), end.topLeft()) != origins.end();
}

KeyRowMove keyRowShowFrames(kit::ui::InterfaceOrientation orientation, const KeyboardInfo& keyboard, double viewHeight)
{
    const QRectF& b = keyboard.begin;
    const QRectF& e = keyboard.end;
    using kit::ui::InterfaceOrientation;
    switch (orientation) {
    case InterfaceOrientation::Portrait:
        return {QRectF(0, b.y() - 60, e.width(), 40), QRectF(0, e.y() - 60, e.width(), 40)};
    case InterfaceOrientation::PortraitUpsideDown:
        return {QRectF(0, viewHeight + b.height(), e.width(), 40), QRectF(0, viewHeight - e.height() + 5, e.width(), 40)};
    case InterfaceOrientation::LandscapeLeft:
    case InterfaceOrientation::LandscapeRight:
        break;
    }
    // In landscape the end rect's height is the row's width: with desktopKeyboard's turned frame
    // for a 1024×748 view, the row is 1024 wide and slides from y 748 to 708.
    return {QRectF(0, viewHeight, e.height(), 40), QRectF(0, e.width() - 40, e.height(), 40)};
}

QRectF keyRowHideFrame(kit::ui::InterfaceOrientation orientation, const KeyboardInfo& keyboard, double viewHeight,
                       const QRectF& current)
{
    const QRectF& e = keyboard.end;
    using kit::ui::InterfaceOrientation;
    switch (orientation) {
    case InterfaceOrientation::Portrait:
        return QRectF(0, e.y() - 60, e.width(), 40);
    case InterfaceOrientation::PortraitUpsideDown:
        return QRectF(0, viewHeight - e.height() + 5, e.width(), 40);
    case InterfaceOrientation::LandscapeLeft:
    case InterfaceOrientation::LandscapeRight:
        break;
    }
    return QRectF(0, 768, current.width(), current.height());
}

KeyboardInfo desktopKeyboard(kit::ui::InterfaceOrientation orientation, const QSizeF& viewSize)
{
    const double w = viewSize.width();
    const double v = viewSize.height();
    KeyboardInfo k;
    using kit::ui::InterfaceOrientation;
    switch (orientation) {
    case InterfaceOrientation::Portrait:
        // Below the view's bottom edge (which lies 20 points above the screen's, in screen points).
        k.begin = QRectF(0, v + 60, w, 0);
        // Example: a view 1004 high gives an end at y 1024, and keyRowShowFrames' portrait y - 60
        // puts the 40-high row at 964, flush with the view's bottom.
        k.end = QRectF(0, v + 20, w, 0);
        break;
    case InterfaceOrientation::PortraitUpsideDown:
        k.begin = QRectF(0, -45, w, 45);
        k.end = QRectF(0, 0, w, 45);
        break;
    case InterfaceOrientation::LandscapeLeft:
    case InterfaceOrientation::LandscapeRight:
        // Turned: the keyboard's width runs along the screen's height.
        k.begin = QRectF(0, 0, v, w);
        k.end = QRectF(0, 0, v, w);
        break;
    }
    return k;
}

} // namespace editor
