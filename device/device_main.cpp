// device.exe: the simulated handheld. Installs the product's cabinet when
// the input method is not installed yet, then shows the note-taking application
// with the input panel, interactively or running a script.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "device/device_args.h"
#include "device/device_window.h"
#include "device/focus_guard.h"
#include "device/host_callback.h"
#include "device/install_flow.h"
#include "device/panel_host.h"
#include "device/pump.h"
#include "device/script_runner.h"
#include "device/sip_standin_link.h"
#include "device/text_utf8.h"

namespace {

const int kDeviceWidth = 240;
const int kDeviceHeight = 320;

// GetMessageW returns 0 for WM_QUIT and -1 on an error, and either ends the loop.
int MessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchDeviceMessage(message);
  return 0;
}

int RunDevice(HINSTANCE instance, const DeviceArgs& args, const wchar_t* cab) {
  int width = kDeviceWidth * args.scale;
  int height = kDeviceHeight * args.scale;
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (screenWidth < width || screenHeight < height) {
    PrintLine(L"device: the screen is %d x %d, a %d x %d device needs one at least that big", screenWidth,
              screenHeight, width, height);
    return 2;
  }
  // Whole division: a screen 1024 pixels wide gives 4, so a device of scale 1 or 2 gets the note.
  // It is only a notice and the run goes on.
  if (screenWidth / kDeviceWidth != args.scale) {
    PrintLine(L"device: note: on a %d-pixel-wide screen the input method uses display scale %d", screenWidth,
              screenWidth / kDeviceWidth);
  }

  InstallDeviceCoreLibrary();
  InstallDeviceBrowser();
  // Without an option the product is installed only when it is not registered; --no-install goes
  // on even then.
  bool install = args.install == kInstallAlways || (args.install == kInstallIfMissing && !ProductRegistered());
  if (install && !InstallProduct(cab)) return 2;

  if (!CreateDeviceWindows(instance, width, height, args.scale)) {
    PrintLine(L"device: cannot make the device window (error %lu)", GetLastError());
    return 2;
  }
  InstallSipHandlers();
  InstallFocusGuard();
  bool started = StartInputMethod(HostCallbackObject());
  int result = 0;
  if (args.script[0] != 0) {
    // A script needs the input method, so a failed start gives 1 without running it; an
    // interactive run goes on either way.
    result = started ? RunScript(args.script, args.trace) : 1;
  } else {
    result = MessageLoop();
  }
  // The input method stops while the handlers and the focus guard are still in place, and the
  // windows go last. The exit button may have destroyed the device window before this point.
  StopInputMethod();
  RemoveSipHandlers();
  RemoveFocusGuard();
  DestroyDeviceWindows();
  return result;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  DeviceArgs args;
  wchar_t error[256];
  if (argv == nullptr || !ParseDeviceArgs(argc, argv, &args, error, 256)) {
    PrintLine(L"device: %ls", argv == nullptr ? L"no command line" : error);
    PrintLine(L"usage: device.exe [--vga] [--install | --no-install] [--cab FILE.cab] [--trace] [--script FILE]");
    PrintLine(L"       device.exe --uninstall");
    return 2;
  }
  // One call frees the array and its strings; args holds copies of the paths, so nothing points
  // into argv any more.
  LocalFree(argv);
  SetCallbackTrace(args.trace);

  wchar_t cab[MAX_PATH];
  if (args.cab[0] != 0) {
    // This cannot cut the path, as ParseDeviceArgs has refused one that does not fit MAX_PATH.
    lstrcpynW(cab, args.cab, MAX_PATH);
  } else if (!DefaultCabinet(cab, MAX_PATH)) {
    PrintLine(L"device: cannot find the folder of device.exe");
    return 2;
  }

  // TekaCE is registered without a threading model: it needs a single-threaded apartment.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com)) {
    PrintLine(L"device: CoInitializeEx failed (0x%08lx)", static_cast<unsigned long>(com));
    return 2;
  }
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  // Uninstalling skips RunDevice and gives 0 or 1. RunDevice gives 2 when the screen is too small
  // or the installation or the windows fail.
  int result = args.uninstall ? (UninstallProduct() ? 0 : 1) : RunDevice(instance, args, cab);
  CoUninitialize();
  return result;
}
