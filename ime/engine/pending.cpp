// Placeholders for the parts of the engine that are still being written;
// each is removed when its real implementation lands.
#include "ime/engine/code_table.h"

