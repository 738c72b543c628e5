// The whole list of a code under partial selection: its own lines, then the
// lines of each leading part that ends at a syllable boundary. Every part
// shares the code's first two letters, so its lines lie in the range held
// for the code, and the table finds their first lines from the places it
// remembers for the code's prefixes.
#include "ime/engine/partial_select.h"

#include <cstring>

#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/pinyin_syllables.h"

namespace {

// The cut of each entry of the page, by list index.
int32_t pageCuts[kPageLimit + 1] = {};

// Tags the entries appended since from with cut.
void TagFrom(int32_t from, int32_t count, int32_t cut) {
  for (int32_t i = from; i < count && i <= kPageLimit; ++i) pageCuts[i] = cut;
}

}  // namespace

int32_t CandidateCut(int index) {
  if (index < 0 || index > kPageLimit) return 0;
  return pageCuts[index];
}

void ClearCandidateCuts() {
  for (int32_t& cut : pageCuts) cut = 0;
}

int32_t FillWholeList(CCandidateList* list, const char* code, int32_t skip, int32_t max) {
  ClearCandidateCuts();
  int32_t met = CodeTable.FillLines(list, &skip, max, false);
  if (met > max || CodeTable.rangeBuffer == nullptr) return met;
  int32_t cuts[kMaxSplitPoints];
  int count = FindSyllableCuts(code, cuts);
  if (count == 0) return met;
  // Each part is sought as a code of its own, which leaves the cursor on its
  // first line; the code's cursor and key are put back afterwards, so that
  // paging reads the code again.
  char* cursor = CodeTable.cursor;
  char key[kMaxCodeLetters + 1];
  memcpy(key, CodeTable.codeKey, sizeof(key));
  for (int i = 0; i < count && met <= max; ++i) {
    char part[kMaxCodeLetters + 1];
    memcpy(part, code, size_t(cuts[i]));
    part[cuts[i]] = 0;
    if (!CodeTable.SeekCode(part)) continue;
    int32_t before = list->Count();
    met += CodeTable.FillLines(list, &skip, max - met, true);
    TagFrom(before, list->Count(), cuts[i]);
  }
  CodeTable.cursor = cursor;
  memcpy(CodeTable.codeKey, key, sizeof(key));
  return met;
}
