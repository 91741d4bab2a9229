// NamedPositions: the positions that people store under a name, per camera, kept in one JSON file
// of the work folder so that they survive a restart. A camera is known by its slot and type code
// (its ordinal changes when the configuration does); a position is pan, tilt and zoom, or, on a
// camera with presets of its own, the number of the preset that holds it.
//
// The file is read once, at Load, and rewritten whole after every change: into a temporary file
// beside it, flushed to the disk, then renamed over it, so that a crash leaves the old or the new
// file, never a mixture. A file that cannot be read or parsed is left alone: the store then
// refuses changes rather than overwrite what it could not keep.
//
// Thread-safety: every public function may be called from any thread.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace ptzweb {

struct NamedPosition {
    std::string name;
    int pan = 0, tilt = 0, zoom = 0;
    int preset = 0;  // 1-20 on a camera with presets of its own; 0 otherwise
};

class NamedPositions {
  public:
    static constexpr std::size_t kMaxName = 40;
    static constexpr std::size_t kMaxPerCamera = 50;

    // Reads `path`; a missing file is an empty store. False with *message when the file exists
    // but cannot be read or is not a store (the store then refuses every change).
    bool Load(const std::string& path, std::string* message);
    const std::string& path() const { return path_; }

    // The positions of the camera in `slot` with `type`, in the order they were first stored.
    std::vector<NamedPosition> List(int slot, int type) const;
    std::optional<NamedPosition> Find(int slot, int type, const std::string& name) const;

    // Stores `position` under its name (replacing one of that name) and rewrites the file. False
    // with *message when the name is empty or too long, the camera has too many positions, or the
    // file cannot be written (the store is then unchanged).
    bool Store(int slot, int type, const NamedPosition& position, std::string* message);
    // Removes the position of that name; false with *message when there is none or the file
    // cannot be written.
    bool Remove(int slot, int type, const std::string& name, std::string* message);

    // The positions as the page reads them.
    static nlohmann::json ToJson(const std::vector<NamedPosition>& positions);

  private:
    bool Save(const nlohmann::json& cameras, std::string* message);
    static std::string Key(int slot, int type);

    mutable std::mutex mutex_;  // guards everything below
    std::string path_;
    std::string broken_;  // why the file was not taken; non-empty: no changes allowed
    nlohmann::json cameras_ = nlohmann::json::object();
};

}  // namespace ptzweb
