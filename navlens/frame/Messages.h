// String lists and entries of the plug-in's resource file that the frame addresses.
#pragma once

constexpr int kMessageList = 4;    // messages and unit labels
constexpr int kSpeedNameList = 5;  // names of the speeds
constexpr int kSpeedNameWalk = 1;
constexpr int kSpeedNameFly = 2;
constexpr int kSpeedNameMove = 10;
constexpr int kMsgUnitMph = 1;  // entries of list 4: unit labels by SpeedUnitSystem()
constexpr int kMsgUnitKmh = 2;
constexpr int kMsgKeySpeed = 3;    // (label, speed, unit)
constexpr int kMsgMouseSpeed = 4;  // (label, speed, unit)
constexpr int kMsgTurnRate = 5;    // (degrees per second)

// The one message that is not a resource.
constexpr const char* kItemListError = "NAVLENS: Error loading item list";
