// The whole list of a code under partial selection: its own lines, then the
// lines of each leading part that ends at a syllable boundary. Every part
// shares the code's first two letters, so its lines lie in the range held
// for the code, and the table finds their first lines from the places it
// remembers for the code's prefixes.
#include "ime/engine/partial_select.h"

#include <cstring>

#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/pinyin_syllables.h"

namespace {

// Tags the entries appended since from with cut.
void TagFrom(int32_t from, int32_t count, int32_t cut) {
  for (int32_t i = from; i < count && i <= kPageLimit; ++i) Engine.pageCuts[i] = cut;
}

}  // namespace

int32_t CandidateCut(int index) {
  if (index < 0 || index > kPageLimit) return 0;
  return Engine.pageCuts[index];
}

void ClearCandidateCuts() {
  for (int32_t& cut : Engine.pageCuts) cut = 0;
}

int32_t FillWholeList(const LookupCursor& cursor, CCandidateList* list, int32_t skip, int32_t max) {
  int32_t met = CodeTable.FillLines(cursor, list, &skip, max, false);
  if (met > max || cursor.rangeStart == kNoLine) return met;
  const char* code = cursor.codeKey;
  int32_t cuts[kMaxSplitPoints];
  int count = FindSyllableCuts(code, cuts);
  if (count == 0) return met;
  // Each part is sought with a cursor of its own in the same block; the
  // code's cursor stays as it is, so that paging reads the code again.
  for (int i = 0; i < count && met <= max; ++i) {
    char part[kMaxCodeLetters + 1];
    memcpy(part, code, size_t(cuts[i]));
    part[cuts[i]] = 0;
    LookupCursor partCursor = cursor;
    if (!CodeTable.SeekCode(&partCursor, part)) continue;
    int32_t before = list->Count();
    met += CodeTable.FillLines(partCursor, list, &skip, max - met, true);
    TagFrom(before, list->Count(), cuts[i]);
  }
  return met;
}
