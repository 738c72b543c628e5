#include "ime/engine/engine_objects.h"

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
}

void UnloadEngineModule() {
  FreqStore.Unload();
  ResetEngineState();
  PageStack.Free();
  CodeTable.Close();
  CodeTable.FreeRange();
  IndexFiles.FreeAll();
  CandidateList.Clear();
}
