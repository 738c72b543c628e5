#include "ime/settings/default_ime.h"

#include <cstdint>

#include "ime/settings/options.h"
#include "ime/settings/registry_key.h"

const char16_t kLayoutKey[] = u"System\\CurrentControlSet\\Control\\Layouts\\e0010804";
const char16_t kPlaceholderImeFile[] = u"_myime.dll";

namespace {

const char16_t kImeFileValue[] = u"Ime File";
const char16_t kOriginalImeFileValue[] = u"Original IME File";
const char16_t kDisableDefaultImeValue[] = u"DisableDefaultIME";

// File names compare without regard to ASCII case, as on the device.
bool IsPlaceholder(const char16_t* name) {
  const char16_t* p = kPlaceholderImeFile;
  for (; *p != 0; ++p, ++name) {
    char16_t c = *name;
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    if (c != *p) return false;
  }
  return *name == 0;
}

// Reads the saved platform IME name. True, with *name owned by the caller,
// only for a REG_SZ that is not empty: data of another type (a DWORD left by
// some other program, say) is no file name, and restoring it would write its
// bytes as the layout's IME and lose the platform's for good.
bool ReadSavedImeName(CRegistryKey& settings, char16_t** name) {
  uint32_t type = 0;
  if (!settings.ReadString(kOriginalImeFileValue, name, &type)) return false;
  if (type == kRegSz && (*name)[0] != 0) return true;
  CRegistryKey::ReleaseString(*name);
  *name = nullptr;
  return false;
}

}  // namespace

void TakeOverDefaultIme() {
  CRegistryKey settings(kSettingsKey);

  char16_t* saved = nullptr;
  bool haveSaved = ReadSavedImeName(settings, &saved);
  CRegistryKey::ReleaseString(saved);

  if (!haveSaved) {
    CRegistryKey layout(kLayoutKey);
    char16_t* current = nullptr;
    if (layout.ReadString(kImeFileValue, &current)) {
      // Our own placeholder is never the platform's name: saving it would make
      // a later restore write the placeholder back and keep the platform's IME
      // out of use for good. Nothing is saved then, so a later attach can still
      // save the real name once it is back.
      if (!IsPlaceholder(current)) settings.WriteString(kOriginalImeFileValue, current);
      CRegistryKey::ReleaseString(current);
    }
  }

  Options.disableDefaultIme = 1;
  uint32_t stored = 0;
  if (settings.ReadDword(kDisableDefaultImeValue, &stored)) Options.disableDefaultIme = static_cast<int32_t>(stored);

  if (Options.disableDefaultIme != 0) {
    CRegistryKey layout(kLayoutKey);
    layout.WriteString(kImeFileValue, kPlaceholderImeFile);
  }
}

void ApplyDefaultImeOption() {
  CRegistryKey layout(kLayoutKey);
  if (Options.disableDefaultIme != 0) {
    layout.WriteString(kImeFileValue, kPlaceholderImeFile);
    return;
  }
  CRegistryKey settings(kSettingsKey);
  char16_t* saved = nullptr;
  if (ReadSavedImeName(settings, &saved)) {
    layout.WriteString(kImeFileValue, saved);
    CRegistryKey::ReleaseString(saved);
  }
}
