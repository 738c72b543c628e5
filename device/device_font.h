// The face of the device's own text (note, title strip, help viewer): a CJK
// font that is smoothed at the small sizes of a handheld's screen.
#pragma once

const wchar_t kDeviceFontFace[] = L"WenQuanYi Micro Hei";
