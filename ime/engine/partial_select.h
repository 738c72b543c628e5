// Partial selection: where a code's own candidates end, its list goes on with
// the words of its leading syllables, so that a phrase typed as one spelling
// can be taken a word at a time. The option "PartialSelect" switches it on.
#pragma once

#include <cstdint>

#include "ime/engine/code_table.h"

class CCandidateList;

// How many leading letters of the code candidate index of the page stands
// for: 0 for the code's own candidates, for association texts and for
// indexes outside the page.
int32_t CandidateCut(int index);
// Makes every entry of the page the code's own again; run whenever the
// candidate list is cleared.
void ClearCandidateCuts();

// Fills one page of the whole list of the spelling into list: first the
// lines at the cursor (sought for the spelling's letters) that begin with
// its code key (as a page of the code alone holds them; none when the cursor
// has no line), then, for each leading part of the spelling that ends at a
// syllable boundary, longest first, the lines whose code is exactly that
// part, in table order. Those lines lie in the cursor's block, which belongs
// to the code's first two letters; each part is sought with a cursor of its
// own. With sentence input a part of one letter is sought in its own block,
// also when the cursor has none, and the spelling may hold apostrophes: the
// lines are those of its letters, with at least one character per run of
// letters between them. skip entries of the whole list are passed over, the
// next up to max are appended; returns the entries met after the skipped
// ones, counted up to max + 1, as a page of the code alone counts its lines.
// The page's cuts are those of the entries appended, as lengths of the
// spelling.
int32_t FillWholeList(const LookupCursor& cursor, const char* spelling, CCandidateList* list, int32_t skip,
                      int32_t max);
