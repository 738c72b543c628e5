// The texts that Setup hands to the application manager, built in fixed
// buffers without ever writing past them.
#pragma once

#include <cstddef>

// Replaces the last three characters of the NUL-terminated modulePath (the
// program file's extension) by "ini" and writes that path in double quotes to
// parameter, which holds capacity units. Returns false, with parameter empty
// and modulePath unchanged, when the path has fewer than three characters or
// its quoted form and terminator would not fit capacity.
bool MakeDescriptionParameter(wchar_t* modulePath, wchar_t* parameter, size_t capacity);

// Decides whether a registry read gave a usable program path: a text value
// (REG_SZ or REG_EXPAND_SZ) that is not empty nor only blanks and ends within units units of
// buffer, so that at least one unit is left for the terminator. The caller
// zero-fills buffer before the read, so a value stored without its
// terminator is terminated by the buffer's remaining zeros.
bool IsUsableManagerPath(const wchar_t* buffer, size_t units, unsigned long type);

// A path stored in double quotes, as App Paths values often are, becomes the
// path it quotes, in place: the text between the opening quote and the next
// one (blanks after the closing quote are allowed). A path without a
// leading quote is left as it is. Returns false, leaving path empty, for an
// opening quote without its closing one or with anything but blanks after
// it. units bounds the search: path is terminated within it.
bool UnquoteManagerPath(wchar_t* path, size_t units);

// The path of file in the folder of modulePath (the text up to its last
// backslash), written to out, which holds capacity units. False, with out
// empty, when modulePath has no folder or the result would not fit.
bool FileBesideModule(const wchar_t* modulePath, const wchar_t* file, wchar_t* out, size_t capacity);

// The next item of a comma-separated list (as a description's Component and
// CabFiles values are) from list[*at] on, blanks around it dropped, written
// to out, which holds capacity units; an item that does not fit is cut to
// it. Empty items are skipped. *at moves past the item and its comma.
// False, with out empty, when no item is left.
bool NextListItem(const wchar_t* list, size_t* at, wchar_t* out, size_t capacity);
