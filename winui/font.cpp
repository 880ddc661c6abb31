/*
 * Makes a GDI font from a face name in code page 932: the name is widened and set into a zeroed
 * LOGFONTW of normal weight and default settings, and the created font is returned owned.
 */
#include "winui/font.h"

#include <stdexcept>

#include "platform/cp932_convert_win.h"

namespace winui {

FontHandle MakeFont(std::string_view faceText, int height, BYTE charset) {
    const std::wstring face = WidenCp932(faceText);
    LOGFONTW description{};
    description.lfHeight = height;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = charset;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH;
    // Copies at most LF_FACESIZE - 1 characters, so the last zeroed slot stays the terminator and
    // a longer face name is cut short.
    face.copy(description.lfFaceName, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&description);
    if (!font) throw std::runtime_error("CreateFontIndirect failed");
    return FontHandle(font);
}

}  // namespace winui
