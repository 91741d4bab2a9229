// NavInfo: the navigation and camera tool options of the plug-in (a part of the plug-in state,
// navInfo()), with the parser of navigation option strings and the speed change service.
// Implemented in two rooms: the options, parser and speeds here (state/NavInfo.cpp); the step
// distances and angles, which need the camera and its view, in navigation/NavInfoSteps.cpp.
// Used on the host's user-interface thread only.
#pragma once

#include "state/NavigationMode.h"

class NavInfo {
  public:
    NavInfo();
    virtual ~NavInfo() = default;
    NavInfo(const NavInfo&) = default;
    NavInfo& operator=(const NavInfo&) = default;

    // The mode of a keyword compared without regard to case; Walk for anything else (and null).
    static NavigationMode ParseModeKeyword(const char* keyword);
    // Sets option `name` (compared without regard to case) from its text value; unknown names and
    // null arguments are ignored. rscApp and title are cut to fit their fields.
    void SetOption(const char* name, const char* value);
    // Takes the blank- or "="-separated tokens of options in (name, value) pairs and sets each;
    // a last name without a value is ignored. options may be null; it is not modified. Sets
    // optionsGiven in every case.
    void ParseOptions(char* options);
    // Loads the custom item list into the tool settings window (see the settings docs); does
    // nothing unless optionsGiven and the window exists.
    void LoadItemList();
    // The mode bound to a qualifier mask: exactly 4 Shift, 8 Ctrl, 12 the Alt bindings, any other
    // value the plain binding; of the key bindings when isKey, else of the mouse bindings.
    NavigationMode ModeForQualifier(int qualifier, bool isKey) const;
    // Design units of one key (isKey) or mouse step of a mode: design units per metre x the
    // dynamics interval of the camera's view (seconds) x speedFactor x the speed of the mode (walk
    // for Walk, fly for Fly, the third speed for every other value). 0 without an open view.
    double StepDistance(int mode, bool isKey) const;
    // Degrees of one turning step: turnRate x speedFactor x the dynamics interval (seconds).
    double StepAngle() const;
    // Multiplies the mouse and key speed of index (0 walk, 1 fly, other: the third) by factor;
    // nothing unless factor > 0 and finite. Refreshes the displayed speeds; with report, shows the
    // two new speeds in the message centre.
    void ScaleSpeed(int index, double factor, bool report);
    // Resets the last nine members (rscID .. optionsGiven) to their defaults.
    void ResetResourceOptions();

    bool collision;
    bool height;
    bool flyForwardContinuously;
    bool accelerate;
    bool continuous;
    bool editcamera;
    bool centerAnchor;
    bool comboLatch;
    double eyeHeight;  // design units
    double speedFactor;
    double mouseWalkSpeed, mouseFlySpeed, mouseMoveSpeed;  // metres per second
    double keyWalkSpeed, keyFlySpeed, keyMoveSpeed;
    double turnRate;                             // degrees per second
    int key, shiftKey, ctrlKey, altKey;          // NavigationMode
    int mouse, shiftMouse, ctrlMouse, altMouse;  // NavigationMode
    int rscID;
    int rscType;
    int rscTitleStrListID;
    int rscTitleID;
    char rscApp[4096];
    char title[1024];
    double rollAngle;  // degrees; -1.0 = none
    bool itemListLoaded;
    bool optionsGiven;
};

// Default speeds in metres per second: 3 and 4 miles per hour.
constexpr double kDefaultWalkSpeed = 1.341;
constexpr double kDefaultFlySpeed = 1.788;
constexpr double kDefaultEyeHeightMetres = 1.7272;
// The lowest eye height the settings keep: one foot.
constexpr double kMinimumEyeHeightMetres = 0.3048;

// Whether an eye height in design units of the active model is one the settings may keep: finite
// and at least kMinimumEyeHeightMetres.
bool IsUsableEyeHeight(double designUnits);

NavInfo& navInfo();  // a part of the plug-in state (state/PluginState.h)
