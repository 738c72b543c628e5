#include "device/sip_standin_link.h"

#include "device/panel_host.h"
#include "platform/device/sip_standin.h"

void InstallSipHandlers() {
  SipStandInHandlers handlers = {HostSipShowIM, HostSipGetInfo, HostSipSetInfo};
  SipStandInSetHandlers(&handlers);
}

void RemoveSipHandlers() { SipStandInSetHandlers(nullptr); }
