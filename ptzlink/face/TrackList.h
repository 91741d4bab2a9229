// The faces followed from frame to frame: 100 track slots and the ordered list of active tracks.
// Not thread-safe; owned and driven by one FaceDetector.
#pragma once

#include <array>
#include <cstdint>

#include "ptzlink/face/FaceTypes.h"

namespace ptz {

constexpr int kMaxTracks = 100;

class TrackList {
  public:
    TrackList();

    // Matches the groups of one processed frame against the tracks that existed before it: the
    // first not yet matched track a group touches takes the group's rectangle, an unmatched group starts a
    // new track at the end of the list while it has room, and every track no group touched is dropped.
    // Survivors keep their order.
    void Update(const FaceHit* groups, int groupCount, uint32_t frameCounter);

    // Number of tracks in the list.
    int Count() const { return count_; }
    // The i-th track of the list (0 is the oldest), or null when i is outside 0..Count()-1.
    const FaceTrack* At(int i) const;

  private:
    int StartTrack(const FaceRect& r, uint32_t frameCounter);

    std::array<FaceTrack, kMaxTracks> slots_{};
    std::array<int, kMaxTracks> list_{};
    int count_ = 0;
};

}  // namespace ptz
