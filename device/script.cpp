/*
 * Turns one line of script text into a ScriptStep. ParseScriptLine finds the step's row in
 * kScriptSteps by the first word, splits the remaining text into a StepArgument, and lets the
 * row's own parse function fill the step. The other parsers convert single words or texts, such as
 * key combinations, numbers and escapes, and report failure through their return value.
 * StepOutcome::Fail records a formatted failure message in the outcome.
 */
#include "device/script.h"

#include <cwchar>
#include <cwctype>

#include <cstdarg>

#include "device/key_messages.h"
#include "device/soft_keys.h"

namespace {

struct Name {
  const wchar_t* name;
  int value;
};

const Name kKeyNames[] = {
    {L"space", VK_SPACE},   {L"enter", VK_RETURN},    {L"return", VK_RETURN}, {L"backspace", VK_BACK},
    {L"tab", VK_TAB},       {L"esc", VK_ESCAPE},      {L"escape", VK_ESCAPE}, {L"left", VK_LEFT},
    {L"right", VK_RIGHT},   {L"up", VK_UP},           {L"down", VK_DOWN},     {L"capslock", VK_CAPITAL},
    {L"caps", VK_CAPITAL},  {L"shift", VK_SHIFT},     {L"ctrl", VK_CONTROL},  {L"control", VK_CONTROL},
    {L"alt", VK_MENU},      {L"delete", VK_DELETE},   {L"home", VK_HOME},     {L"end", VK_END},
    {L"f1", VK_F1},         {L"semicolon", VK_OEM_1}, {L"apostrophe", VK_OEM_7}, {L"comma", VK_OEM_COMMA},
    {L"period", VK_OEM_PERIOD}, {L"slash", VK_OEM_2}, {L"backslash", VK_OEM_5}, {L"minus", VK_OEM_MINUS},
    {L"equals", VK_OEM_PLUS},
};

const Name kModifierNames[] = {
    {L"ctrl", kModCtrl}, {L"control", kModCtrl}, {L"shift", kModShift}, {L"alt", kModAlt},
};

const Name kOptionNames[] = {
    {L"4ChOnly", 1003}, {L"4ChStop", 1004}, {L"DisableDefaultIME", 1009}, {L"Curfollow", 1010},
    {L"PartialSelect", 1011}, {L"Sentence", 1012},
};

// Names match without regard to case, and value is left untouched when nothing matches.
bool Lookup(const Name* names, int count, const wchar_t* word, int* value) {
  for (int i = 0; i < count; ++i) {
    if (lstrcmpiW(names[i].name, word) == 0) {
      *value = names[i].value;
      return true;
    }
  }
  return false;
}

template <int N>
bool Lookup(const Name (&names)[N], const wchar_t* word, int* value) {
  return Lookup(names, N, word, value);
}

const wchar_t* SkipBlanks(const wchar_t* p) {
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

// Copies the next blank-separated word; returns the text after it.
const wchar_t* NextWord(const wchar_t* p, wchar_t* word, int units) {
  p = SkipBlanks(p);
  int n = 0;
  while (*p && *p != L' ' && *p != L'\t') {
    // A word too long for the buffer is cut to units - 1 characters but still skipped whole, so
    // the next call starts at the following word. At the end of the text the word comes back
    // empty.
    if (n < units - 1) word[n++] = *p;
    ++p;
  }
  word[n] = 0;
  return p;
}

void SetError(wchar_t* error, int units, const wchar_t* message, const wchar_t* detail) {
  _snwprintf(error, units, L"%ls%ls", message, detail);
  // _snwprintf leaves out the terminator when the text fills the buffer, so it is set here.
  error[units - 1] = 0;
}

}  // namespace

// Each part followed by '+' must be a modifier, and the last part is the key: "ctrl+shift+a" gives
// both modifier bits and the key of 'a'. Since "ctrl" is also in kKeyNames, it can stand alone as
// a key. An empty part, as in "ctrl+" or "+a", fails. The combo may be partly filled when false is
// returned.
bool ParseKeyCombo(const wchar_t* text, KeyCombo* combo) {
  combo->modifiers = 0;
  combo->vk = 0;
  wchar_t part[32];
  const wchar_t* p = text;
  for (;;) {
    int n = 0;
    while (*p && *p != L'+') {
      if (n >= 31) return false;
      part[n++] = *p++;
    }
    // A lone "+" key would be written "shift+=", so '+' only separates.
    part[n] = 0;
    if (n == 0) return false;
    bool last = *p == 0;
    int value = 0;
    if (!last) {
      if (!Lookup(kModifierNames, part, &value)) return false;
      combo->modifiers |= static_cast<uint8_t>(value);
      ++p;
      continue;
    }
    if (Lookup(kKeyNames, part, &value)) {
      combo->vk = static_cast<uint8_t>(value);
      return true;
    }
    if (n != 1) return false;
    // Lower case keeps "A" from bringing in a shift of its own; only written modifiers count here.
    wchar_t c = static_cast<wchar_t>(towlower(part[0]));
    KeyCombo single;
    if (!ComboForCharacter(c, &single)) return false;
    combo->vk = single.vk;
    return true;
  }
}

// Capital letters share their codes with the virtual keys, so they need only shift added. Other
// characters take the lowest virtual key for which CharacterOfKey gives that character, without
// modifiers. Backspace, tab, enter and escape are passed over.
bool ComboForCharacter(wchar_t ch, KeyCombo* combo) {
  if (ch >= L'A' && ch <= L'Z') {
    *combo = {kModShift, static_cast<uint8_t>(ch)};
    return true;
  }
  for (UINT vk = 1; vk < 256; ++vk) {
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) continue;
    if (CharacterOfKey(vk) == ch) {
      *combo = {0, static_cast<uint8_t>(vk)};
      return true;
    }
  }
  return false;
}

// 0 means an unknown name, so it cannot serve as a real id in the table.
int OptionControlId(const wchar_t* name) {
  int id = 0;
  return Lookup(kOptionNames, name, &id) ? id : 0;
}

bool ParseInt(const wchar_t* word, int* value) {
  if (word[0] == 0) return false;
  wchar_t* end = nullptr;
  long v = wcstol(word, &end, 10);
  // The whole word must be a number, so "12x" fails. Values too large for long are clamped by
  // wcstol and then fall outside the range as well.
  if (*end != 0 || v < -100000 || v > 100000) return false;
  *value = static_cast<int>(v);
  return true;
}

// Copies text with the escapes \n, \t, \s (blank) and \\ resolved.
bool Unescape(const wchar_t* text, wchar_t* out, int units) {
  int n = 0;
  for (const wchar_t* p = text; *p; ++p) {
    wchar_t c = *p;
    // A backslash at the very end has nothing to escape and is copied as it is; an unknown escape
    // such as "\q" fails the whole text.
    if (c == L'\\' && p[1]) {
      ++p;
      switch (*p) {
        case L'n': c = L'\n'; break;
        case L't': c = L'\t'; break;
        case L's': c = L' '; break;
        case L'\\': c = L'\\'; break;
        default: return false;
      }
    }
    // One unit is kept for the terminator. On failure out is left unterminated, so it must not be
    // used.
    if (n >= units - 1) return false;
    out[n++] = c;
  }
  out[n] = 0;
  return true;
}

// value is written only when the word matches one of the two choices, ignoring case.
bool YesNo(const wchar_t* word, const wchar_t* yes, const wchar_t* no, bool* value) {
  if (lstrcmpiW(word, yes) == 0) {
    *value = true;
    return true;
  }
  if (lstrcmpiW(word, no) == 0) {
    *value = false;
    return true;
  }
  return false;
}

void StepOutcome::Fail(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  // The limit leaves the last unit free for the terminator, which is set below because a truncated
  // message would otherwise lack one.
  _vsnwprintf(message, kStepMessageUnits - 1, format, args);
  va_end(args);
  message[kStepMessageUnits - 1] = 0;
  ok = false;
}

// A blank or comment line has no row, hence the empty name.
const wchar_t* StepName(const ScriptStep& step) { return step.row != nullptr ? step.row->name : L""; }

bool ParseScriptLine(const wchar_t* line, int lineNumber, ScriptStep* step, wchar_t* error, int errorUnits) {
  *step = ScriptStep();
  step->line = lineNumber;
  error[0] = 0;
  const wchar_t* p = SkipBlanks(line);
  // Blank and comment lines succeed with row still null, so a caller has to check row before using
  // it.
  if (*p == 0 || *p == L'#') return true;

  wchar_t name[32];
  p = NextWord(p, name, 32);
  for (int i = 0; i < kScriptStepCount && step->row == nullptr; ++i) {
    if (lstrcmpiW(kScriptSteps[i].name, name) == 0) step->row = &kScriptSteps[i];
  }
  if (step->row == nullptr) {
    SetError(error, errorUnits, L"unknown step: ", name);
    return false;
  }
  // The argument as written: one blank after the name, the rest verbatim.
  StepArgument argument;
  // Further blanks belong to the argument: after a name followed by two blanks and "a b", rest is
  // " a b" while first is "a" and second is "b".
  argument.rest = (*p == L' ' || *p == L'\t') ? p + 1 : p;
  const wchar_t* afterFirst = NextWord(p, argument.first, kStepTextUnits);
  const wchar_t* afterSecond = NextWord(afterFirst, argument.second, kStepTextUnits);
  argument.moreWords = *SkipBlanks(afterSecond) != 0;
  // The row's parser returns null on success, or a text naming the problem, which is reported
  // together with the step's expected shape.
  const wchar_t* problem = step->row->parse(argument, step);
  if (problem == nullptr) return true;
  _snwprintf(error, errorUnits, L"%ls: %ls (%ls %ls), not \"%ls\"", step->row->name, problem, step->row->name,
             step->row->shape, argument.rest);
  error[errorUnits - 1] = 0;
  return false;
}
