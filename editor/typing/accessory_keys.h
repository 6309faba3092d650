#pragma once
// The 34 keys of the accessory row above the keyboard. Each key inserts a fixed snippet of page
// mark-up at the caret: a tab of five non-breaking spaces, list markers, arrows, mathematical and
// currency signs, and a few faces. The keys stand in the row in the order of kAccessoryKeys; each
// keeps its number (1 to 34) as the action `kbButton1` ... `kbButton34` has it, which is not its
// place in the row.

#include <QString>

#include <array>
#include <optional>

namespace editor {

struct AccessoryKey {
    int number;          // `kbButton<number>`
    const char* picture; // the key's background picture
    const char* snippet; // UTF-8 page mark-up inserted at the caret
};

// In row order: the key at index i stands at x = 50 i.
extern const std::array<AccessoryKey, 34> kAccessoryKeys;

// Key geometry in the row.
inline constexpr double kKeySize = 40;
inline constexpr double kKeySpacing = 50;
inline constexpr double kKeyTop = 2;

// The snippet of the key with that number; none for a number that is no key.
std::optional<QString> accessorySnippet(int number);

} // namespace editor
