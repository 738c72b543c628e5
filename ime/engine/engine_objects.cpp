#include "ime/engine/engine_objects.h"

#include "ime/engine/lattice.h"
#include "ime/engine/phrase_store.h"

// Definition order is construction order within this file: candidate list,
// index files, code table, page stack, frequency store.
CCandidateList CandidateList;
CIndexFiles IndexFiles;
CCodeTable CodeTable;
CPageStack PageStack;
CFreqStore FreqStore;

void LoadEngineModule() {
  IndexFiles.LoadAssociationIndex();
  FreqStore.Load();
  PhraseStore.Load();
}

void UnloadEngineModule() {
  FreqStore.Unload();
  PhraseStore.Unload();
  Lattice.Close();
  ResetEngineState();
  PageStack.Free();
  CodeTable.Close();
  CodeTable.FreeRange();
  IndexFiles.FreeAll();
  CandidateList.Clear();
}
