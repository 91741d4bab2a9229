// The session side of the stand-in host: what the runner (velahost-run) and tests use to set up a
// session, load plug-ins and drive input. Plug-ins do not include this header.
// Single-threaded: call from the thread that runs the session (the user-interface thread).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "velahost/XenTypes.h"

struct DialogItemMessage;

namespace velahost {

// One message that reached the message centre, error, prompt or status field.
struct SessionMessage {
    std::string field;  // "center", "error", "prompt", "status"
    int type = 0;       // message centre type
    std::string text;
    std::string detail;
};

// Resets the host to an empty session: no model, views closed, the clock at one hour (never 0),
// queues and messages empty.
// Plug-ins still loaded are unloaded first.
void ResetSession();
// Loads a scene (JSON: units, views, elements, OBJ meshes relative to the scene file). On failure
// returns XEN_ERROR with a reason in *error; the previous model stays.
StatusInt LoadScene(const std::string& path, std::string* error);
// Makes every view width x height pixels (16 .. 4096 each), laid out on the screen as four
// columns of two rows. Each view keeps the width and centre of its window; the window's height
// follows the new shape. XEN_ERROR for a size out of range.
StatusInt SetViewSize(int width, int height);
// Creates an empty model: design units per metre, metric or not, 3-D or not; all views open
// looking down at the origin.
void CreateEmptyModel(double uorPerMeter, bool metric, bool is3d);
// Adds a triangle mesh to the active model (indices: three per triangle, into vertices); returns its
// element id, 0 without a model or for an index out of range.
uint32_t AddTriangleMesh(const std::vector<DPoint3d>& vertices, const std::vector<uint32_t>& indices,
                         const std::string& name);
// Number of locate index builds so far in this process: a loaded scene is indexed while it loads,
// each mesh added afterwards when it is added, never on a locate.
int LocateIndexBuilds();
// Sets the user preference file of the session (created on first write). Empty: none.
void SetPreferenceFile(const std::string& path);
// Loads a plug-in shared library with dlopen, finds XenMain and calls it. Its resource file is
// the library's name with ".rsc" in the same folder unless rscPath is given. XEN_ERROR with a
// reason when it cannot be loaded or XenMain fails.
StatusInt LoadPlugin(const std::string& path, const std::string& rscPath, std::string* error);
// Registers a plug-in record without a library, for plug-in code linked into a test binary: its
// calls then use rscPath as their resource file and register under name.
StatusInt AttachTestPlugin(const std::string& name, const std::string& rscPath);
// Sends the unload event to the plug-in (by its library file stem, e.g. "libnavlens") and closes it.
StatusInt UnloadPlugin(const std::string& name);
std::vector<std::string> LoadedPlugins();
// The command numbers registered by a plug-in, in registration order.
std::vector<uint32_t> RegisteredCommands(const std::string& name);
// Hook ids published by a plug-in, in table order.
std::vector<int> PublishedHooks(const std::string& name);
// Calls dialog item hook hookId of the plug-ins with message (as the dialog engine would).
// XEN_ERROR when no plug-in published that hook.
StatusInt CallDialogHook(int hookId, DialogItemMessage* message);
// Runs a key-in by number (or by text with Keyin) now, then any queued key-ins. XEN_ERROR when the
// number is not registered (a message is shown).
StatusInt RunCommand(uint32_t number, const std::string& arguments);
StatusInt Keyin(const std::string& text);
// The key-in words of every loaded plug-in's command table ("camera edit", ...), in table order.
std::vector<std::string> KeyinWords();
// Sends the new-model event (reason) and the save-settings event to every plug-in.
void SendNewModelEvent(int reason);
void SendSaveSettingsEvent();

// ---- input: positions are view pixels relative to the view's content rectangle ----
// Buttons of Press and Release.
constexpr int kDataButton = 1;
constexpr int kResetButton = 3;
// A data / reset button press and release at (x, y) of the view with qualifier mask.
void DataButton(int view, int x, int y, int qualifier);
// Only the press, or only the release, of a button (kDataButton or kResetButton) at (x, y).
void Press(int view, int x, int y, int button, int qualifier);
void Release(int view, int x, int y, int button, int qualifier);
// Places the tentative point at (x, y) of the view (the design point there on the view's active
// depth); the next data or reset press receives it as its point and clears it. XEN_ERROR for a
// view that is not open.
StatusInt Tentative(int view, int x, int y);
void ResetButton(int view, int x, int y, int qualifier);
// The cursor moves to (x, y) of the view (one mouse message, dispatched).
void Motion(int view, int x, int y, int qualifier);
// The cursor rests at (x, y) for ms milliseconds (no-motion events while the clock advances).
// With motionStopped false it goes on resting where an earlier Rest left it: no new motion-stopped
// event, as the idle time of a window system goes on.
void Rest(int view, int x, int y, uint32_t ms, bool motionStopped = true);
// A key typed in the window with the input focus (code: character or 0xF00000VV), qualifier.
void Key(uint32_t code, int qualifier);
// Queues raw mouse messages without dispatching them (for tests of queue handling).
void QueueMouseMessage(int view, unsigned message, int x, int y, unsigned wParam);
// Queues a key (code as for Key) for the window with the input focus without dispatching it, at
// the present host time (for tests of queue handling).
void QueueKey(uint32_t code);
// A report of a 3-D input device (translations and rotation vector, rotation scale 1) over view:
// handed to the active tool's OnInputDeviceEvent, with the cursor in that view.
void InputDevice(int view, double tx, double ty, double tz, double rx, double ry, double rz);
// Dispatches everything queued.
void DispatchMessages();
// Advances the host clock.
void Advance(uint32_t ms);
uint32_t Now();
// How many view monitors and view transient handlers are registered with the view manager.
int RegisteredViewMonitors();
int RegisteredTransientHandlers();
// Makes the next dynamic updates of a view stop with the given reasons, one each (2, 3 or 7).
void ScheduleDynamicAborts(int view, const std::vector<int>& reasons);

// ---- output ----
std::vector<SessionMessage> Messages();
void ClearMessages();
// One JSON object on one line: view, cameraOn, eye, target, up, lensAngle (degrees), front, back,
// window, origin, delta. "{}" for a bad view.
std::string CameraJson(int view);
// Renders the view (its model elements and transients) and writes a PNG (replacing the file).
// XEN_ERROR on failure.
StatusInt Snapshot(int view, const std::string& pngPath);
// Called on the session's thread after each render of a view (full, dynamic or a snapshot), with
// the view's number; its picture is then LastPicture's. An empty function removes it.
void SetRedrawListener(std::function<void(int view)> listener);
// Renders the view now, as a full update does. XEN_ERROR for a view that is not open.
StatusInt RenderViewNow(int view);
// The view's last render: its pixels (0xAABBGGRR, rows top first, valid until the next render) and
// size. False for a view that has no picture.
bool LastPicture(int view, const uint32_t** pixels, int* width, int* height);
// The view's last render as a PNG in *png. XEN_ERROR for a view that has no picture.
StatusInt EncodeLastPicture(int view, std::string* png);
// A picture (0xAABBGGRR pixels, rows top first) as a PNG in *png, encoded as the host's own
// pictures are. May be called on any thread. False for an empty picture.
bool EncodePicture(const uint32_t* pixels, int width, int height, std::string* png);
// Where a design point appears in a view: view pixels (0, 0 top left) and depth 0 (back) .. 1
// (front). False for a view that is not open or a point behind the eye.
bool PointToViewPixel(int view, const DPoint3d& point, double* x, double* y, double* depth);
// Asks each loaded plug-in that exports XenDescribeState to describe `topic`; one text per
// plug-in that answered.
std::vector<std::string> DescribePluginState(const std::string& topic);
// Pixel (x, y) of the view's last render as 0xAABBGGRR; 0 outside.
uint32_t PixelAt(int view, int x, int y);
// Statistics of the last render of a view: number of drawn primitives and of changed pixels.
int LastDrawCount(int view);

}  // namespace velahost
