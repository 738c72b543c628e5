#include "ime/settings/options.h"

int32_t Option4ChOnly = 0;
int32_t Option4ChStop = 0;
int32_t OptionCurfollow = 0;
int32_t OptionDisableDefaultIME = 0;
int32_t OptionPartialSelect = 1;
int32_t OptionSentence = 1;

const char16_t kSettingsKey[] = u"SOFTWARE\\TekaCE";
