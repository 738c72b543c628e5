#include "ime/ui/key_dispatch.h"

#include "ime/engine/association.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/settings/options.h"
#include "ime/ui/caret_follow.h"
#include "ime/ui/hotkey_table.h"
#include "ime/ui/input_mode.h"
#include "ime/ui/panel_state.h"

namespace {

const uint16_t kApostrophe = '\'';
const char16_t kLeftQuote = u'\x2018';
const char16_t kRightQuote = u'\x2019';
const char16_t kDoubleQuote = u'"';
const char16_t kLeftDoubleQuote = u'\x201C';
const char16_t kRightDoubleQuote = u'\x201D';

// The Chinese double quotation marks open and close in turn, across modes
// and windows, as the single ones do.
char16_t NextDoubleQuote() {
  const char16_t mark = Panel.doubleQuoteOpen == 1 ? kLeftDoubleQuote : kRightDoubleQuote;
  Panel.doubleQuoteOpen = Panel.doubleQuoteOpen == 1 ? 0 : 1;
  return mark;
}

// The control hotkeys given up around a control key sent to the application:
// Backspace, Escape, Enter, Shift, CapsLock.
const Hotkey kBypassControlHotkeys[] = {
    kControlHotkeys[0], kControlHotkeys[1], kControlHotkeys[2], kModeHotkeys[0], kModeHotkeys[1],
};

void SendText(const char16_t* text, int length) {
  if (Panel.hostCallback) Panel.hostCallback->SendString(reinterpret_cast<const WCHAR*>(text), static_cast<DWORD>(length));
}

int TextLength(const char16_t* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

const Hotkey* ArrowHotkey(uint16_t ch) {
  switch (ch) {
    case VK_LEFT: return &kHotkeyLeft;
    case VK_RIGHT: return &kHotkeyRight;
    case VK_UP: return &kHotkeyUp;
    case VK_DOWN: return &kHotkeyDown;
    default: return nullptr;
  }
}

// Steps 2 to 4 of a key that is not a quotation mark. Returns false when the
// key went to the application as an arrow, which moves no caret.
bool RouteKey(const KeyStroke& stroke) {
  int32_t key;
  if (stroke.ch >= 32) {
    key = stroke.ch;
  } else if (stroke.vk == VK_SHIFT) {
    ToggleModeWithKey();
    return true;
  } else {
    key = ControlKeyCode(stroke.vk);
  }

  if (Panel.englishMode == 0 && key != 0) {
    char16_t out[kEngineOutputUnits] = {};
    if (EngineHandleKey(key, out)) {
      out[kEngineOutputUnits - 1] = 0;
      if (out[0]) {
        SendText(out, TextLength(out));
        if (Options.fourChOnly) EngineAfterCommit(out);
      }
      return true;
    }
  }

  if (!Panel.hostCallback) return true;
  if (const Hotkey* arrow = ArrowHotkey(stroke.ch)) {
    SendBypassingHotkeys(arrow, 1, stroke.vk, true);
    return false;
  }
  if (stroke.ch >= 32) {
    if (Panel.englishMode == 0 && CommitsSpellingFirst(stroke.ch)) CommitSpellingBeforeMark();
    const char16_t ch = Panel.chinesePunct == 1 ? ChinesePunctuation(stroke.ch) : stroke.ch;
    SendText(&ch, 1);
    return true;
  }
  // Tab goes out at the release of its soft key; here only the hotkeys cycle.
  SendBypassingHotkeys(kBypassControlHotkeys, sizeof kBypassControlHotkeys / sizeof kBypassControlHotkeys[0],
                       stroke.vk, stroke.vk != VK_TAB);
  return true;
}

}  // namespace

char16_t ChinesePunctuation(char16_t ch) {
  switch (ch) {
    case u',': return u'\xFF0C';
    case u'.': return u'\x3002';
    case u'/':
    case u'\\': return u'\x3001';
    case u';': return u'\xFF1B';
    // The marks of keys typed with Shift held.
    case u'?': return u'\xFF1F';
    case u'!': return u'\xFF01';
    case u':': return u'\xFF1A';
    case u'(': return u'\xFF08';
    case u')': return u'\xFF09';
    case u'<': return u'\x300A';
    case u'>': return u'\x300B';
    case u'$': return u'\xFFE5';
    default: return ch;
  }
}

int32_t ControlKeyCode(uint16_t vk) { return IsControlKey(vk) ? vk : 0; }

bool CommitsSpellingFirst(char16_t ch) {
  if (ch <= u' ' || ch == u';') return false;
  if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')) return false;
  return true;
}

void CommitSpellingBeforeMark() {
  // Each commit shortens the code (a word of its leading syllables leaves
  // the rest spelled), so this ends; the bound only makes that plain.
  for (int round = 0; round <= kMaxSpellingLetters && Engine.codeBuffer[0] != 0; ++round) {
    char16_t out[kEngineOutputUnits] = {};
    // The blank commits the first candidate; Enter the letters of a
    // spelling that has none.
    const int32_t key = CandidateList.Count() > 0 ? int32_t(' ') : kKeyEnter;
    if (!EngineHandleKey(key, out)) return;
    out[kEngineOutputUnits - 1] = 0;
    if (out[0]) {
      SendText(out, TextLength(out));
      if (Options.fourChOnly) EngineAfterCommit(out);
    }
  }
}

void DispatchShiftedKey(KeyStroke stroke) {
  if (stroke.ch < 32) return;
  if (Panel.englishMode == 0 && CommitsSpellingFirst(stroke.ch)) CommitSpellingBeforeMark();
  if (Panel.hostCallback) {
    char16_t ch = stroke.ch;
    if (Panel.chinesePunct == 1) ch = ch == kDoubleQuote ? NextDoubleQuote() : ChinesePunctuation(ch);
    SendText(&ch, 1);
  }
  if (Options.curfollow) FollowCaret();
}

// With sentence input the apostrophe typed within a spelling separates its
// syllables, in either punctuation mode; the engine leaves it alone when no
// code is spelled, and it then has its usual meaning. True when it was taken.
bool SeparateSyllables(const KeyStroke& stroke) {
  if (Options.sentence == 0 || Panel.englishMode != 0 || stroke.ch != kApostrophe || stroke.vk == VK_RIGHT) return false;
  char16_t out[kEngineOutputUnits] = {};
  return EngineHandleKey(kKeyApostrophe, out) != 0;
}

void DispatchKey(KeyStroke stroke) {
  if (SeparateSyllables(stroke)) {
    // Nothing is sent: the apostrophe is part of the spelling.
  } else if (Panel.chinesePunct == 1 && stroke.ch == kApostrophe && stroke.vk != VK_RIGHT) {
    // Before the mode test: quotation marks alternate in English mode too.
    const char16_t mark = Panel.quoteOpen == 1 ? kLeftQuote : kRightQuote;
    Panel.quoteOpen = Panel.quoteOpen == 1 ? 0 : 1;
    SendText(&mark, 1);
  } else if (!RouteKey(stroke)) {
    return;
  }
  if (Options.curfollow) FollowCaret();
}

bool CommandToStroke(uint32_t command, KeyStroke* stroke) {
  if (command < kFirstCandidateCommand || command > kLastCandidateCommand) return false;
  const uint32_t i = command - kFirstCandidateCommand;
  stroke->ch = static_cast<uint16_t>(i == 9 ? '0' : '1' + i);
  stroke->vk = 0;
  return true;
}

bool CommandToKey(uint32_t command) {
  KeyStroke stroke;
  if (!CommandToStroke(command, &stroke)) return false;
  DispatchKey(stroke);
  return true;
}
