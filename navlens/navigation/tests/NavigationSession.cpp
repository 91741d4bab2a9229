/*
 * Gives each test a known starting state, turns view pixels into host positions and events, and
 * compares views and cameras. SetUp ties the engine to the shared camera and settings, and
 * InstallTool then lets host input reach it. CaptureView takes a snapshot that ExpectSameView
 * checks against another, allowing for rounding in what the host computes, whereas
 * ExpectSameCamera accepts no difference.
 */
#include "NavigationSession.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "velahost/DialogSession.h"

void NavigationSession::SetUp() {
    // A fatal failure in the base SetUp only returns from that function; the macro stops this one
    // too.
    ASSERT_NO_FATAL_FAILURE(PluginSession::SetUp());
    // The whole settings object is replaced first, so values changed by an earlier test are gone
    // before the overrides below.
    navInfo() = NavInfo();
    navInfo().eyeHeight = kEye;
    navInfo().continuous = false;
    navInfo().accelerate = false;
    // The engine holds pointers, so later edits through activeCamera() or navInfo() reach it
    // directly.
    navigationEditor().camera = &activeCamera();
    navigationEditor().settings = &navInfo();
    ASSERT_EQ(activeCamera().ReadFromView(kView), 0);
}

void NavigationSession::TearDown() {
    // A navigation left running gives the host its cursor and filter back before the session ends.
    navigationEditor().OnResetButton(nullptr);
    InstallMouseFilter(false);
    PluginSession::TearDown();
}

ForwardingTool* NavigationSession::InstallTool() {
    tool = new ForwardingTool;
    tool->InstallToolImplementation();
    return tool;
}

DPoint3d NavigationSession::Screen(int x, int y) const {
    ScreenRect rect{};
    xenWindow_contentRectGetGlobal(&rect, xenWindow_viewWindowGet(kView));
    // With the content area's corner at global (800, 40), pixel (500, 300) gives (1300, 340, 0).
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

ViewState CaptureView(int view) {
    ViewState s{};
    s.camera = velahost::CameraJson(view);
    xenView_getFlags(&s.flags, view);
    // If the cast yields null, the box keeps the zeros from the initialisation above.
    if (auto* orb = dynamic_cast<OrbViewport*>(IViewManager::GetManager().GetViewport(view)))
        orb->GetViewBox(s.box, XEN_COORD_ROOT);
    // This is a user preference, not a property of the view.
    s.locatePrefs = userPrefsP->locateFlags;
    const int codes[4] = {XEN_DISPLAY_CAMERA, XEN_DISPLAY_CONTROL46, XEN_DISPLAY_FRONTCLIP_OFF,
                          XEN_DISPLAY_BACKCLIP_OFF};
    for (int i = 0; i < 4; ++i) s.controls[i] = xenView_getDisplayControl(codes[i], view);
    return s;
}

// The host re-derives the up vector from the direction when a camera is set: equal up to rounding.
void ExpectSameRecord(const std::string& a, const std::string& b) {
    const nlohmann::json ja = nlohmann::json::parse(a), jb = nlohmann::json::parse(b);
    // Equal sizes plus the lookup of each key of a in b prove that both records have the same
    // keys.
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
            // Arrays must hold plain numbers; get<double> throws on strings or nested arrays.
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
        // One tolerance serves all three axes of a corner: (3000, 4000, 0) allows about 7e-6, even
        // on z.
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
    // Exact comparison suits a copy taken with CopyFrom, not a camera that went through the host
    // and came back rounded.
    const auto same = [](const DPoint3d& p, const DPoint3d& q) {
        return p.x == q.x && p.y == q.y && p.z == q.z;
    };
    EXPECT_TRUE(same(a.eye, b.eye));
    EXPECT_TRUE(same(a.target, b.target));
    EXPECT_TRUE(same(a.focus, b.focus));
    EXPECT_TRUE(same(a.shiftPoint, b.shiftPoint));
    EXPECT_TRUE(a.up.x == b.up.x && a.up.y == b.up.y && a.up.z == b.up.z);
    // Compares bytes, so unlike the == checks it tells 0.0 from -0.0.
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
