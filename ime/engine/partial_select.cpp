// The whole list of a code under partial selection: its own lines, then the
// lines of each leading part that ends at a syllable boundary. Every part of
// two letters or more shares the code's first two letters, so its lines lie
// in the range held for the code, and the table finds their first lines
// from the places it remembers for the code's prefixes. A part of one
// letter (sentence input only) has a block of its own, sought apart.
#include "ime/engine/partial_select.h"

#include <cstring>

#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/engine_state.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/pinyin_syllables.h"
#include "ime/settings/options.h"

namespace {

// Tags the entries appended since from with cut.
void TagFrom(int32_t from, int32_t count, int32_t cut) {
  for (int32_t i = from; i < count && i <= kPageLimit; ++i) Engine.pageCuts[i] = cut;
}

// The least number of characters a text for a spelling of groups runs of
// letters has (0: any).
int32_t LeastUnits(int32_t groups) { return groups > 1 ? groups : 0; }

// The lines of a one-letter code, from its own block, with a cursor of
// their own.
int32_t FillOneLetterPart(CCandidateList* list, const char* part, int32_t* skip, int32_t max) {
  LookupCursor cursor = NoCursor();
  int32_t start = -1, end = -1;
  if (!IndexFiles.FindPrefixRange(part, &start, &end) || !CodeTable.HoldRange(start, end, &cursor) ||
      !CodeTable.SeekCode(&cursor, part)) {
    return 0;
  }
  return CodeTable.FillLines(cursor, list, skip, max, true);
}

}  // namespace

int32_t CandidateCut(int index) {
  if (index < 0 || index > kPageLimit) return 0;
  return Engine.pageCuts[index];
}

void ClearCandidateCuts() {
  for (int32_t& cut : Engine.pageCuts) cut = 0;
}

int32_t FillWholeList(const LookupCursor& cursor, const char* spelling, CCandidateList* list, int32_t skip,
                      int32_t max) {
  bool sentence = Options.sentence != 0;
  bool blockHeld = cursor.rangeStart != kNoLine;
  char letters[kMaxSpellingLetters + 1];
  int32_t groups = 1;
  SpellingLetters(spelling, size_t(kMaxSpellingLetters), letters, &groups);
  int32_t met = CodeTable.FillLines(cursor, list, &skip, max, false, LeastUnits(groups));
  if (met > max || (!blockHeld && !sentence)) return met;
  int32_t cuts[kMaxSplitPoints];
  int count = sentence ? FindSpellingCuts(spelling, cuts) : FindSyllableCuts(spelling, cuts);
  // Each part is sought with a cursor of its own; the code's cursor stays as
  // it is, so that paging reads the code again.
  for (int i = 0; i < count && met <= max; ++i) {
    char part[kMaxSpellingLetters + 1];
    int32_t partGroups = 1;
    size_t partLetters = SpellingLetters(spelling, size_t(cuts[i]), part, &partGroups);
    int32_t before = list->Count();
    if (partLetters == 1) {
      met += FillOneLetterPart(list, part, &skip, max - met);
    } else {
      LookupCursor partCursor = cursor;
      if (!blockHeld || !CodeTable.SeekCode(&partCursor, part)) continue;
      met += CodeTable.FillLines(partCursor, list, &skip, max - met, true, LeastUnits(partGroups));
    }
    TagFrom(before, list->Count(), cuts[i]);
  }
  return met;
}
