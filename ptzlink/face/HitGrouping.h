// Merging of the overlapping hits of one frame into faces. Stateless; safe from any thread.
#pragma once

#include "ptzlink/face/FaceTypes.h"

namespace ptz {

constexpr int kMaxHits = 100;
constexpr int kMaxGroups = 100;

// Groups `count` hits (at most kMaxHits are read) into `groups` (room for kMaxGroups) and returns
// the number of groups. Each hit joins the first group whose representative (the group's first
// hit, with its own rectangle) it touches; each group then becomes the truncated average of its
// members' x0, y0 and size, keeping its representative's score.
int GroupHits(const FaceHit* hits, int count, FaceHit* groups);

}  // namespace ptz
