#pragma once
// The Font pane's two lists: the font families of the system with, for each, its shortest font,
// and the six text colours. The families come from a FontCatalog, so the rules run on any list
// of families (tests give their own); QtFontCatalog answers from the fonts installed.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace ink {

// One font of a family: the name the family lists it under, and what makes the font.
struct FontFace {
    QString name;
    QString family;
    QString style; // the system's style name; empty for the family's plain face
    friend bool operator==(const FontFace&, const FontFace&) = default;
};

class FontCatalog {
public:
    virtual ~FontCatalog() = default;
    // The font family names of the system, in any order.
    virtual QStringList families() const = 0;
    // The fonts of a family, in the system's order.
    virtual std::vector<FontFace> faces(const QString& family) const = 0;
    // The system's font size in points.
    virtual double systemFontSize() const = 0;
};

// The installed fonts. A family's plain face (normal weight, upright) is named after the family
// itself and its other faces "family style", so the plain face is the shortest name of a family
// that has one.
class QtFontCatalog final : public FontCatalog {
public:
    QStringList families() const override;
    std::vector<FontFace> faces(const QString& family) const override;
    double systemFontSize() const override;
};

// A font made from a face (no size set).
QFont makeFont(const FontFace& face);

// A family's shortest font: its fonts sorted by the length of their names, shortest first (fonts
// of equal length keep the system's order); the first. None for a family without fonts.
std::optional<FontFace> shortestFace(const std::vector<FontFace>& faces);

// The text of a family's row: the shortest font's name when it is shorter than the family name,
// else the family name.
QString familyRowText(const QString& family, const std::optional<FontFace>& shortest);

// ---- text colours ----

inline constexpr int kTextColourCount = 6;
// Row 0 black, 1 blue, 2 yellow, 3 dark green (0, 0.5, 0), 4 red, 5 orange.
QColor textColour(int row);
// The row of colour among the six, compared as the page text stores colours (8 bits a channel);
// none for any other colour.
std::optional<int> textColourRow(const QColor& colour);

// ---- the families ----

class FontList {
public:
    // Reads the families from catalog, sorted by plain text comparison, and the shortest font of
    // each. catalog is not kept.
    explicit FontList(const FontCatalog& catalog);

    int familyCount() const { return int(families_.size()); }
    // `systemFonts`.
    QStringList familyNames() const;
    const QString& family(int row) const { return families_[std::size_t(row)].name; }
    const std::optional<FontFace>& shortest(int row) const { return families_[std::size_t(row)].shortest; }
    QString rowText(int row) const;
    // The font a family row's label shows: the shortest font at 16 points (the family at 16
    // points for a family without fonts).
    QFont rowFont(int row) const;

    // The row whose family is font's family; none when it is not among them.
    std::optional<int> rowOfFont(const QFont& font) const;
    // What choosing a row writes into `currentFont`: the family's shortest font at the system's
    // font size; none for a row outside the list or a family without fonts.
    std::optional<QFont> chosenFont(int row) const;

private:
    struct Family {
        QString name;
        std::optional<FontFace> shortest;
    };
    std::vector<Family> families_;
    double systemFontSize_;
};

} // namespace ink
