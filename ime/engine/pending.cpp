// Placeholders for the parts of the engine that are still being written;
// each is removed when its real implementation lands.
#include "ime/engine/code_table.h"
#include "ime/engine/freq_store.h"

void CIndexFiles::LoadAssociationIndex() {}

CFreqStore::CFreqStore() : buffer(nullptr), length(0) {}
CFreqStore::~CFreqStore() {}
void CFreqStore::Load() {}
void CFreqStore::Unload() {}
