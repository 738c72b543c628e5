// The candidate bar's font, shared by the text measure of the candidate line
// and the bar's painting, so that what fits is exactly what is drawn.
#pragma once

#include <windows.h>

// A font whose cells fill half the bar's text room, so that the candidate row
// and the composition row, one under the other, are drawn whole at any
// display scale (descenders included). The face is the handheld's system
// face; the font mapper takes a face with Chinese glyphs where it lacks them. The caller owns the font and deletes
// it; null when it cannot be made, and the context's own font is used then.
HFONT CreateBarFont(HWND bar);
