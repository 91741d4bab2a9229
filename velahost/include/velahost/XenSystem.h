// Plug-in entry, system events and key-in commands of the host.
//
// The host loads a plug-in (a shared library), looks up its exported entry XenMain and calls it
// with the command-line arguments; XenMain registers what the plug-in offers. Key-ins name a
// command number (0xGGCCVV00) with an argument string; the host calls the registered handler.
// User-interface thread only.
#pragma once

#include "velahost/XenTypes.h"

// The plug-in entry: exported with C linkage under this name. Returns XEN_SUCCESS to stay loaded.
#define XEN_ENTRY_NAME "XenMain"
using XenMainFunc = int (*)(int argc, char* argv[]);
// An optional export of a plug-in for scripted sessions and tests: writes a one-line description of
// `topic` (NUL-terminated, at most size bytes) and returns its length, or -1 for an unknown topic.
#define XEN_DESCRIBE_STATE_NAME "XenDescribeState"
using XenDescribeStateFunc = int (*)(const char* topic, char* out, int size);

// A command handler: receives the rest of the key-in line (never null; "" when none).
using XenCommandFunc = void (*)(const char* arguments);
// One entry of a command number table, terminated by an entry with number 0.
struct XenCommandNumber {
    XenCommandFunc function;
    uint32_t number;
};

// System events (xenSystem_setFunction codes) and the handler signature each expects.
constexpr int XEN_SYSTEM_NEW_MODEL =
    1;  // void (*)(const char* fileName, int reason); reason 1: new active model
constexpr int XEN_SYSTEM_UNLOAD = 2;          // int (*)(int reason): the plug-in is unloaded; returns 0
constexpr int XEN_SYSTEM_SAVE_SETTINGS = 43;  // void (*)(): store settings in the active model
using XenNewModelFunc = void (*)(const char* fileName, int reason);
using XenUnloadFunc = int (*)(int reason);
using XenSaveSettingsFunc = void (*)();
// Generic function pointer stored in a slot; the host calls it with the signature of its code.
using XenGenericFunc = void (*)();

extern "C" {

// Loads the key-in command table (key-in words -> command numbers) of file (null: the calling
// plug-in's resource file). Returns a host-owned table, or null when the file has none.
void* xenParse_loadCommandTable(RscFileHandle file);
// Registers a zero-terminated table of command numbers and handlers for the calling plug-in.
// The table must stay valid while the plug-in is loaded. XEN_ERROR for a null table.
StatusInt xenSystem_registerCommandNumbers(const XenCommandNumber* table);
// Installs (or, with null, removes) the calling plug-in's handler of a system event.
StatusInt xenSystem_setFunction(int code, XenGenericFunc function);
// Queues a key-in by command number with its arguments (atEnd: 1 after other queued input).
StatusInt xenDialog_cmdNumberQueue(int atEnd, uint32_t commandNumber, const char* arguments, int fromDialog);
StatusInt xenDialog_cmdNumQueueExt(int atEnd, uint32_t commandNumber, const char* arguments, int fromDialog,
                                   int reserved);
// Queues a key-in typed as text ("word [arguments]" or "0xNNNNNNNN [arguments]").
StatusInt xenSystem_queueKeyin(const char* keyin);
// Starts the host's default command (ends the current primitive tool).
void xenState_startDefaultCommand();
// Restarts the current primitive command (its RestartTool).
void xenState_restartCurrentCommand();
// Starts a view command: function is called with the view of the next data point (null: none);
// prompt and cursor are host numbers. Ended by xenState_exitViewCommand.
using XenViewCommandFunc = void (*)(int view);
void xenState_startViewCommand(XenViewCommandFunc function, int prompt, int cursor);
void xenState_exitViewCommand(int restart);
// Input generator state: data point and reset go to the state functions until exited.
void xenState_startInputGenerator();
void xenState_exitInputGenerator();
// State functions: 1 data point: void (*)(const DPoint3d* point, int view); 2 reset: void (*)().
using XenDataPointFunc = void (*)(const DPoint3d* point, int view);
using XenResetFunc = void (*)();
void xenState_setFunction(int slot, XenGenericFunc function);

}  // extern "C"

// The number of the command being executed (0 outside a command handler).
extern "C" uint32_t* const xenCommandNumberP;

struct HINSTANCE__;
extern "C" {
// The module of the plug-in whose code is being loaded or entered (valid during its static
// construction, XenMain and its callbacks); null outside.
HINSTANCE__* xenSystem_getCurrentModule();
}
