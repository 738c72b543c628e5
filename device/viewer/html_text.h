// The text of a simple HTML page for the device's browser: tags dropped,
// block elements as line breaks, list items with a bullet, the common
// character references resolved, script and style left out.
#pragma once

#include <windows.h>

// Writes the page's text into text (CR LF line breaks, terminated, cut at
// textUnits) and the <title> into title. Returns the units of text written.
int HtmlToText(const wchar_t* html, wchar_t* text, int textUnits, wchar_t* title, int titleUnits);
