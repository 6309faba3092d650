/*
 * Holds the accessory row's key table and looks up a key's snippet by its number.
 */
#include "editor/typing/accessory_keys.h"

namespace editor {

// Row order differs from numbering: key 16, the numbered-list marker, stands third at x = 100, and
// key 2 stands eighth. The numbers 1 to 34 each appear once. The tab key uses five &nbsp; entities
// so the page mark-up does not collapse them as it would plain spaces.
const std::array<AccessoryKey, 34> kAccessoryKeys{{
    {1, "tabbutn.png", "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"},
    {3, "dotbutn.png", "\u25CF "},
    {16, "numbutn.png", "1. "},
    {4, "leftarrowbutn.png", "\u2190"},
    {5, "rightarrowbutn.png", "\u2192"},
    {6, "dblarrowbutn.png", "\u2194"},
    {9, "plusbutn.png", "+"},
    {2, "dashbutn.png", "-"},
    {10, "plusminusbutn.png", "\u00B1"},
    {7, "leftcarrotbutn.png", "\u2039"},
    {8, "rightcarrotbutn.png", "\u203A"},
    {11, "timesbutn.png", "\u00D7"},
    {12, "dividebutn.png", "\u00F7"},
    {13, "equalsbutn.png", "="},
    {14, "dnebutn.png", "\u2260"},
    {15, "sqroot.png", "\u221A"},
    {17, "dollarbtn.png", "$"},
    {18, "eurobtn.png", "\u20AC"},
    {19, "yenbtn.png", "\u00A5"},
    {20, "lessthanbtn.png", "<"},
    {21, "greaterthanbtn.png", ">"},
    {22, "lessequalthanbtn.png", "\u2264"},
    {23, "greaterqualthanbtn.png", "\u2265"},
    {24, "sumbtn.png", "\u2211"},
    {25, "integralbtn.png", "\u222B"},
    {26, "partialbtn.png", "\u2202"},
    {27, "infinitybtn.png", "\u221E"},
    {28, "registeredbtn.png", "\u00AE"},
    {29, "copyrightbtn.png", "\u00A9"},
    {30, "smiley.png", "\U0001F604"},
    {31, "disapointed.png", "\U0001F61E"},
    {32, "loveface.png", "\U0001F60D"},
    {33, "smirking.png", "\U0001F60F"},
    {34, "heart.png", "\U0001F497"},
}};

std::optional<QString> accessorySnippet(int number)
{
    // This is a linear scan over the 34 keys, and any number outside 1 to 34 gives none.
    for (const AccessoryKey& key : kAccessoryKeys)
        if (key.number == number)
            return QString::fromUtf8(key.snippet);
    return std::nullopt;
}

} // namespace editor
