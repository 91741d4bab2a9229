/*
 * Formats the navigation settings and the engine's progress into a single JSON object. It only
 * reads shared state, taking the settings from the engine when it has its own and from navInfo
 * otherwise, the same choice the mouse filter makes.
 */
#include "navigation/NavigationReport.h"

#include <cstdio>

#include "navigation/CameraNavigation.h"
#include "state/NavInfo.h"
#include "state/NavigationMode.h"

std::string NavigationState() {
    char out[2048];
    const NavInfo& n = navigationEditor().settings != nullptr ? *navigationEditor().settings : navInfo();
    const CameraNavigation& e = navigationEditor();
    const auto mode = [](int m) { return NavigationModeKeyword(m); };
    const auto flag = [](bool b) { return b ? "true" : "false"; };
    // The arguments are matched to the format by position alone, so a new field must go into both
    // lists at the same place. Speeds and angles keep six significant digits (1234567 becomes
    // 1.23457e+06), path values six decimals (12.5 becomes 12.500000). Output beyond 2047
    // characters would be cut off, so the buffer must grow with the format.
    std::snprintf(
        out, sizeof out,
        "{\"key\":\"%s\",\"shiftKey\":\"%s\",\"ctrlKey\":\"%s\",\"altKey\":\"%s\","
        "\"mouse\":\"%s\",\"shiftMouse\":\"%s\",\"ctrlMouse\":\"%s\",\"altMouse\":\"%s\","
        "\"mouseWalkSpeed\":%.6g,\"mouseFlySpeed\":%.6g,\"mouseMoveSpeed\":%.6g,"
        "\"keyWalkSpeed\":%.6g,\"keyFlySpeed\":%.6g,\"keyMoveSpeed\":%.6g,\"turnRate\":%.6g,"
        "\"speedFactor\":%.6g,\"eyeHeight\":%.6g,\"rollAngle\":%.6g,"
        "\"collision\":%s,\"height\":%s,\"continuous\":%s,\"accelerate\":%s,\"centerAnchor\":%s,"
        "\"editcamera\":%s,\"flyForwardContinuously\":%s,"
        "\"navigating\":%d,\"followPath\":%s,\"pathPosition\":%.6f,\"pathLength\":%.6f,\"pathSamples\":%d}",
        mode(n.key), mode(n.shiftKey), mode(n.ctrlKey), mode(n.altKey), mode(n.mouse), mode(n.shiftMouse),
        mode(n.ctrlMouse), mode(n.altMouse), n.mouseWalkSpeed, n.mouseFlySpeed, n.mouseMoveSpeed,
        n.keyWalkSpeed, n.keyFlySpeed, n.keyMoveSpeed, n.turnRate, n.speedFactor, n.eyeHeight, n.rollAngle,
        flag(n.collision), flag(n.height), flag(n.continuous), flag(n.accelerate), flag(n.centerAnchor),
        flag(n.editcamera), flag(n.flyForwardContinuously), e.navigating, flag(e.followPath), e.pathPosition,
        e.pathLength, e.pathSampleCount);
    return out;
}
