// Connects the stand-in core library's input panel functions to this host.
#pragma once

// Installs the host's handlers for SipShowIM, SipGetInfo and SipSetInfo.
void InstallSipHandlers();
// Removes them again (before the host's windows go).
void RemoveSipHandlers();
