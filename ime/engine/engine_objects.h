// The engine's module-level objects. They are built when the library is
// loaded, in this order, and torn down in the reverse order when it is
// unloaded (so the frequency store is written back first).
#pragma once

#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/page_stack.h"
#include "ime/engine/freq_store.h"

extern CCandidateList CandidateList;
extern CIndexFiles IndexFiles;
extern CCodeTable CodeTable;
extern CPageStack PageStack;
extern CFreqStore FreqStore;

// Load steps of the objects: the association index and the frequency file.
void LoadEngineModule();
// Writes every store the engine keeps that holds changes not yet written
// (the frequency file and the learned phrases): called when the panel is hidden, when its window
// goes, and once the user pauses after a burst of changes, so that learned
// choices outlive a process that never unloads the library. A store that
// fails to write keeps its changes for the next call.
void SaveEngineStores();
// True while a store holds changes not yet written.
bool EngineStoresChanged();
// Teardown in reverse order: frequency store saved and freed, page stack,
// code table closed and freed, index texts freed, candidate list emptied.
void UnloadEngineModule();
