/*
 * Merges touching hits in one pass, keeping sums per group and averaging them afterwards, so the
 * order of the hits can decide which groups form.
 */
#include "ptzlink/face/HitGrouping.h"

#include <algorithm>

namespace ptz {

int GroupHits(const FaceHit* hits, int count, FaceHit* groups) {
    count = std::min(count, kMaxHits);
    if (hits == nullptr || count <= 0) return 0;
    if (count == 1) {
        groups[0] = hits[0];
        return 1;
    }
    int32_t sumX[kMaxGroups], sumY[kMaxGroups], sumSize[kMaxGroups], members[kMaxGroups];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const FaceHit& h = hits[i];
        const FaceRect r = RectOf(h);
        // Until the averaging loop, groups[g] still holds its first hit, so a group's reach does
        // not grow as members join.
        int g = 0;
        while (g < n && !Intersects(r, RectOf(groups[g]))) ++g;
        if (g < n) {
            sumX[g] += h.x0;
            sumY[g] += h.y0;
            sumSize[g] += h.size;
            ++members[g];
        } else if (n < kMaxGroups) {
            groups[n] = h;
            sumX[n] = h.x0;
            sumY[n] = h.y0;
            sumSize[n] = h.size;
            members[n] = 1;
            ++n;
        }
    }
    // Members with x0 10 and 13 and sizes 40 and 45 give x0 11 and size 42, hence x1 53 and cx 32.
    for (int g = 0; g < n; ++g) {
        FaceHit& r = groups[g];
        const int32_t x0 = sumX[g] / members[g];
        const int32_t y0 = sumY[g] / members[g];
        const int32_t s = sumSize[g] / members[g];
        r.x0 = static_cast<int16_t>(x0);
        r.y0 = static_cast<int16_t>(y0);
        r.x1 = static_cast<int16_t>(x0 + s);
        r.y1 = static_cast<int16_t>(y0 + s);
        r.cx = static_cast<int16_t>(x0 + s / 2);
        r.cy = static_cast<int16_t>(y0 + s / 2);
        r.size = s;
    }
    return n;
}

}  // namespace ptz
