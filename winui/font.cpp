#include "winui/font.h"

#include <stdexcept>

namespace winui {

FontHandle MakeFont(std::wstring_view face, int height, BYTE charset) {
    LOGFONTW description{};
    description.lfHeight = height;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = charset;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH;
    face.copy(description.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&description);
    if (!font) throw std::runtime_error("CreateFontIndirect failed");
    return FontHandle(font);
}

}  // namespace winui
