// ScriptedFaces: a face source for tests that plays a script of frames (a face at a given
// centre, no face, or a refused frame) instead of running the detector. A face is a 60-pixel
// square around its centre. Not thread-safe.
#pragma once

#include "ptzlink/face/FaceTracker.h"

namespace ptz::testing {

// One frame of a script: what the detector does with it.
struct Seen {
    enum Kind { kFace, kNoFace, kRefused } kind = kFace;
    int cx = 0, cy = 0;
};
inline Seen Face(int cx, int cy) {
    return {Seen::kFace, cx, cy};
}
inline const Seen kNoFace{Seen::kNoFace};
inline const Seen kRefused{Seen::kRefused};

// Plays a script of frames; a face is a 60-pixel square around its centre.
class ScriptedFaces final : public FaceSource {
  public:
    void Next(const Seen& seen) { seen_ = seen; }
    bool Detect(const unsigned char* frame) override {
        if (!frame || seen_.kind == Seen::kRefused) return false;
        count_ = seen_.kind == Seen::kFace ? 1 : 0;
        FaceRect& r = track_.rect;
        r.x0 = static_cast<int16_t>(seen_.cx - 30);
        r.y0 = static_cast<int16_t>(seen_.cy - 30);
        r.x1 = static_cast<int16_t>(seen_.cx + 30);
        r.y1 = static_cast<int16_t>(seen_.cy + 30);
        r.cx = static_cast<int16_t>(seen_.cx);
        r.cy = static_cast<int16_t>(seen_.cy);
        r.size = 60;
        return true;
    }
    int TrackCount() const override { return count_; }
    const FaceTrack* Track(int i) const override { return i >= 0 && i < count_ ? &track_ : nullptr; }

  private:
    Seen seen_;
    FaceTrack track_;
    int count_ = 0;
};

}  // namespace ptz::testing
