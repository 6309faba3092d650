/*
 * Implements the plain-value text model. normalize rebuilds the lines character by character into
 * the page's form. The font-size helpers map between the seven legacy sizes and pixels. The colour
 * helpers read CSS colour texts into opaque QRgb values and write them back in rgb() and hex form.
 */
#include "kit/text/rich_text.h"

#include <QColor>

#include <array>
#include <cmath>

namespace kit::text {

namespace {
// Gives the pixel size of each legacy font-size value; value 1 is at index 0.
constexpr std::array<double, 7> kLegacyPixels = {10, 13, 16, 18, 24, 32, 48};

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Drops control characters except tab, along with DEL, the object replacement character and the
// byte order mark. normalize checks for line breaks first, so those still split the line.
bool isDropped(QChar c)
{
    return (c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f || c == QChar::ObjectReplacementCharacter
        || c == QChar::ByteOrderMark;
}

// Merges text into the last run when the styles match, so normalize never leaves an empty run or
// two neighbouring runs of equal style.
void appendRun(TextLine& line, const QString& text, const TextStyle& style)
{
    if (text.isEmpty())
        return;
    if (!line.runs.empty() && line.runs.back().style == style)
        line.runs.back().text += text;
    else
        line.runs.push_back({text, style});
}

// Reads one rgb() channel, a number or a percentage, rounded and clamped to 0..255: "50%" gives
// 127.5, then 128, and "300" gives 255. An unreadable channel gives -1.
int channel(const QString& part)
{
    const QString t = part.trimmed();
    bool ok = false;
    double v = 0;
    if (t.endsWith(u'%')) {
        v = t.chopped(1).toDouble(&ok) * 255.0 / 100.0;
    } else {
        v = t.toDouble(&ok);
    }
    if (!ok || !std::isfinite(v))
        return -1;
    return int(std::lround(std::clamp(v, 0.0, 255.0)));
}
} // namespace

double pixelsForFontSizeValue(int value)
{
    // Out-of-range values are clamped first: 0 gives 10 and 9 gives 48.
    return kLegacyPixels[std::clamp(value, kMinFontSizeValue, kMaxFontSizeValue) - 1];
}

int fontSizeValueForPixels(double px)
{
    int best = kMinFontSizeValue;
    for (int v = kMinFontSizeValue; v <= kMaxFontSizeValue; ++v) {
        // Using <= lets the larger size win a tie: 14.5 px is 1.5 from both 13 and 16, so the
        // result is 3.
        if (std::abs(kLegacyPixels[v - 1] - px) <= std::abs(kLegacyPixels[best - 1] - px))
            best = v;
    }
    return best;
}

QString TextLine::plainText() const
{
    QString s;
    for (const TextRun& run : runs)
        s += run.text;
    return s;
}

RichText RichText::fromPlainText(const QString& text)
{
    RichText t;
    // normalize below splits this single run at its break characters.
    t.lines.push_back({});
    t.lines.back().runs.push_back({text, {}});
    t.normalize();
    return t;
}

QString RichText::plainText() const
{
    QString s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            s += u'\n';
        s += lines[i].plainText();
    }
    return s;
}

void RichText::normalize()
{
    std::vector<TextLine> out;
    // out starts with one line, so even an empty text keeps one line, and each further input line
    // opens a new one.
    out.emplace_back();
    for (size_t li = 0; li < lines.size(); ++li) {
        if (li > 0)
            out.emplace_back();
        for (const TextRun& run : lines[li].runs) {
            QString piece;
            const QString& s = run.text;
            for (qsizetype i = 0; i < s.size(); ++i) {
                const QChar c = s[i];
                if (isLineBreak(c)) {
                    appendRun(out.back(), piece, run.style);
                    piece.clear();
                    out.emplace_back();
                    // CR LF counts as one break, while a lone CR or LF counts as one each.
                    if (c == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
                        ++i;
                } else if (c == u'\t' || c == QChar::Nbsp) {
                    piece += u' ';
                } else if (!isDropped(c)) {
                    piece += c;
                }
            }
            // Characters are gathered in piece and appended at each break and at the end of each
            // run. appendRun merges them into the previous run when the styles match, even across
            // input runs.
            appendRun(out.back(), piece, run.style);
        }
    }
    lines = std::move(out);
}

RichText RichText::normalized() const
{
    RichText copy = *this;
    copy.normalize();
    return copy;
}

std::optional<QRgb> parseCssColor(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t.startsWith(u"rgb(") || t.startsWith(u"rgba(")) {
        const qsizetype open = t.indexOf(u'(');
        const qsizetype close = t.lastIndexOf(u')');
        if (close < open)
            return std::nullopt;
        const QStringList parts = t.mid(open + 1, close - open - 1).split(u',');
        if (parts.size() < 3)
            return std::nullopt;
        const int r = channel(parts[0]), g = channel(parts[1]), b = channel(parts[2]);
        if (r < 0 || g < 0 || b < 0)
            return std::nullopt;
        if (parts.size() >= 4) {
            bool ok = false;
            const double a = parts[3].trimmed().toDouble(&ok);
            // An alpha of zero or below means transparent and gives nothing; an unreadable alpha
            // is ignored.
            if (ok && a <= 0)
                return std::nullopt;
        }
        return qRgb(r, g, b);
    }
    // Reads hex and named colours. "transparent" comes back with alpha 0 and gives nothing; any
    // other alpha is dropped from the result.
    const QColor c = QColor::fromString(t);
    if (!c.isValid() || c.alpha() == 0)
        return std::nullopt;
    return qRgb(c.red(), c.green(), c.blue());
}

QString cssRgb(QRgb color)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(color)).arg(qGreen(color)).arg(qBlue(color));
}

QString hexColor(QRgb color)
{
    // QColor writes the name in lowercase, e.g. "#ff0000".
    return QColor(color).name(QColor::HexRgb);
}

} // namespace kit::text
