#pragma once
// Fonts as the design names them: face, character height and character set.

#include <string_view>

#include "platform/handles_win.h"

namespace winui {

// A font of `height` pixels (negative for the character height, as in LOGFONT) whose face
// is named in code page 932.
FontHandle MakeFont(std::string_view face, int height, BYTE charset);

}  // namespace winui
