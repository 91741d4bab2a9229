// Interactive tools of the host: reference counting, the button event, and the tool bases
// OrbTool, OrbViewTool (a temporary view command on top of the current tool) and OrbPrimitiveTool
// (the current command). Tools are created with new by plug-in commands, handed to the host by
// InstallToolImplementation and released by the host. User-interface thread only.
#pragma once

#include "velahost/XenTypes.h"

class Viewport;
struct HCURSOR__;
class ISprite;

class VELAHOST_API IRefCounted {
  public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;

  protected:
    virtual ~IRefCounted() = default;
};

// Reference count starting at 0; Release deletes the object when the count reaches 0.
class VELAHOST_API VelaRefCountedBase : public IRefCounted {
  public:
    int AddRef() override { return ++refCount_; }
    int Release() override;

  protected:
    VelaRefCountedBase() = default;
    ~VelaRefCountedBase() override = default;

  private:
    int refCount_ = 0;
};

// A button or motion event: design point, raw point, view point (the cursor's screen position),
// the viewport under it, the point kind (0 plain, 1 locked, 2 tentative, 3 snapped), the input
// source and the qualifier mask (4 Shift, 8 Ctrl, 0x10 Alt).
class VELAHOST_API OrbButtonEvent {
  public:
    OrbButtonEvent() = default;
    void Init(const DPoint3d* point, const DPoint3d* rawPoint, const DPoint3d* viewPoint, Viewport* viewport,
              int pointKind, int inputSource, int qualifier);
    const DPoint3d& GetPoint() const { return point_; }
    const DPoint3d& GetRawPoint() const { return rawPoint_; }
    const DPoint3d& GetViewPoint() const { return viewPoint_; }
    Viewport* GetViewport() const { return viewport_; }
    int GetViewNum() const;  // the viewport's view, 8 without one
    int GetPointKind() const { return pointKind_; }
    int GetInputSource() const { return inputSource_; }
    int GetQualifier() const { return qualifier_; }
    void SetPoint(const DPoint3d& p) { point_ = p; }
    void SetViewPoint(const DPoint3d& p) { viewPoint_ = p; }
    void SetViewport(Viewport* v) { viewport_ = v; }

  private:
    DPoint3d point_{};
    DPoint3d rawPoint_{};
    DPoint3d viewPoint_{};
    Viewport* viewport_ = nullptr;
    int pointKind_ = 0;
    int inputSource_ = 0;
    int qualifier_ = 0;
};

// A 3-D input device report.
struct InputDeviceEvent {
    DVec3d rotation;       // rotation vector
    double rotationScale;  // scale of the rotation
    double tx, ty, tz;     // translations
    Viewport* viewport;
};

class VELAHOST_API OrbTool : public VelaRefCountedBase {
  public:
    // 3: makes this the host's tool (the host takes a reference). Returns XEN_SUCCESS.
    virtual StatusInt InstallToolImplementation() = 0;
    virtual bool OnPostInstall() { return true; }
    virtual void OnCleanup() {}
    // 6: ends the tool: the host removes it and releases its reference.
    virtual void ExitTool() = 0;
    virtual void OnReinitialize() {}
    virtual void OnUndoPreviousStep() {}
    // 9..14: drawing and events. Return true when handled.
    virtual void DrawDecorations(Viewport*) {}
    virtual bool OnResetButton(const OrbButtonEvent*) { return false; }
    virtual bool OnDataButton(const OrbButtonEvent& event) = 0;
    virtual bool OnModelMotion(const OrbButtonEvent&) { return false; }
    virtual bool OnModelNoMotion(const OrbButtonEvent&) { return false; }
    virtual bool OnModelMotionStopped(int) { return false; }
    virtual bool OnKeyTransition(bool, int) { return false; }
    virtual bool OnModifierKeyTransition(bool, int) { return false; }
    virtual bool OnTentative(const OrbButtonEvent&) { return false; }
    virtual bool OnGestureEvent(const OrbButtonEvent&) { return false; }
    virtual bool OnMouseWheel(const OrbButtonEvent&, int) { return false; }
    virtual bool OnInputDeviceEvent(const InputDeviceEvent&) { return false; }
    virtual bool OnDataButtonUp(const OrbButtonEvent&) { return false; }
    virtual StatusInt OnElementLocated(const OrbButtonEvent&) { return XEN_ERROR; }
    virtual bool OnPreFilterButtonEvent(const OrbButtonEvent&, bool* handled);
    virtual HCURSOR__* GetCursorForInactiveView() { return nullptr; }
    virtual bool OnResetButtonUp(const OrbButtonEvent&) { return false; }
    virtual bool OnMiddleButton(const OrbButtonEvent&) { return false; }
    virtual bool OnMiddleButtonUp(const OrbButtonEvent&) { return false; }
    virtual bool OnViewChanged(int) { return false; }
    virtual bool OnSuspend() { return false; }

    // The host's active tools (null when none); no reference is added.
    static OrbTool* GetActivePrimitiveTool();
    static OrbTool* GetActiveViewTool();
    // The button event that the active tool received last (the cursor's when none).
    static const OrbButtonEvent& GetCurrentButtonEvent();

  protected:
    ~OrbTool() override = default;
};

// A view command: runs on top of the current primitive tool, which resumes when it exits.
// toolName and toolPrompt are message numbers of the host's own lists.
class VELAHOST_API OrbViewTool : public OrbTool {
  public:
    StatusInt InstallToolImplementation() override;
    void ExitTool() override;
    virtual void OnViewToolCallback(int, int) {}
    // The view named in the arguments ("1".."8" or "view=N", N 1..8), or null; reserved is ignored
    // and preferredView is a hint (6 = use only an explicit view).
    static Viewport* GetPreferredViewport(void* reserved, const char* arguments, int preferredView);
    int GetToolName() const { return toolName_; }
    int GetToolPrompt() const { return toolPrompt_; }

  protected:
    OrbViewTool(int toolName, int toolPrompt) : toolName_(toolName), toolPrompt_(toolPrompt) {}
    ~OrbViewTool() override = default;

  private:
    int toolName_;
    int toolPrompt_;
};

// The current command of the host (one at a time; installing one exits the previous one).
class VELAHOST_API OrbPrimitiveTool : public OrbTool {
  public:
    StatusInt InstallToolImplementation() override;
    void ExitTool() override;
    // 29: the default restart re-installs nothing; tools override.
    virtual void RestartTool() {}
    virtual bool IsSingleShot() { return false; }
    virtual bool CheckSingleShot();
    virtual void BeginComplexDynamics() {}
    virtual void EndComplexDynamics() {}
    virtual void OnRestartTool() {}
    uint32_t GetCommandNumber() const { return commandNumber_; }

  protected:
    OrbPrimitiveTool(uint32_t commandNumber, int toolName, int toolPrompt)
        : commandNumber_(commandNumber), toolName_(toolName), toolPrompt_(toolPrompt) {}
    ~OrbPrimitiveTool() override = default;

  private:
    uint32_t commandNumber_;
    int toolName_;
    int toolPrompt_;
};

namespace ManipulatorUtils {
// Whether the event's view point lies on the sprite drawn at position (root) in the event's view
// (a null sprite counts as 9 x 9 pixels).
bool TestPointOnSprite(const OrbButtonEvent& event, const DPoint3d* position, ISprite* sprite);
}  // namespace ManipulatorUtils
