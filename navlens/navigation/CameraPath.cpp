/*
 * Turns a picked open element into a curve and carries the camera along it. StartPathLocate
 * installs the callbacks of the pick, and OnPathDataPoint hands the element hit to CreatePath,
 * which replaces the path state held in CameraNavigation. From then on the position is a distance
 * travelled along the curve: MovePathPosition changes it, FindPathParameter converts it to a curve
 * parameter through the evenly spaced samples, and the point and tangent evaluated there place the
 * eye and give the heading. Without a path pathCurvePoints is null, and the functions that move or
 * aim the camera then do nothing.
 */
#include "navigation/CameraPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "camera/Camera.h"
#include "camera/VectorOps.h"
#include "navigation/CameraNavigation.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/ResourceIds.h"
#include "velahost/Locate.h"
#include "velahost/XenDialog.h"
#include "velahost/XenResource.h"
#include "velahost/XenSystem.h"
#include "velahost/XenView.h"

namespace {

// The 1000 samples of kPathSamples leave 999 gaps, so both constants must change together. A path
// 999 units long gets a sample at every unit.
constexpr double kSpacingFactor = 0.001001001001001001;  // 1 / 999

using navlens_vec::Cross;
using navlens_vec::Distance;
constexpr auto Unit = navlens_vec::UnitDivided;

// Moves every point of the camera by delta without turning it.
void Translate(Camera& camera, const DVec3d& delta) {
    for (DPoint3d* p : {&camera.eye, &camera.target, &camera.focus, &camera.shiftPoint}) {
        p->x += delta.x;
        p->y += delta.y;
        p->z += delta.z;
    }
}

// The parts of a path, built completely before it replaces the current one.
struct PathParts {
    xnbspline curve{};
    GPArrayP points = nullptr;
    GPArrayP samples = nullptr;
    double length = 0.0;
    int sampleCount = 0;
    // Called by hand on the failure exits and deliberately no destructor: on success CreatePath
    // copies the curve and the array pointers into the members, and an automatic release would
    // free what they then own.
    void Free() {
        xenBspline_freeCurve(&curve);
        jxenGraphicsPointArray_drop(points);
        jxenGraphicsPointArray_drop(samples);
        points = samples = nullptr;
    }
};

}  // namespace

// Returns 0 on success and XEN_ERROR otherwise. Everything that can fail runs on local parts
// first, so a failed call leaves the current path usable.
int CameraNavigation::CreatePath(const ElemHandle& element, const DPoint3d* pick) {
    ElmDscrP descr = nullptr;
    if (xenElmdscr_read(&descr, element.elementId, element.modelRef) != XEN_SUCCESS) return XEN_ERROR;
    PathParts next;
    const StatusInt converted = xenBspline_convertToCurve(&next.curve, descr);
    // Freed before the result is looked at, so that success and failure both release it.
    xenElmdscr_freeAll(&descr);
    if (converted != XEN_SUCCESS) {
        next.Free();
        return XEN_ERROR;
    }
    // The path begins at the end nearer to the pick.
    double start = 0.0, end = 0.0, param = 0.0;
    // Near is judged by parameter, not by length: with a range of 0 to 1 a pick at 0.8 lies past
    // 0.5 and reverses the curve. Without a pick, or if either query fails, the curve keeps its
    // own direction.
    if (pick != nullptr && xenBspline_getParameterRange(&start, &end, &next.curve) == XEN_SUCCESS &&
        xenBspline_minimumDistanceToCurve(nullptr, nullptr, &param, pick, &next.curve) == XEN_SUCCESS &&
        param > (start + end) * 0.5)
        xenBspline_reverseCurve(&next.curve, &next.curve);
    next.points = jxenGraphicsPointArray_grab();
    next.samples = jxenGraphicsPointArray_grab();
    // The length must be positive because FindPathParameter divides by the spacing made from it;
    // written as a negated comparison, the test also rejects a NaN.
    if (xenGPA_addBsplineCurve(next.points, &next.curve) != XEN_SUCCESS ||
        jxenGraphicsPointArray_getPathCentroidExt(next.points, nullptr, &next.length) != XEN_SUCCESS ||
        !(next.length > 0.0)) {
        next.Free();
        return XEN_ERROR;
    }
    const double spacing = next.length * kSpacingFactor;
    double spacings[kPathSamples];
    // The first distance is zero, which puts sample 0 on the start of the curve and sample i at i
    // times the spacing.
    spacings[0] = 0.0;
    std::fill(spacings + 1, spacings + kPathSamples, spacing);
    jxenGraphicsPointArray_addSpacedPoints(next.samples, next.points, spacings, kPathSamples, 0.0, 0.0, 0);
    // The count is read back instead of taken as kPathSamples, since FindPathParameter uses it as
    // the limit of its index.
    next.sampleCount = jxenGraphicsPointArray_getCount(next.samples);

    // The old path goes only now that no failure exit is left. This also clears followPath, so a
    // caller that wants to follow the new path must set it afterwards.
    FreePath();
    pathCurve = next.curve;
    pathCurvePoints = next.points;
    pathSamples = next.samples;
    pathLength = next.length;
    pathSpacing = spacing;
    pathPosition = 0.0;
    pathSampleCount = next.sampleCount;
    return 0;
}

void CameraNavigation::FreePath() {
    xenBspline_freeCurve(&pathCurve);
    jxenGraphicsPointArray_drop(pathCurvePoints);
    jxenGraphicsPointArray_drop(pathSamples);
    // Zeroed along with the pointers below, so that no member still refers to freed memory.
    std::memset(&pathCurve, 0, sizeof pathCurve);
    pathCurvePoints = nullptr;
    pathSamples = nullptr;
    pathLength = 0.0;
    pathSpacing = 0.0;
    pathPosition = 0.0;
    pathSampleCount = 0;
    followPath = false;
}

// Finds the two samples around the position and interpolates between their curve parameters,
// because equal distances along a curve need not be equal parameter steps. With a spacing of 2 and
// a position of 5 the loop ends at sample 3, distance 6; (6 - 5) / 2 gives 0.5, so the result lies
// halfway between the parameters of samples 2 and 3.
double CameraNavigation::FindPathParameter() {
    double travelled = 0.0;
    int i = 0;
    while (pathPosition > travelled && i < pathSampleCount - 1) {
        travelled += pathSpacing;
        ++i;
    }
    // Position 0 has no sample before it to interpolate from and is the start of the curve.
    if (i == 0 || pathSampleCount <= 1) return 0.0;
    DPoint3d point{};
    int primitive = 0;
    double fraction = 0.0, before = 0.0, after = 0.0;
    if (jxenGraphicsPointArray_getComplete(pathSamples, i - 1, &point, &primitive, &fraction) !=
            XEN_SUCCESS ||
        jxenGraphicsPointArray_primitiveFractionToApplicationParameter(pathCurvePoints, &before, primitive,
                                                                       fraction) != XEN_SUCCESS ||
        jxenGraphicsPointArray_getComplete(pathSamples, i, &point, &primitive, &fraction) != XEN_SUCCESS ||
        jxenGraphicsPointArray_primitiveFractionToApplicationParameter(pathCurvePoints, &after, primitive,
                                                                       fraction) != XEN_SUCCESS)
        return 0.0;
    return after - ((travelled - pathPosition) / pathSpacing) * (after - before);
}

void CameraNavigation::MovePathPosition(double distance) {
    // A zero distance must not reach the placement below: a pure turn would otherwise snap a
    // camera standing off the path onto it.
    if (distance == 0.0 || camera == nullptr || pathCurvePoints == nullptr) return;
    pathPosition += distance;
    // The position is held at the ends: on a path of length 100, a step of 10 from 95 stops at
    // 100. The tiny tolerance lets rounding at the very end pass.
    if (pathPosition > pathLength * (1.0 + 1e-12)) pathPosition = pathLength;
    if (pathPosition < 0.0) pathPosition = 0.0;
    DPoint3d p{};
    DVec3d tangent{};
    if (xenBspline_evaluateCurvePoint(&p, &tangent, &pathCurve, FindPathParameter()) != XEN_SUCCESS) return;
    if (g_guiItemsData().flags & GuiFlags::kOffsetPath) {
        // Tangent cross up points to the right of the direction of travel, so a positive first
        // offset moves the eye right and a positive second one moves it along the camera's up
        // vector.
        const DVec3d side = Unit(Cross(tangent, camera->up));
        const double sideways = g_guiItemsData().pathOffsets[0], upwards = g_guiItemsData().pathOffsets[1];
        p.x += sideways * side.x + upwards * camera->up.x;
        p.y += sideways * side.y + upwards * camera->up.y;
        p.z += sideways * side.z + upwards * camera->up.z;
    }
    // The eye lands on the point and the other points follow by the same shift, so the view
    // direction stays; turning is left to FollowPath.
    Translate(*camera, DVec3d{p.x - camera->eye.x, p.y - camera->eye.y, p.z - camera->eye.z});
}

// The heading is the tangent's angle in the xy plane, from -180 to 180 degrees. Where the path
// runs straight up or down there is none: the result is false and *degrees is untouched.
bool CameraNavigation::PathHeading(double* degrees) {
    if (pathCurvePoints == nullptr) return false;
    DPoint3d p{};
    DVec3d tangent{};
    if (xenBspline_evaluateCurvePoint(&p, &tangent, &pathCurve, FindPathParameter()) != XEN_SUCCESS ||
        std::hypot(tangent.x, tangent.y) == 0.0)
        return false;
    *degrees = std::atan2(tangent.y, tangent.x) * (180.0 / M_PI);
    return true;
}

// Turns the camera by the change of the path's heading, not to the heading itself, so a user who
// looks sideways keeps looking sideways round a bend. The first heading has to be read before
// MovePathPosition changes the position.
void CameraNavigation::FollowPath(double distance) {
    if (camera == nullptr) return;
    double before = 0.0, after = 0.0;
    const bool turnable = PathHeading(&before);
    MovePathPosition(distance);
    if (!turnable || !PathHeading(&after)) return;
    double turn = after - before;
    // Takes the short way round: from 170 to -170 degrees the difference is -340, which becomes a
    // turn of 20.
    if (turn > 180.0) turn -= 360.0;
    if (turn < -180.0) turn += 360.0;
    if (turn != 0.0) camera->Move(0.0, 0.0, 0.0, turn, 0.0, true, true);
}

void CameraNavigation::AimAlongPath() {
    if (camera == nullptr || pathCurvePoints == nullptr) return;
    if (pathPosition < 0.0) pathPosition = 0.0;
    DPoint3d p{};
    DVec3d tangent{};
    if (xenBspline_evaluateCurvePoint(&p, &tangent, &pathCurve, FindPathParameter()) != XEN_SUCCESS) return;
    const DVec3d t = Unit(tangent);
    if (t.x == 0.0 && t.y == 0.0 && t.z == 0.0) return;
    // Measured before the focus is overwritten, so that the focus keeps its distance from the eye.
    const double reach = Distance(camera->eye, camera->focus);
    // The lens keeps its shift: the shift point stays where it was relative to the focus.
    const DVec3d shift{camera->shiftPoint.x - camera->focus.x, camera->shiftPoint.y - camera->focus.y,
                       camera->shiftPoint.z - camera->focus.z};
    camera->focus =
        DPoint3d{camera->eye.x + reach * t.x, camera->eye.y + reach * t.y, camera->eye.z + reach * t.z};
    camera->shiftPoint =
        DPoint3d{camera->focus.x + shift.x, camera->focus.y + shift.y, camera->focus.z + shift.z};
    camera->UpdateWindowFromLens();
    camera->UpdateUpVector();
    camera->UpdateWindow();
    camera->UpdateClipDistances();
}

// A non-null explanation must have room for 256 characters; it is filled only for a closed
// element, not for one that cannot be read.
int PathLocateFilter(ElementId element, ModelRefP model, char* explanation) {
    ElmDscrP descr = nullptr;
    if (xenElmdscr_read(&descr, element, model) != XEN_SUCCESS) return 0;
    const bool open = xenElmdscr_isOpen(descr);
    xenElmdscr_freeAll(&descr);
    if (open) return 2;
    if (explanation != nullptr)
        xenResource_loadFromStringList(explanation, 256, nullptr, kMessageList, kMsgOnlyOpenElements);
    return 0;
}

void OnPathDataPoint(const DPoint3d* point, int view) {
    int reason = 0;
    char explanation[256] = "";
    HitPath* path = ILocateElements::GetManager().DoLocateHitPath(&reason, explanation, 1, point, view, 0);
    if (path == nullptr) {
        xenLocate_showErrorExplanation(explanation, reason);
        return;
    }
    xenLocate_showPathInfo(path);
    const ElemHandle element(xenDisplayPath_getCursorElem(path), xenDisplayPath_getModelRef(path));
    DPoint3d pick{};
    const bool picked = xenLocate_getProjectedPoint(&pick) == XEN_SUCCESS;
    if (navigationEditor().CreatePath(element, picked ? &pick : nullptr) == 0) {
        // The flag, the option and the dialog item are all switched off together. Left on,
        // KeepEyeHeight would pull the eye to a fixed height above the floor and away from the
        // curve.
        g_guiItemsData().flags &= ~GuiFlags::kHeight;
        navigationEditor().followPath = true;
        navInfo().SetOption("height", "0");
        if (DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr)) {
            xenDialog_synonymsEnable(dialog, DialogItems::kHeightSynonyms, false);
            xenDialog_synonymsSynch(dialog, DialogItems::kHeightSynonyms);
        }
    }
    EndPathLocate();
}

void EndPathLocate() {
    xenWindow_cursorTurnOff();
    xenState_exitInputGenerator();
    xenView_defaultCursor();
}

void StartPathLocate(const char*) {
    xenState_startInputGenerator();
    xenLocate_init();
    xenLocate_normal();
    xenLocate_setFunction(8, nullptr);
    xenLocate_setFunction(4, PathLocateFilter);
    // The casts hide the signatures from the compiler, so a change to the parameters of either
    // callback would go unnoticed here.
    xenState_setFunction(1, reinterpret_cast<XenGenericFunc>(OnPathDataPoint));
    xenState_setFunction(2, reinterpret_cast<XenGenericFunc>(EndPathLocate));
    xenLocate_allowLocked();
    xenMagnet_enableLocate(1);
    xenAutoLocate_enable(1, 1, 1);
    xenLocate_allowAllModels(1);
    xenOutput_rscPrintf(XEN_FIELD_PROMPT, nullptr, kMessageList, kMsgIdentifyPath);
}
