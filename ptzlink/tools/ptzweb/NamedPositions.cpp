/*
 * Keeps named positions as a JSON table in memory and writes each change through to one file. Load
 * checks the whole document before taking any of it, so later lookups can index entries without
 * testing them again. Store and Remove edit a copy of the table and pass it to Save, which writes
 * the file first and adopts the copy afterwards, so a failed write leaves memory as it was. When
 * Load rejects a file, the reason stays in broken_ and Save refuses to write.
 */
#include "ptzlink/tools/ptzweb/NamedPositions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ptzweb {
namespace {

constexpr int kFormat = 1;

// Absent numbers become 0: an entry with a preset reads back with pan, tilt and zoom 0, an entry
// with coordinates with preset 0.
NamedPosition FromJson(const nlohmann::json& j) {
    NamedPosition p;
    p.name = j.value("name", "");
    p.pan = j.value("pan", 0);
    p.tilt = j.value("tilt", 0);
    p.zoom = j.value("zoom", 0);
    p.preset = j.value("preset", 0);
    return p;
}

// An entry has one of two shapes. With preset 3 only the name and the 3 are written, and the
// coordinates are dropped.
nlohmann::json ToEntry(const NamedPosition& p) {
    if (p.preset > 0) return {{"name", p.name}, {"preset", p.preset}};
    return {{"name", p.name}, {"pan", p.pan}, {"tilt", p.tilt}, {"zoom", p.zoom}};
}

// The numbers may be absent but must be integers when present, since a text there would make
// FromJson throw. The name is required because Store and Remove compare it.
bool ValidEntry(const nlohmann::json& e) {
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) return false;
    for (const char* key : {"pan", "tilt", "zoom", "preset"})
        if (e.contains(key) && !e[key].is_number_integer()) return false;
    return true;
}

bool ValidStore(const nlohmann::json& doc) {
    if (!doc.is_object() || doc.value("format", 0) != kFormat || !doc.contains("cameras") ||
        !doc["cameras"].is_object())
        return false;
    for (const auto& [key, camera] : doc["cameras"].items()) {
        if (!camera.is_object() || !camera.contains("positions") || !camera["positions"].is_array())
            return false;
        for (const auto& e : camera["positions"])
            if (!ValidEntry(e)) return false;
    }
    return true;
}

std::string Errno(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Writes `text` to a new file beside `path`, flushes it and renames it over `path`, then flushes
// the folder so that the rename itself survives a crash.
bool ReplaceFile(const std::string& path, const std::string& text, std::string* message) {
    // The new file lies in the same folder, so the rename stays within one file system and
    // replaces the old file in one step. mkostemp writes over the six X in place, hence the
    // writable, null-terminated copy.
    const std::string temp = path + ".new-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *message = Errno("cannot create a file beside", path);
        return false;
    }
    // mkostemp creates the file readable by its owner alone; this lets other users read it too.
    bool ok = ::fchmod(fd, 0644) == 0;
    // A write may take part of the text: if 4096 of 10000 bytes went out, the next call starts at
    // byte 4096. An interrupted call is repeated.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the condition so that it also runs after an earlier failure; its own
    // error counts as a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(name.data(), path.c_str()) == 0;
    // The message is built before unlink, which could change errno.
    if (!ok) {
        *message = Errno("cannot write", path);
        ::unlink(name.data());
        return false;
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or flushed is not
    // reported as a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

// Slot 2 with type 1 gives "slot 2 type 1". These keys are in the file, so another wording would
// no longer find stored cameras.
std::string NamedPositions::Key(int slot, int type) {
    return "slot " + std::to_string(slot) + " type " + std::to_string(type);
}

bool NamedPositions::Load(const std::string& path, std::string* message) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    broken_.clear();
    cameras_ = nlohmann::json::object();
    std::error_code ec;
    // If the existence test itself fails, the code goes on to open the file and reports the
    // trouble there.
    if (!std::filesystem::exists(path, ec) && !ec) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        broken_ = "cannot read " + path;
    } else {
        std::stringstream text;
        text << in.rdbuf();
        // The last argument turns exceptions off; malformed text comes back as a discarded value.
        const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (doc.is_discarded() || !ValidStore(doc))
            broken_ = path + " is not a file of named positions; it is left as it is";
        else
            cameras_ = doc["cameras"];
    }
    *message = broken_;
    return broken_.empty();
}

std::vector<NamedPosition> NamedPositions::List(int slot, int type) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<NamedPosition> out;
    auto it = cameras_.find(Key(slot, type));
    if (it == cameras_.end()) return out;
    for (const auto& e : (*it)["positions"]) out.push_back(FromJson(e));
    return out;
}

std::optional<NamedPosition> NamedPositions::Find(int slot, int type, const std::string& name) const {
    // Searches the copy that List made under the lock. Find must not lock as well, since the mutex
    // is not recursive.
    for (const NamedPosition& p : List(slot, type))
        if (p.name == name) return p;
    return std::nullopt;
}

bool NamedPositions::Store(int slot, int type, const NamedPosition& position, std::string* message) {
    if (position.name.empty() || position.name.size() > kMaxName) {
        *message = "name: expected 1 to " + std::to_string(kMaxName) + " characters";
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    nlohmann::json cameras = cameras_;
    // An unknown camera is inserted as null here and becomes an object just below.
    nlohmann::json& camera = cameras[Key(slot, type)];
    if (!camera.is_object())
        camera = {{"slot", slot}, {"type", type}, {"positions", nlohmann::json::array()}};
    nlohmann::json& list = camera["positions"];
    bool replaced = false;
    // Replacing in place keeps the order, and the limit does not apply: with 50 names stored, one
    // can still be overwritten while a 51st is refused.
    for (auto& e : list)
        if (e["name"] == position.name) {
            e = ToEntry(position);
            replaced = true;
        }
    if (!replaced) {
        if (list.size() >= kMaxPerCamera) {
            *message =
                "this camera has " + std::to_string(kMaxPerCamera) + " named positions; remove one first";
            return false;
        }
        list.push_back(ToEntry(position));
    }
    return Save(cameras, message);
}

bool NamedPositions::Remove(int slot, int type, const std::string& name, std::string* message) {
    std::lock_guard<std::mutex> lock(mutex_);
    nlohmann::json cameras = cameras_;
    auto it = cameras.find(Key(slot, type));
    bool found = false;
    if (it != cameras.end()) {
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& e : (*it)["positions"]) {
            if (e["name"] == name)
                found = true;
            else
                kept.push_back(e);
        }
        (*it)["positions"] = kept;
    }
    // Returns before Save, so a name that is not there causes no rewrite.
    if (!found) {
        *message = "no position named '" + name + "' on this camera";
        return false;
    }
    return Save(cameras, message);
}

// Callers hold mutex_ from copying the table until this returns, so no other change slips in
// between and gets lost.
bool NamedPositions::Save(const nlohmann::json& cameras, std::string* message) {
    if (!broken_.empty()) {
        *message = broken_;
        return false;
    }
    const nlohmann::json doc = {{"format", kFormat}, {"cameras", cameras}};
    if (!ReplaceFile(path_, doc.dump(2) + "\n", message)) return false;
    cameras_ = cameras;
    return true;
}

nlohmann::json NamedPositions::ToJson(const std::vector<NamedPosition>& positions) {
    nlohmann::json out = nlohmann::json::array();
    for (const NamedPosition& p : positions) out.push_back(ToEntry(p));
    return out;
}

}  // namespace ptzweb
