/*
 * Defines Host and its reset, which assigns member by member and forgets exportWindow without
 * destroying that window.
 */
#include "ime/host/host_state.h"

namespace {

const HostState kHostStateAtLoad = {0, 0, nullptr};

}  // namespace

HostState Host = kHostStateAtLoad;

void ResetHostState() {
  Host.serverLocks = kHostStateAtLoad.serverLocks;
  Host.liveInputMethods = kHostStateAtLoad.liveInputMethods;
  Host.exportWindow = kHostStateAtLoad.exportWindow;
}
