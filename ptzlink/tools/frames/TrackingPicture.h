// TrackingPicture: the numbers of auto-tracking as CameraImageIn documents them, for tools that
// show or follow the tracker from outside the library: the 352 x 288 picture, its centre, the dead
// zone around it, the off-centre pictures counted before a move and the pictures after a move
// that are not evaluated.
#pragma once

namespace showcase {

inline constexpr int kTrackingWidth = 352;
inline constexpr int kTrackingHeight = 288;
inline constexpr int kTrackingCentreX = kTrackingWidth / 2;
inline constexpr int kTrackingCentreY = kTrackingHeight / 2;
inline constexpr int kTrackingDeadZone = 40;
inline constexpr int kTrackingMoveAfter = 9;
inline constexpr int kTrackingSettleFrames = 6;

}  // namespace showcase
