/*
 * Follows faces from frame to frame by rectangle overlap. A track stays in its slot while it
 * lives, and list_ holds slot numbers in age order, so dropping a track moves numbers and not
 * tracks. Update matches groups and starts tracks first and frees slots last, so a slot given up
 * in one call can be reused from the next.
 */
#include "ptzlink/face/TrackList.h"

namespace ptz {

TrackList::TrackList() {
    for (FaceTrack& t : slots_) t.active = 0;
}

const FaceTrack* TrackList::At(int i) const {
    if (i < 0 || i >= count_) return nullptr;
    return &slots_[list_[i]];
}

// Takes the lowest free slot, so slot order is not age order: if track 0 of list 0, 1, 2 was
// dropped, the next new track makes it 1, 2, 0.
int TrackList::StartTrack(const FaceRect& r, uint32_t frameCounter) {
    for (int s = 0; s < kMaxTracks; ++s) {
        FaceTrack& t = slots_[s];
        if (t.active) continue;
        t.rect = r;
        t.previousRect = r;
        t.dx = 0;
        t.dy = 0;
        t.lastSeen = static_cast<int32_t>(frameCounter);
        t.hits = 1;
        t.misses = 0;
        t.active = 1;
        return s;
    }
    return -1;
}

void TrackList::Update(const FaceHit* groups, int groupCount, uint32_t frameCounter) {
    std::array<bool, kMaxTracks> seen{};
    const int previous = count_;
    for (int g = 0; g < groupCount; ++g) {
        const FaceRect r = RectOf(groups[g]);
        int match = -1;
        for (int i = 0; i < previous && match < 0; ++i) {
            const FaceTrack& t = slots_[list_[i]];
            // A track takes at most one group per frame, so two faces never collapse into one.
            if (t.active && !seen[list_[i]] && Intersects(t.rect, r)) match = list_[i];
        }
        if (match >= 0) {
            FaceTrack& t = slots_[match];
            // The movement needs the old centre, so it is taken before t.rect is overwritten.
            t.dx = static_cast<int16_t>(r.cx - t.rect.cx);
            t.dy = static_cast<int16_t>(r.cy - t.rect.cy);
            t.previousRect = t.rect;
            t.rect = r;
            t.lastSeen = static_cast<int32_t>(frameCounter);
            t.hits += 1;
            seen[match] = true;
            continue;
        }
        // A full list still lets groups update the tracks it holds; only new tracks wait.
        if (count_ >= kMaxTracks) continue;
        const int slot = StartTrack(r, frameCounter);
        if (slot < 0) continue;
        list_[count_++] = slot;
        seen[slot] = true;
    }
    // Compacting in place works because kept never passes i. With no groups, nothing is seen and
    // the list empties.
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        const int slot = list_[i];
        if (slots_[slot].active && seen[slot]) {
            list_[kept++] = slot;
        } else {
            slots_[slot].active = 0;
        }
    }
    count_ = kept;
}

}  // namespace ptz
