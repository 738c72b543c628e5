// Where the device program's parts lie on the screen: a strip at the top with
// the options button, the application's title, the panel button and the exit
// button; the note box below it; the input panel docked where the input
// method asks. One layout serves painting and hit testing.
#pragma once

#include <windows.h>

enum StripButton { kStripNone = -1, kStripOptions = 0, kStripPanel, kStripExit, kStripButtonCount };

struct DeviceLayout {
  RECT strip;                        // the top strip, client pixels of the device window
  RECT buttons[kStripButtonCount];   // options, panel, exit
  RECT title;                        // the application's name
  RECT edit;                         // the note box
  RECT panel;                        // the host's panel window (empty when hidden)
};

// The strip's height in pixels at scale 1.
const int kStripHeight = 20;

// width x height is the device window, scale the display scale, sipRect the
// panel's rectangle reported by the input method (device window pixels).
// The note box ends above the panel when the panel is shown.
void ComputeDeviceLayout(int width, int height, int scale, const RECT& sipRect, bool panelShown,
                         DeviceLayout* layout);

StripButton HitTestStrip(const DeviceLayout& layout, int x, int y);
