/*
 * Builds the Font pane's list of font families from a catalog and derives each row's text, label
 * font and chosen font from the family's shortest face, worked out once at construction.
 * QtFontCatalog answers the catalog from Qt's font database: it names faces, leaves out private
 * families and reads the system font size. Text colours map a row to one of six fixed colours and
 * back, comparing colours at 8 bits a channel.
 */
#include "ink/pen_picker/font_list.h"

#include <QFontDatabase>

#include <algorithm>

namespace ink {

// ---- the installed fonts ----

QStringList QtFontCatalog::families() const
{
    QStringList names;
    for (const QString& family : QFontDatabase::families()) {
        // Families that Qt marks private are left out, so they never become rows.
        if (!QFontDatabase::isPrivateFamily(family))
            names << family;
    }
    return names;
}

std::vector<FontFace> QtFontCatalog::faces(const QString& family) const
{
    std::vector<FontFace> result;
    bool plainNamed = false;
    for (const QString& style : QFontDatabase::styles(family)) {
        // Only the first style that is normal weight and upright counts as plain; any later such
        // style gets a "family style" name, so at most one face is named exactly after the family.
        const bool plain = !plainNamed && QFontDatabase::weight(family, style) == QFont::Normal &&
                           !QFontDatabase::italic(family, style);
        if (plain) {
            plainNamed = true;
            // The plain face keeps an empty style, so makeFont builds it from the family alone.
            result.push_back({family, family, {}});
        } else {
            // For example, family "Serif" with style "Bold" gives the face name "Serif Bold".
            result.push_back({family + u' ' + style, family, style});
        }
    }
    return result;
}

double QtFontCatalog::systemFontSize() const
{
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Qt reports a point size of -1 for a font whose size was set in pixels; the pixel size is
    // used then.
    return font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
}

QFont makeFont(const FontFace& face)
{
    QFont font(face.family);
    // Without a style name Qt picks the family's default face.
    if (!face.style.isEmpty())
        font.setStyleName(face.style);
    return font;
}

// ---- rules ----

std::optional<FontFace> shortestFace(const std::vector<FontFace>& faces)
{
    if (faces.empty())
        return std::nullopt;
    // Sorting a copy leaves the caller's faces in the system's order. For example, "Serif Bold",
    // "Serif", "Serif Italic" sorts to "Serif" first.
    std::vector<FontFace> sorted = faces;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FontFace& a, const FontFace& b) { return a.name.size() < b.name.size(); });
    return sorted.front();
}

QString familyRowText(const QString& family, const std::optional<FontFace>& shortest)
{
    // With QtFontCatalog every face name begins with the family name, so it is never shorter; only
    // a catalog naming faces otherwise changes the row text here.
    if (shortest && shortest->name.size() < family.size())
        return shortest->name;
    return family;
}

QColor textColour(int row)
{
    switch (row) {
    case 1: return QColor(Qt::blue);
    case 2: return QColor(Qt::yellow);
    case 3: return QColor::fromRgbF(0.0f, 0.5f, 0.0f, 1.0f);
    case 4: return QColor(Qt::red);
    case 5: return QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f); // the platform's orange
    default: return QColor(Qt::black);
    }
}

std::optional<int> textColourRow(const QColor& colour)
{
    // An invalid colour matches no row instead of having its rgba compared.
    if (!colour.isValid())
        return std::nullopt;
    for (int row = 0; row < kTextColourCount; ++row) {
        // rgba() holds 8 bits a channel, so a colour stored that way and read back still matches
        // the rows made from fractions, such as dark green and orange.
        if (textColour(row).rgba() == colour.rgba())
            return row;
    }
    return std::nullopt;
}

// ---- the families ----

FontList::FontList(const FontCatalog& catalog)
    : systemFontSize_(catalog.systemFontSize())
{
    QStringList names = catalog.families();
    std::sort(names.begin(), names.end()); // plain text comparison, as the list has always been
    for (const QString& name : names)
        families_.push_back({name, shortestFace(catalog.faces(name))});
}

QStringList FontList::familyNames() const
{
    QStringList names;
    for (const Family& f : families_)
        names << f.name;
    return names;
}

QString FontList::rowText(int row) const
{
    return familyRowText(family(row), shortest(row));
}

QFont FontList::rowFont(int row) const
{
    // A family without faces falls back to a face named after the family, with no style.
    QFont font = makeFont(shortest(row).value_or(FontFace{family(row), family(row), {}}));
    font.setPixelSize(16); // one point of the screen is one logical pixel
    return font;
}

std::optional<int> FontList::rowOfFont(const QFont& font) const
{
    // Only the family name is compared, exactly and case-sensitively; style, weight and size are
    // ignored, so a bold font of a listed family still finds its row.
    const QString name = font.family();
    for (int row = 0; row < familyCount(); ++row) {
        if (family(row) == name)
            return row;
    }
    return std::nullopt;
}

std::optional<QFont> FontList::chosenFont(int row) const
{
    // The row is checked before family() and shortest(), which index the vector without checks.
    if (row < 0 || row >= familyCount() || !shortest(row))
        return std::nullopt;
    QFont font = makeFont(*shortest(row));
    font.setPointSizeF(systemFontSize_); // as `currentFont` holds its size
    return font;
}

} // namespace ink
