// The plug-in frame: the entry XenMain, the three system event handlers and the registration
// tables (command numbers, dialog hooks). User-interface thread only.
#pragma once

#include <cstdint>

#include "velahost/XenDialog.h"
#include "velahost/XenSystem.h"

struct HINSTANCE__;

// The command table: 72 numbers and their handlers, terminated by a zero entry.
extern const XenCommandNumber kCommandTable[];
constexpr int kCommandCount = 72;
// The 33 dialog hooks of the tool settings dialog, in publishing order.
extern const DialogHookInfo kDialogHooks[];
constexpr int kDialogHookCount = 33;

void OnNewModelEvent(const char* fileName, int reason);  // host event 1
void OnSaveSettingsEvent();                              // host event 43
int OnUnloadEvent(int reason);                           // host event 2

extern "C" __attribute__((visibility("default"))) int XenMain(int argc, char* argv[]);
