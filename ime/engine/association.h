// Follow-on words offered after a character has been committed.
#pragma once

// Looks the committed text (at most 2 UTF-16 units) up in the association
// index and fills the candidate list and line with what follows it. Does
// nothing while letters are still spelled (a commit that left some).
void EngineAfterCommit(const char16_t* text);
