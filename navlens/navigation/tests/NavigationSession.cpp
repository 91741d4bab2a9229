#include "NavigationSession.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "velahost/DialogSession.h"

extern "C" int XenMain(int argc, char* argv[]);

namespace {

void ResetNavigationEditor() {
    CameraNavigation& n = navigationEditor();
    n.OnResetButton(nullptr);
    InstallMouseFilter(false);
    n.navigating = 0;
    n.lastTick = 0;
    n.lastLoopTick = 0;
    n.startPoint = DPoint3d{};
    n.anchor = DPoint3d{};
    n.cursorAnchor = POINT{};
    n.followPath = false;
    n.inDynamics = false;
    n.updateState = 1;
    n.camera = &activeCamera();
    n.settings = &navInfo();
    n.monitor = nullptr;
    mouseFilterState() = MouseFilterState{};
}

}  // namespace

void NavigationSession::SetUp() {
    velahost::ResetSession();
    std::string error;
    ASSERT_EQ(velahost::LoadScene(NAVLENS_SCENE_DIR "/building.json", &error), XEN_SUCCESS) << error;
    // The plug-in entered and its tool settings window open, as a user navigates.
    ASSERT_EQ(velahost::AttachTestPlugin("libnavlens", NAVLENS_RSC_PATH), XEN_SUCCESS);
    ASSERT_EQ(XenMain(0, nullptr), XEN_SUCCESS);
    ASSERT_EQ(velahost::OpenDialog(1), XEN_SUCCESS);
    navInfo() = NavInfo();
    navInfo().eyeHeight = kEye;
    navInfo().continuous = false;
    navInfo().accelerate = false;
    activeCamera().Reset();
    ResetNavigationEditor();
    ASSERT_EQ(activeCamera().ReadFromView(kView), 0);
}

void NavigationSession::TearDown() {
    ResetNavigationEditor();
    navigationEditor().camera = nullptr;
    navigationEditor().settings = nullptr;
    activeCamera().Reset();
    navInfo() = NavInfo();
    velahost::ResetSession();
}

void NavigationSession::PlaceCamera(const DPoint3d& eye, double heading, double pitch) {
    const double h = heading * M_PI / 180.0, p = pitch * M_PI / 180.0;
    const double d = 5000.0;
    const DPoint3d target{eye.x + d * std::cos(h) * std::cos(p), eye.y + d * std::sin(h) * std::cos(p),
                          eye.z + d * std::sin(p)};
    const DVec3d up = std::fabs(pitch) < 89.0 ? DVec3d{0.0, 0.0, 1.0} : DVec3d{std::cos(h), std::sin(h), 0.0};
    ASSERT_EQ(
        xenView_setCameraParameters(&eye, &target, &up, nullptr, nullptr, nullptr, nullptr, nullptr, kView),
        XEN_SUCCESS);
    ASSERT_EQ(activeCamera().ReadFromView(kView), 0);
}

ForwardingTool* NavigationSession::InstallTool() {
    tool = new ForwardingTool;
    tool->InstallToolImplementation();
    return tool;
}

DPoint3d NavigationSession::Screen(int x, int y) const {
    ScreenRect rect{};
    xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(kView));
    return DPoint3d{double(rect.left + x), double(rect.top + y), 0.0};
}

OrbButtonEvent NavigationSession::EventAt(int x, int y, int qualifier) const {
    const DPoint3d screen = Screen(x, y);
    DPoint3d point{};
    xenView_screenToPoint(&point, &screen, kView);
    OrbButtonEvent event;
    event.Init(&point, &point, &screen, IViewManager::GetManager().GetViewport(kView), 0, 400, qualifier);
    return event;
}

int NavigationSession::MessagesOfType(int type) const {
    int n = 0;
    for (const velahost::SessionMessage& m : velahost::Messages()) n += m.type == type ? 1 : 0;
    return n;
}

CameraChange ChangeSince(const Camera& before, const Camera& after) {
    const DVec3d move{after.eye.x - before.eye.x, after.eye.y - before.eye.y, after.eye.z - before.eye.z};
    const DVec3d forward = before.GetForwardDirection();
    const DVec3d up = before.up;
    const DVec3d right{forward.y * up.z - forward.z * up.y, forward.z * up.x - forward.x * up.z,
                       forward.x * up.y - forward.y * up.x};
    const auto dot = [](const DVec3d& a, const DVec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const auto wrap = [](double a) {
        while (a > 180.0) a -= 360.0;
        while (a <= -180.0) a += 360.0;
        return a;
    };
    return CameraChange{dot(move, forward),
                        dot(move, right),
                        dot(move, up),
                        wrap(after.heading - before.heading),
                        after.pitch - before.pitch,
                        wrap(after.roll - before.roll)};
}

ViewState CaptureView(int view) {
    ViewState s{};
    s.camera = velahost::CameraJson(view);
    xenView_getFlags(&s.flags, view);
    if (auto* orb = dynamic_cast<OrbViewport*>(IViewManager::GetManager().GetViewport(view)))
        orb->GetViewBox(s.box, XEN_COORD_ROOT);
    s.locatePrefs = userPrefsP->locateFlags;
    const int codes[4] = {XEN_DISPLAY_CAMERA, XEN_DISPLAY_CONTROL46, XEN_DISPLAY_FRONTCLIP_OFF,
                          XEN_DISPLAY_BACKCLIP_OFF};
    for (int i = 0; i < 4; ++i) s.controls[i] = xenView_getDisplayControl(codes[i], view);
    return s;
}

// The host re-derives the up vector from the direction when a camera is set: equal up to rounding.
void ExpectSameRecord(const std::string& a, const std::string& b) {
    const nlohmann::json ja = nlohmann::json::parse(a), jb = nlohmann::json::parse(b);
    ASSERT_EQ(ja.size(), jb.size());
    for (const auto& [key, value] : ja.items()) {
        ASSERT_TRUE(jb.contains(key)) << key;
        const nlohmann::json& other = jb[key];
        if (!value.is_array()) {
            if (value.is_number_float())
                EXPECT_NEAR(value.get<double>(), other.get<double>(),
                            1e-12 * (1.0 + std::fabs(value.get<double>())))
                    << key;
            else
                EXPECT_EQ(value, other) << key;
            continue;
        }
        ASSERT_EQ(value.size(), other.size()) << key;
        for (size_t i = 0; i < value.size(); ++i) {
            const double x = value[i].get<double>(), y = other[i].get<double>();
            EXPECT_NEAR(x, y, 1e-12 * (1.0 + std::fabs(x))) << key << "[" << i << "]";
        }
    }
}

void ExpectSameView(const ViewState& a, const ViewState& b) {
    ExpectSameRecord(a.camera, b.camera);
    EXPECT_EQ(a.flags.word0, b.flags.word0);
    EXPECT_EQ(a.flags.word1, b.flags.word1);
    for (int i = 0; i < 8; ++i) {
        const double scale =
            1e-9 * (1.0 + std::fabs(a.box[i].x) + std::fabs(a.box[i].y) + std::fabs(a.box[i].z));
        EXPECT_NEAR(a.box[i].x, b.box[i].x, scale) << "corner " << i;
        EXPECT_NEAR(a.box[i].y, b.box[i].y, scale) << "corner " << i;
        EXPECT_NEAR(a.box[i].z, b.box[i].z, scale) << "corner " << i;
    }
    EXPECT_EQ(a.locatePrefs, b.locatePrefs);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.controls[i], b.controls[i]) << "display control " << i;
}

void ExpectSameCamera(const Camera& a, const Camera& b) {
    const auto same = [](const DPoint3d& p, const DPoint3d& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    EXPECT_TRUE(same(a.eye, b.eye));
    EXPECT_TRUE(same(a.target, b.target));
    EXPECT_TRUE(same(a.focus, b.focus));
    EXPECT_TRUE(same(a.shiftPoint, b.shiftPoint));
    EXPECT_TRUE(a.up.x == b.up.x && a.up.y == b.up.y && a.up.z == b.up.z);
    EXPECT_EQ(std::memcmp(&a.window, &b.window, sizeof a.window), 0);
    EXPECT_EQ(a.roll, b.roll);
    EXPECT_EQ(a.heading, b.heading);
    EXPECT_EQ(a.pitch, b.pitch);
    EXPECT_EQ(a.shiftHeading, b.shiftHeading);
    EXPECT_EQ(a.shiftPitch, b.shiftPitch);
    EXPECT_EQ(a.lensAngle, b.lensAngle);
    EXPECT_EQ(a.halfWidth, b.halfWidth);
    EXPECT_EQ(a.halfHeight, b.halfHeight);
    EXPECT_EQ(a.frontDistance, b.frontDistance);
    EXPECT_EQ(a.backDistance, b.backDistance);
    EXPECT_EQ(a.viewNumber, b.viewNumber);
    EXPECT_EQ(a.projectionKind, b.projectionKind);
}
