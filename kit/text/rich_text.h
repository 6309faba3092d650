#pragma once
// The page's typed text as plain values: lines of styled runs. This is what the page HTML means to
// the application, independent of any widget: the serializer writes it, the loader reads it, the
// text view shows and edits it, and tests compare it.
//
// Characters as a page holds them: no line breaks inside a line (a line break starts a new line),
// no tabs or non-breaking spaces (both are plain spaces), no control characters.

#include <QRgb>
#include <QString>

#include <optional>
#include <vector>

namespace kit::text {

// Sizes of the page's font-size editing command, 1 to 7, and the pixel sizes they stand for (the
// seven legacy HTML sizes).
inline constexpr int kMinFontSizeValue = 1;
inline constexpr int kMaxFontSizeValue = 7;
double pixelsForFontSizeValue(int value);
// The font-size value whose pixel size is nearest to px (ties go to the larger size).
int fontSizeValueForPixels(double px);

// What the user's formatting says about a run of text. Unset fields (false, empty face, size 0,
// no colour) mean "as the page": the page's font, size and black.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QString face;                // font family name
    int size = 0;                // 1..7, or 0
    std::optional<QRgb> color;   // opaque colour

    bool operator==(const TextStyle&) const = default;
};

struct TextRun {
    QString text;
    TextStyle style;
    bool operator==(const TextRun&) const = default;
};

struct TextLine {
    std::vector<TextRun> runs;

    QString plainText() const;
    bool operator==(const TextLine&) const = default;
};

struct RichText {
    std::vector<TextLine> lines;

    // One unstyled run a line, split at "\n".
    static RichText fromPlainText(const QString& text);
    // The lines joined by "\n".
    QString plainText() const;
    int lineCount() const { return int(lines.size()); }

    // Brings the text into the page's form: characters as described above (a break character splits
    // the line), no empty runs, neighbouring runs of equal style merged, and at least one line.
    // Two texts that look the same compare equal once normalized.
    void normalize();
    RichText normalized() const;

    bool operator==(const RichText&) const = default;
};

// CSS colour texts: "#rgb", "#rrggbb", "rgb(r, g, b)", "rgba(r, g, b, a)" and the named colours.
// Transparent and unreadable colours give nothing.
std::optional<QRgb> parseCssColor(const QString& text);
// "rgb(r, g, b)", the form the page reports a colour in.
QString cssRgb(QRgb color);
// "#rrggbb", the form the page HTML stores a colour in.
QString hexColor(QRgb color);

} // namespace kit::text
