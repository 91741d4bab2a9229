// CameraDesk: the web panel's one way into the library. The library keeps a single current camera
// for the whole process, so every request selects its camera and runs its calls under one lock
// (checks, the selection, holds and a list seen while that lock is busy take another one);
// results become an HTTP status and a message a person can read. A camera that is still starting
// is waited for without the lock. The desk also remembers which page holds a move on which camera,
// so that a page that goes away (or is no longer heard from) leaves no camera turning.
//
// Thread-safety: every public function may be called from any thread.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "ptzlink/tools/ptzctl/SlotConfig.h"
#include "ptzlink/tools/ptzweb/CameraFamily.h"

namespace ptzweb {

// The outcome of a request: status 200 with a JSON body, or an error status with a message.
struct Reply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();

    static Reply Error(int status, const std::string& message) { return {status, {{"error", message}}}; }
    bool ok() const { return status == 200; }
};

// A JSON whole number that fits into 64 signed bits (larger ones are refused, not wrapped).
bool WholeNumber(const nlohmann::json& value, long long* out);

class CameraDesk {
  public:
    CameraDesk() = default;
    ~CameraDesk();
    CameraDesk(const CameraDesk&) = delete;
    CameraDesk& operator=(const CameraDesk&) = delete;

    // Reads the configuration in the current folder and initialises the library; false with
    // *message when there is no configuration.
    bool Open(std::string* message);
    // Closes the library (also done by the destructor).
    void Close();

    int Count() const;
    int Selected() const;
    bool IsPelcoD(int camera) const;
    // What the family of `camera` can do; the slot and type code that name it across restarts.
    FamilyTraits Traits(int camera) const;
    bool SlotAndType(int camera, int* slot, int* type) const;

    // A camera number taken from a request: the given one, or the selected camera when absent.
    // An error reply when the value is no camera.
    std::optional<Reply> CheckCamera(const nlohmann::json& value, int* camera) const;

    // Slot, type, driver and state of every camera (no camera is asked for its position); while
    // another command is being carried out, the list as it was last seen.
    Reply List();
    // One camera with its position and power, as far as it reports them; while another command
    // is being carried out, as it was described within the last half second ("cached": true).
    Reply Detail(int camera);
    // Makes `camera` the selected one.
    Reply Select(int camera);

    // Selects `camera`, waits for it to be ready and runs `call` under the lock; `what` names
    // the command in the messages.
    Reply Run(int camera, const char* what, const std::function<int()>& call);

    // Moves held by pages: `holder` (a page's connection) holds a move or a zoom on `camera` until
    // it stops it.
    // A hold lasts while its page is heard from: Hold and Hear renew it, and ExpireHolds treats a
    // holder not heard from for `lease` as gone (as Drop does).
    void Hold(const std::string& holder, int camera, bool zoom);
    void Hear(const std::string& holder);
    int ExpireHolds(std::chrono::steady_clock::time_point now, std::chrono::milliseconds lease);
    void Release(const std::string& holder, int camera, bool zoom);
    // Forgets a page; when it still held a move, every camera is stopped (and a held zoom too).
    void Drop(const std::string& holder);
    // Stops every camera's motion, and the zoom of the cameras in `zooms`. (A camera takes one
    // command at a time: a zoom stop posted right after a stop could replace it, so a camera
    // gets the zoom stop only when its zoom was held.)
    void StopAll(const std::set<int>& zooms = {});

    // The position of the camera that `holder` holds a move on, as the camera reports it; null
    // when it holds none or the camera reports no position.
    nlohmann::json HeldPosition(const std::string& holder);

    // Stops what pages held, probes every port, rewrites the configuration and opens the library
    // again.
    Reply Scan();

    // Runs `body` under the library lock with `camera` current (for the image function).
    bool WithCamera(int camera, const std::function<void()>& body);

  private:
    enum class Readiness { kReady, kNotYet, kAbsent };
    // Selects `camera` and tells whether it takes commands.
    Readiness ReadyLocked(int camera);
    // Waits (without the lock) until `camera` is ready, then runs `body` under the lock with it
    // current; false when it is absent or did not become ready in time.
    bool WhenReady(int camera, const std::function<void()>& body);
    // Takes `library` if it comes free within a few milliseconds; false when it stays busy.
    bool TryLibrary(std::unique_lock<std::mutex>& library);
    void StopLocked(const std::set<int>& zooms);
    void ReadConfig();
    std::string Name(int camera) const;

    // Two locks, taken in this order: `library_` for the library's calls (and open_), held while
    // one camera is selected and its command carried out; `state_` for what requests only read or
    // note (the configuration, the selection, the holds, the last list), so that those never wait
    // behind a camera. config_, slots_ and selected_ change only with both held.
    std::mutex library_;
    mutable std::mutex state_;
    nlohmann::json lastList_;
    struct Described {
        nlohmann::json body;
        std::chrono::steady_clock::time_point at;
    };
    std::map<int, Described> lastDetail_;
    ptzctl::SlotConfig config_;
    std::vector<int> slots_;
    bool open_ = false;
    int selected_ = 0;
    struct Held {
        std::set<int> moves, zooms;
        std::chrono::steady_clock::time_point heard;
    };
    std::map<std::string, Held> held_;
};

}  // namespace ptzweb
