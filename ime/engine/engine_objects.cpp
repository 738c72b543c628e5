#include "ime/engine/engine_objects.h"

#include <cstring>

#include "ime/engine/engine_state.h"

#include "ime/engine/lattice.h"
#include "ime/engine/phrase_store.h"

// Definition order is construction order within this file: candidate list,
// index files, code table, page stack, frequency store.
CCandidateList CandidateList;
CIndexFiles IndexFiles;
CCodeTable CodeTable(&IndexFiles);
CPageStack PageStack;
CFreqStore FreqStore;

void LoadEngineModule() {
  IndexFiles.LoadAssociationIndex();
  FreqStore.Load();
  PhraseStore.Load();
}

void SaveEngineStores() {
  if (FreqStore.changed) FreqStore.Save();
  PhraseStore.Save();  // writes only when it changed
}

bool EngineStoresChanged() { return FreqStore.changed || (PhraseStore.IsLoaded() && PhraseStore.dirty); }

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

namespace {

const int kMaxPathUnits = 260;

size_t Utf16Length(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace

bool OpenCodeTableFiles(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return false;
  size_t length = Utf16Length(path);
  // The index path is formed only for a path the device can hold; otherwise
  // no index is loaded and every lookup finds nothing.
  if (length > 4 && length < size_t(kMaxPathUnits)) {
    char16_t indexPath[kMaxPathUnits + 4];
    memcpy(indexPath, path, (length - 4) * sizeof(char16_t));
    const char16_t ext[] = u".idx";
    memcpy(indexPath + length - 4, ext, sizeof(ext));
    IndexFiles.LoadPrefixIndex(indexPath);
    CodeTable.Open(path);
    const char16_t finerExt[] = u".id3";
    memcpy(indexPath + length - 4, finerExt, sizeof(finerExt));
    if (CodeTable.reader.IsOpen()) {
      IndexFiles.LoadFinerIndex(indexPath, CodeTable.reader.fileSize);
    } else {
      IndexFiles.LoadFinerIndex(u"", 0);
    }
  } else {
    IndexFiles.LoadPrefixIndex(u"");
    IndexFiles.LoadFinerIndex(u"", 0);
    CodeTable.Open(path);
  }
  OpenLatticeBeside(path);
  return true;
}
