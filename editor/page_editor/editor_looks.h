#pragma once
// The editor's two looks. Controls with a brown and a grey picture take the one of the user's
// "UIStyle" (1 brown, 0 grey); any other value leaves them without a picture. The segmented bars
// are tinted to match and keep the platform's tint for other values.

#include <QColor>
#include <QString>

#include <optional>

namespace editor {

// `brown` for style 1, `gray` for style 0, nothing otherwise.
std::optional<QString> lookPicture(int uiStyle, const char* brown, const char* gray);

// The bars' tint: brown for 1, grey for 0, none (the platform's) otherwise.
std::optional<QColor> barTint(int uiStyle);

} // namespace editor
