/*
 * Turns web requests into calls to the camera library, which has one current camera at a time, and
 * answers with JSON replies. Whoever calls the library holds library_, selects a camera, does the
 * work and selects selected_ again. Where both mutexes are needed, library_ is taken before
 * state_. The configuration, the slots and selected_ are written under both, so holding either one
 * is enough to read them; held_ and the cached replies belong to state_. Moves are recorded per
 * holder, so that Drop, ExpireHolds, Scan and Close can stop what a holder left running.
 */
#include "ptzlink/tools/ptzweb/CameraDesk.h"

#include <Ptzlink.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

#include "ptzlink/tools/ptzctl/Session.h"

namespace ptzweb {
namespace {

using ptzctl::HasCurrentCamera;

constexpr int kPelcoD = 10;
// Limits the wait for a camera that is present but not ready yet; an absent one is reported
// without waiting.
constexpr auto kReadyWait = std::chrono::seconds(3);
constexpr auto kDetailAge = std::chrono::milliseconds(500);
constexpr auto kReadWait = std::chrono::milliseconds(5);  // what a read waits for a busy library

}  // namespace

// Accepts JSON integers only: 2.0 and "2" are refused. On false, *out is left as it was.
bool WholeNumber(const nlohmann::json& value, long long* out) {
    if (value.is_number_unsigned()) {
        // Unsigned values beyond the signed range would wrap round to negative ones.
        const auto u = value.get<std::uint64_t>();
        // The largest accepted value is 9223372036854775807; one more is refused.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return false;
        *out = static_cast<long long>(u);
        return true;
    }
    // This test is true for unsigned numbers as well, which is why they are handled first.
    // Negative numbers arrive here.
    if (!value.is_number_integer()) return false;
    *out = value.get<long long>();
    return true;
}

CameraDesk::~CameraDesk() {
    Close();
}

// The caller holds library_. The file is loaded before state_ is taken, so readers don't wait for
// the disk, and both members change under one lock, so slots_ always belongs to config_.
void CameraDesk::ReadConfig() {
    ptzctl::SlotConfig config = ptzctl::SlotConfig::Load(ptzctl::kConfigPath);
    std::vector<int> slots = config.ConfiguredSlots();
    std::lock_guard<std::mutex> state(state_);
    config_ = std::move(config);
    slots_ = std::move(slots);
}

// On false the desk stays closed and message comes from ConfigUsable, though config_ and slots_
// already hold what was read.
bool CameraDesk::Open(std::string* message) {
    std::lock_guard<std::mutex> library(library_);
    ReadConfig();
    if (!ptzctl::ConfigUsable(config_, message)) return false;
    CameraInit(0);
    open_ = true;
    return true;
}

// A second call finds open_ false and does nothing, so the destructor can follow an explicit
// Close. The stop has to come before CameraUninit, while the library still has the cameras.
void CameraDesk::Close() {
    std::lock_guard<std::mutex> library(library_);
    std::lock_guard<std::mutex> state(state_);
    if (!open_) return;
    std::set<int> zooms;
    for (const auto& [holder, held] : held_) zooms.insert(held.zooms.begin(), held.zooms.end());
    StopLocked(zooms);
    held_.clear();
    CameraUninit();
    open_ = false;
}

int CameraDesk::Count() const {
    std::lock_guard<std::mutex> lock(state_);
    return static_cast<int>(slots_.size());
}

int CameraDesk::Selected() const {
    std::lock_guard<std::mutex> lock(state_);
    return selected_;
}

// Slots count from 1 and typeCodes from 0, so slot 9 has its type in typeCodes[8]. A camera number
// out of range gives false.
bool CameraDesk::IsPelcoD(int camera) const {
    std::lock_guard<std::mutex> lock(state_);
    return camera >= 0 && camera < static_cast<int>(slots_.size()) &&
           config_.typeCodes[slots_[camera] - 1] == kPelcoD;
}

// An unknown camera number gives default-constructed traits instead of an error.
FamilyTraits CameraDesk::Traits(int camera) const {
    int slot = 0, type = 0;
    return SlotAndType(camera, &slot, &type) ? TraitsOf(type) : FamilyTraits{};
}

// Reads slot and type under one lock, so both come from the same configuration even if a scan
// replaces it. With slots 2, 6 and 9, camera 2 gives slot 9. On false the outputs are untouched.
bool CameraDesk::SlotAndType(int camera, int* slot, int* type) const {
    std::lock_guard<std::mutex> lock(state_);
    if (camera < 0 || camera >= static_cast<int>(slots_.size())) return false;
    *slot = slots_[camera];
    *type = config_.typeCodes[*slot - 1];
    return true;
}

std::string CameraDesk::Name(int camera) const {
    return "camera " + std::to_string(camera);
}

// An empty result means that *camera is set; otherwise the reply is the error to send. A JSON null
// stands for the selected camera, a value that isn't an integer gives 400, and a number outside
// the configuration gives 404.
std::optional<Reply> CameraDesk::CheckCamera(const nlohmann::json& value, int* camera) const {
    std::lock_guard<std::mutex> lock(state_);
    const int count = static_cast<int>(slots_.size());
    if (value.is_null()) {
        *camera = selected_;
        return std::nullopt;
    }
    long long n = 0;
    if (!WholeNumber(value, &n)) return Reply::Error(400, "camera: expected a camera number");
    // Compared as long long, before the cast: 4294967296 cast to a 32-bit int would turn into
    // camera 0.
    if (n < 0 || n >= count)
        return Reply::Error(404, "no camera " + std::to_string(n) + ": the configuration names " +
                                     std::to_string(count) + " camera" + (count == 1 ? "" : "s"));
    *camera = static_cast<int>(n);
    return std::nullopt;
}

// Needs library_ held and leaves the given camera selected, so the caller has to select selected_
// again. An ability of 0 counts as not ready yet.
CameraDesk::Readiness CameraDesk::ReadyLocked(int camera) {
    // open_ is tested first, so the library isn't called while it is closed.
    if (!open_ || CameraSelCam(camera) == CAMERA_BAD_INDEX || !HasCurrentCamera()) return Readiness::kAbsent;
    return CameraGetAbility() != 0 ? Readiness::kReady : Readiness::kNotYet;
}

// Runs body at most once, with library_ held and the camera selected, and returns whether it ran.
// The body must therefore not call a method that locks library_.
bool CameraDesk::WhenReady(int camera, const std::function<void()>& body) {
    // The lock is let go between looks, so a camera that is still starting holds up no other.
    const auto end = std::chrono::steady_clock::now() + kReadyWait;
    for (;;) {
        {
            std::lock_guard<std::mutex> library(library_);
            const Readiness ready = ReadyLocked(camera);
            if (ready == Readiness::kReady) {
                body();
                CameraSelCam(selected_);
                return true;
            }
            if (open_) CameraSelCam(selected_);
            // Waiting is for cameras that may still become ready; an absent one ends the loop at
            // the first look.
            if (ready == Readiness::kAbsent) return false;
        }
        // The clock is checked after the look, so even an expired wait has had one try.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Reply CameraDesk::List() {
    // While another request holds the library (a stop that waits for its camera, say), the list
    // is the one seen last instead of a wait.
    std::unique_lock<std::mutex> library(library_, std::defer_lock);
    if (!TryLibrary(library)) {
        std::lock_guard<std::mutex> state(state_);
        if (!lastList_.is_null()) {
            nlohmann::json body = lastList_;
            // The selection may have changed since the list was stored, so it is filled in anew.
            body["selected"] = selected_;
            return {200, body};
        }
    }
    // Reached without the lock only when no list has been stored yet, at the start or after a
    // scan; then there is nothing to show and the request waits.
    if (!library.owns_lock()) library.lock();
    nlohmann::json cameras = nlohmann::json::array();
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        const int slot = slots_[i], type = config_.typeCodes[slot - 1];
        std::string state = "absent";
        int ability = 0;
        // A camera that can't be selected keeps the state "absent" and ability 0, while one that
        // is there with ability 0 is "not ready".
        if (open_ && CameraSelCam(i) != CAMERA_BAD_INDEX && HasCurrentCamera()) {
            ability = CameraGetAbility();
            state = ability != 0 ? "ready" : "not ready";
        }
        cameras.push_back({{"camera", i},
                           {"slot", slot},
                           {"type", type},
                           {"driver", ptzctl::TypeName(type, slot)},
                           {"state", state},
                           {"ability", ability},
                           {"presets", type == kPelcoD},
                           {"can", Describe(TraitsOf(type))}});
    }
    if (open_) CameraSelCam(selected_);
    nlohmann::json body = {{"cameras", cameras}, {"selected", selected_}};
    std::lock_guard<std::mutex> state(state_);
    lastList_ = body;
    return {200, body};
}

// The camera number must already be checked, as by CheckCamera, because slots_ is indexed without
// a test.
Reply CameraDesk::Detail(int camera) {
    int slot = 0, type = 0;
    {
        std::lock_guard<std::mutex> lock(state_);
        slot = slots_[camera];
        type = config_.typeCodes[slot - 1];
    }
    nlohmann::json body = {{"camera", camera},
                           {"slot", slot},
                           {"type", type},
                           {"driver", ptzctl::TypeName(type, slot)},
                           {"presets", type == kPelcoD},
                           {"can", Describe(TraitsOf(type))}};
    {
        // While another command holds the library, a camera described less than half a second
        // ago is described as it was then (marked "cached") instead of waiting.
        std::unique_lock<std::mutex> library(library_, std::defer_lock);
        if (!TryLibrary(library)) {
            std::lock_guard<std::mutex> state(state_);
            auto it = lastDetail_.find(camera);
            // A description 300 ms old is returned; one 600 ms old is not, and the request goes on
            // to wait for the library.
            if (it != lastDetail_.end() && std::chrono::steady_clock::now() - it->second.at < kDetailAge) {
                nlohmann::json cached = it->second.body;
                cached["cached"] = true;
                return {200, cached};
            }
        }
    }
    // The lock tried above has been released by now. WhenReady locks library_ itself, and a
    // std::mutex can't be locked twice by the same thread.
    const bool ready = WhenReady(camera, [&] {
        body["state"] = "ready";
        body["ability"] = CameraGetAbility();
        // A Pelco-D dome reports nothing: asking it for its position would store a preset.
        int pan = 0, tilt = 0, zoom = 0;
        if (TraitsOf(type).reportsPosition && ReadPosition(&pan, &tilt, &zoom))
            body["position"] = {{"pan", pan}, {"tilt", tilt}, {"zoom", zoom}};
        else
            body["position"] = nullptr;
        int on = 0;
        // The conditions run from left to right: a dome isn't asked at all, and the power query is
        // sent only after CameraStatus reports success. If one of them fails, power is null,
        // meaning unknown, not off.
        if (type != kPelcoD && CameraStatus() == CAMERA_OK && CameraGetPowerStatus(&on) == CAMERA_OK)
            body["power"] = on != 0;
        else
            body["power"] = nullptr;
    });
    // Covers both an absent camera and one that stayed unready for the whole wait. This answer is
    // cached below like the others.
    if (!ready) {
        body["state"] = "not ready";
        body["position"] = nullptr;
        body["power"] = nullptr;
    }
    std::lock_guard<std::mutex> state(state_);
    lastDetail_[camera] = {body, std::chrono::steady_clock::now()};
    return {200, body};
}

// Expects a lock object that doesn't own the mutex yet. It tries at least once and then about
// every 250 microseconds for 5 ms, some twenty tries at most. The result is also visible in the
// lock itself, which the caller keeps.
bool CameraDesk::TryLibrary(std::unique_lock<std::mutex>& library) {
    for (const auto end = std::chrono::steady_clock::now() + kReadWait;
         !library.try_lock() && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    return library.owns_lock();
}

// Takes both locks because selected_ is read under either one. The number isn't checked here.
Reply CameraDesk::Select(int camera) {
    std::lock_guard<std::mutex> library(library_);
    std::lock_guard<std::mutex> state(state_);
    selected_ = camera;
    if (open_) CameraSelCam(camera);
    return {200, {{"selected", camera}}};
}

// The call runs inside WhenReady, with the camera selected and library_ held. A camera that never
// got ready gives 409, as does a missing selection; other failure codes of the library give 502.
Reply CameraDesk::Run(int camera, const char* what, const std::function<int()>& call) {
    int result = CAMERA_OK;
    if (!WhenReady(camera, [&] { result = call(); }))
        return Reply::Error(
            409, std::string(what) + ": " + Name(camera) + " is not ready (absent or not answering)");
    if (result == CAMERA_OK) return {200, {{"camera", camera}, {"done", what}}};
    if (result == CAMERA_NOT_SELECTED) return Reply::Error(409, std::string(what) + ": no camera selected");
    return Reply::Error(502, std::string(what) + ": " + Name(camera) + " refused the command");
}

// Only records the move or zoom; starting it is up to the caller. The cameras are kept in sets, so
// repeating a hold adds nothing but renews its time.
void CameraDesk::Hold(const std::string& holder, int camera, bool zoom) {
    std::lock_guard<std::mutex> lock(state_);
    Held& held = held_[holder];
    (zoom ? held.zooms : held.moves).insert(camera);
    held.heard = std::chrono::steady_clock::now();
}

// Renews the time of existing holds; a holder without any doesn't get an entry.
void CameraDesk::Hear(const std::string& holder) {
    std::lock_guard<std::mutex> lock(state_);
    auto it = held_.find(holder);
    if (it != held_.end()) it->second.heard = std::chrono::steady_clock::now();
}

// A hold ends when its age reaches the lease: with a lease of 2000 ms, one last heard exactly 2000
// ms ago is expired. Returns the number of holders removed, not of cameras.
int CameraDesk::ExpireHolds(std::chrono::steady_clock::time_point now, std::chrono::milliseconds lease) {
    {
        // A look at the holds first, which costs no wait for the library.
        std::lock_guard<std::mutex> state(state_);
        bool any = false;
        for (const auto& [holder, held] : held_) any = any || now - held.heard >= lease;
        if (!any) return 0;
    }
    // state_ was released first to keep the lock order. Holds may have been renewed or dropped in
    // between, so the loop below judges them afresh and may find none expired.
    std::lock_guard<std::mutex> library(library_);
    std::set<int> zooms;
    int expired = 0;
    {
        std::lock_guard<std::mutex> state(state_);
        for (auto it = held_.begin(); it != held_.end();) {
            if (now - it->second.heard < lease) {
                ++it;
                continue;
            }
            zooms.insert(it->second.zooms.begin(), it->second.zooms.end());
            it = held_.erase(it);
            ++expired;
        }
    }
    if (expired > 0) StopLocked(zooms);
    return expired;
}

// Takes back the record without stopping the camera. The entry goes once both sets are empty; left
// behind, it would expire later and cause a needless stop.
void CameraDesk::Release(const std::string& holder, int camera, bool zoom) {
    std::lock_guard<std::mutex> lock(state_);
    auto it = held_.find(holder);
    if (it == held_.end()) return;
    (zoom ? it->second.zooms : it->second.moves).erase(camera);
    if (it->second.moves.empty() && it->second.zooms.empty()) held_.erase(it);
}

// A holder with nothing held returns before any stop is sent.
void CameraDesk::Drop(const std::string& holder) {
    std::lock_guard<std::mutex> library(library_);
    std::set<int> zooms;
    {
        std::lock_guard<std::mutex> state(state_);
        auto it = held_.find(holder);
        if (it == held_.end()) return;
        zooms = it->second.zooms;
        held_.erase(it);
    }
    StopLocked(zooms);
}

// Leaves the records in held_ as they are.
void CameraDesk::StopAll(const std::set<int>& zooms) {
    std::lock_guard<std::mutex> library(library_);
    StopLocked(zooms);
}

// Needs library_ held and must not lock state_, which Close already holds when it calls this.
// Motion is stopped on all reachable cameras, whoever holds them, but zoom only on those listed:
// with three cameras and zooms {1}, that is three motion stops and one zoom stop.
void CameraDesk::StopLocked(const std::set<int>& zooms) {
    if (!open_) return;
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i)
        if (CameraSelCam(i) != CAMERA_BAD_INDEX && HasCurrentCamera()) {
            StopMotion(TraitsOf(config_.typeCodes[slots_[i] - 1]));
            if (zooms.count(i)) CameraZoomStop();
        }
    CameraSelCam(selected_);
}

// Gives JSON null when there is no position to tell, which includes a holder that only zooms. It
// looks once instead of using WhenReady, because it already holds library_.
nlohmann::json CameraDesk::HeldPosition(const std::string& holder) {
    std::lock_guard<std::mutex> library(library_);
    int camera = 0;
    {
        std::lock_guard<std::mutex> state(state_);
        auto it = held_.find(holder);
        if (it == held_.end() || it->second.moves.empty()) return nullptr;
        // The set is ordered, so with cameras 1 and 3 held this is camera 1.
        camera = *it->second.moves.begin();
    }
    // The traits are checked first, so a camera that can't report a position isn't even selected.
    if (!TraitsOf(config_.typeCodes[slots_[camera] - 1]).reportsPosition ||
        ReadyLocked(camera) != Readiness::kReady) {
        if (open_) CameraSelCam(selected_);
        return nullptr;
    }
    int pan = 0, tilt = 0, zoom = 0;
    const bool known = ReadPosition(&pan, &tilt, &zoom);
    CameraSelCam(selected_);
    if (!known) return nullptr;
    return {{"camera", camera}, {"pan", pan}, {"tilt", tilt}, {"zoom", zoom}};
}

Reply CameraDesk::Scan() {
    std::lock_guard<std::mutex> library(library_);
    // Held moves end before the scan: once the library lets go of the cameras, nothing could
    // stop them when their pages go away.
    std::map<std::string, Held> held;
    {
        std::lock_guard<std::mutex> state(state_);
        // Empties held_ in one step, so a later Drop or expiry finds no holds from before the
        // scan, whose camera numbers may no longer fit.
        held.swap(held_);
    }
    if (!held.empty()) {
        std::set<int> zooms;
        for (const auto& [holder, h] : held) zooms.insert(h.zooms.begin(), h.zooms.end());
        StopLocked(zooms);
    }
    // The scan opens every port itself, so the library lets go of the cameras first.
    if (open_) CameraUninit();
    // Stays false if the scan finds nothing, so commands after the error reply treat the cameras
    // as absent.
    open_ = false;
    CameraDetect();
    ReadConfig();
    if (!config_.found || config_.total == 0)
        return Reply::Error(
            500, std::string("the scan found no camera or could not write ") + ptzctl::kConfigPath);
    CameraInit(0);
    open_ = true;
    {
        std::lock_guard<std::mutex> state(state_);
        // The selection survives if its number still exists; with camera 2 selected and two
        // cameras found, it falls back to 0.
        if (selected_ >= static_cast<int>(slots_.size())) selected_ = 0;
        // Both caches describe the cameras by their old numbers, so they must not answer requests
        // after the scan.
        lastList_ = nullptr;
        lastDetail_.clear();
    }
    CameraSelCam(selected_);
    return {200, {{"found", slots_.size()}}};
}

// Like WhenReady but with a single look, and an ability of 0 doesn't keep the body from running.
// It still waits for library_, which the body must not lock again.
bool CameraDesk::WithCamera(int camera, const std::function<void()>& body) {
    std::lock_guard<std::mutex> library(library_);
    if (!open_ || CameraSelCam(camera) == CAMERA_BAD_INDEX || !HasCurrentCamera()) return false;
    body();
    CameraSelCam(selected_);
    return true;
}

}  // namespace ptzweb
