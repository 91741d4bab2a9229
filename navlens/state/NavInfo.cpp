/*
 * Holds the navigation options, fills them from option text and applies them to the tool settings
 * window. ParseOptions() cuts the text into pairs for SetOption(), which finds the member through
 * tables of names and member pointers. That opens the way for LoadItemList(), which tries the
 * custom list once until ResetResourceOptions() arms it again. ScaleSpeed() changes the stored
 * speeds and then has the dialog's copies recomputed.
 */
#include "state/NavInfo.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "state/DisplaySpeeds.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "velahost/XenDialog.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"

namespace {

// The order must follow the NavigationMode values, because a position in this table is cast
// straight to a mode: "SLIDE" at position 2 is Slide.
const char* const kKeywords[kNavigationModeCount] = {"WALK",   "FLY",   "SLIDE", "TURN",  "TILT",
                                                     "SWIVEL", "FLOAT", "DOLLY", "GLIDE", "NAVIGATE"};

// Reads a leading decimal number and ignores what follows it: "12abc" gives 12, "abc" gives 0.
// Values beyond the range of int are held at its limits instead of being cut by the cast.
int IntValue(const char* value) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(value, &end, 10);
    if (end == value) return 0;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// "=" counts as a blank, so "key=FLY", "key = FLY" and "key FLY" read alike. It also means that an
// empty value cannot be written: the next token would be taken as the value.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=';
}

}  // namespace

const char* NavigationModeKeyword(int mode) {
    return mode >= 0 && mode < kNavigationModeCount ? kKeywords[mode] : kKeywords[0];
}

// Key and mouse bindings start alike: Walk, with Shift Slide, with Ctrl Turn, with Alt Glide. The
// eye height is set in the body, since it depends on the active model: at 1000 design units per
// metre it becomes 1727.2. It is a plain number from then on and does not follow a later change of
// model.
NavInfo::NavInfo()
    : collision(false),
      height(false),
      flyForwardContinuously(false),
      accelerate(true),
      continuous(true),
      editcamera(false),
      centerAnchor(false),
      comboLatch(false),
      eyeHeight(0.0),
      speedFactor(1.0),
      mouseWalkSpeed(kDefaultWalkSpeed),
      mouseFlySpeed(kDefaultFlySpeed),
      mouseMoveSpeed(kDefaultWalkSpeed),
      keyWalkSpeed(kDefaultWalkSpeed),
      keyFlySpeed(kDefaultFlySpeed),
      keyMoveSpeed(kDefaultWalkSpeed),
      turnRate(15.0),
      key(Walk),
      shiftKey(Slide),
      ctrlKey(Turn),
      altKey(Glide),
      mouse(Walk),
      shiftMouse(Slide),
      ctrlMouse(Turn),
      altMouse(Glide),
      rscID(0),
      rscType(0),
      rscTitleStrListID(-1),
      rscTitleID(-1),
      rscApp{},
      title{},
      rollAngle(-1.0),
      itemListLoaded(false),
      optionsGiven(false) {
    // The host gives the units of the model that is active when the plug-in loads.
    eyeHeight = xenModelRef_getUorPerMeter(xenModelRef_getActive()) * kDefaultEyeHeightMetres;
}

NavigationMode NavInfo::ParseModeKeyword(const char* keyword) {
    if (!keyword) return Walk;
    for (int m = 0; m < kNavigationModeCount; ++m)
        if (strcasecmp(keyword, kKeywords[m]) == 0) return NavigationMode(m);
    return Walk;
}

void NavInfo::SetOption(const char* name, const char* value) {
    if (!name || !value) return;
    struct Flag {
        const char* name;
        bool NavInfo::*member;
    };
    static const Flag flags[] = {{"collision", &NavInfo::collision},
                                 {"height", &NavInfo::height},
                                 {"continuous", &NavInfo::continuous},
                                 {"editcamera", &NavInfo::editcamera},
                                 {"flyForwardContinuously", &NavInfo::flyForwardContinuously},
                                 {"accelerate", &NavInfo::accelerate},
                                 {"centerAnchor", &NavInfo::centerAnchor}};
    for (const Flag& f : flags)
        if (strcasecmp(name, f.name) == 0) {
            // Only a number above zero switches a flag on; a word such as "true" reads as 0 and
            // switches it off.
            this->*f.member = IntValue(value) > 0;
            return;
        }
    struct Mode {
        const char* name;
        int NavInfo::*member;
    };
    static const Mode modes[] = {{"key", &NavInfo::key},
                                 {"shiftKey", &NavInfo::shiftKey},
                                 {"ctrlKey", &NavInfo::ctrlKey},
                                 {"altKey", &NavInfo::altKey},
                                 {"mouse", &NavInfo::mouse},
                                 {"shiftMouse", &NavInfo::shiftMouse},
                                 {"ctrlMouse", &NavInfo::ctrlMouse},
                                 {"altMouse", &NavInfo::altMouse}};
    for (const Mode& m : modes)
        if (strcasecmp(name, m.name) == 0) {
            // An unknown keyword still changes the binding, to Walk, because ParseModeKeyword()
            // has no failure value.
            this->*m.member = ParseModeKeyword(value);
            return;
        }
    // Mode serves again here as a plain pair of name and int member; these values are numbers, not
    // modes.
    static const Mode ints[] = {{"rscID", &NavInfo::rscID},
                                {"rscType", &NavInfo::rscType},
                                {"rscTitleStrListID", &NavInfo::rscTitleStrListID},
                                {"rscTitleID", &NavInfo::rscTitleID}};
    for (const Mode& m : ints)
        if (strcasecmp(name, m.name) == 0) {
            this->*m.member = IntValue(value);
            return;
        }
    if (strcasecmp(name, "rollAngle") == 0) {
        rollAngle = std::atof(value);
    } else if (strcasecmp(name, "rscApp") == 0) {
        std::snprintf(rscApp, sizeof(rscApp), "%s", value);
    } else if (strcasecmp(name, "title") == 0) {
        std::snprintf(title, sizeof(title), "%s", value);
    }
}

void NavInfo::ParseOptions(char* options) {
    if (options) {
        std::string text(options);  // tokenised on a copy: the caller's string stays as it was
        std::string name;
        bool haveName = false;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && IsBlank(text[i])) ++i;
            if (i >= text.size()) break;
            size_t start = i;
            while (i < text.size() && !IsBlank(text[i])) ++i;
            std::string token = text.substr(start, i - start);
            // Tokens alternate between name and value: "key=FLY mouse WALK" sets key to Fly, then
            // mouse to Walk. Since a blank ends a token, a value is one word, and an unknown name
            // still uses up the value after it.
            if (!haveName) {
                name = token;
                haveName = true;
            } else {
                SetOption(name.c_str(), token.c_str());
                haveName = false;
            }
        }
    }
    // Set for null or empty text too, so LoadItemList() can tell that options were handed over
    // from there being none yet.
    optionsGiven = true;
}

void NavInfo::LoadItemList() {
    DialogBoxP window = xenToolSettings_get();
    if (!optionsGiven || !window) return;
    if (!itemListLoaded) {
        // Marked before the attempt, so a file that fails to open reports its error once and not
        // at every later call.
        itemListLoaded = true;
        char path[4096];
        xenSystem_getApplicationResourceFile(path, sizeof(path), rscApp[0] ? rscApp : nullptr);
        RscFileHandle file = nullptr;
        if (xenResource_openFile(&file, path, 0) != XEN_SUCCESS) {
            xenOutput_error(kItemListError);
        } else {
            // The load comes first as a test that the resource exists; the window's present items
            // are freed only after it succeeds. If the resource is not found, they stay.
            void* resource = xenResource_load(file, uint32_t(rscType), rscID);
            if (resource) {
                xenToolSettings_freeItems();
                if (xenToolSettings_loadItems(file, uint32_t(rscType), rscID) != XEN_SUCCESS)
                    xenOutput_error(kItemListError);
                xenResource_free(resource);
            }
            // -1 marks an id that was not given, so both are needed before the title is read from
            // the file. This text replaces a title set by the "title" option, and it has to be
            // read before the file is closed.
            if (rscTitleStrListID != -1 && rscTitleID != -1)
                xenResource_loadFromStringList(title, sizeof(title), file, rscTitleStrListID, rscTitleID);
            xenResource_closeFile(file);
        }
    }
    // Outside the one-time block, so each call that gets past the first check sets the title
    // again, even when the list was loaded earlier.
    if (title[0]) xenDialog_setTitle(window, title);
}

NavigationMode NavInfo::ModeForQualifier(int qualifier, bool isKey) const {
    int mode;
    // The mask is compared as a whole, not bit by bit: 12 is 4 + 8, yet it selects the Alt
    // bindings and neither Shift nor Ctrl.
    switch (qualifier) {
        case 4:
            mode = isKey ? shiftKey : shiftMouse;
            break;
        case 8:
            mode = isKey ? ctrlKey : ctrlMouse;
            break;
        case 12:
            mode = isKey ? altKey : altMouse;
            break;
        default:
            mode = isKey ? key : mouse;
            break;
    }
    return NavigationMode(mode);
}

void NavInfo::ScaleSpeed(int index, double factor, bool report) {
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // factors; isfinite() then refuses infinity. Either would spoil the stored speeds for good, as
    // they are only ever multiplied here.
    if (!(factor > 0.0) || !std::isfinite(factor)) return;
    // Both speeds take the same factor, so their ratio stays: factor 2 on index 0 turns the
    // default 1.341 into 2.682 for mouse and keys.
    double* mouseSpeed = index == 0 ? &mouseWalkSpeed : index == 1 ? &mouseFlySpeed : &mouseMoveSpeed;
    double* keySpeed = index == 0 ? &keyWalkSpeed : index == 1 ? &keyFlySpeed : &keyMoveSpeed;
    *mouseSpeed *= factor;
    *keySpeed *= factor;
    // Has to come after the multiplication, because it copies the mouse speeds into the dialog's
    // record.
    RefreshDisplaySpeeds();
    if (!report) return;
    char label[256], unit[256], text[512];
    xenResource_loadFromStringList(label, sizeof(label), nullptr, kSpeedNameList,
                                   index == 0   ? kSpeedNameWalk
                                   : index == 1 ? kSpeedNameFly
                                                : kSpeedNameMove);
    // The result of SpeedUnitSystem(), 1 or 2, is itself the entry number of the unit label:
    // kMsgUnitMph or kMsgUnitKmh. The two numberings must stay equal.
    xenResource_loadFromStringList(unit, sizeof(unit), nullptr, kMessageList, SpeedUnitSystem());
    xenOutput_rscsPrintf(text, sizeof(text), nullptr, kMessageList, kMsgKeySpeed, label,
                         ToDisplaySpeed(*keySpeed), unit);
    xenOutput_messageCenter(XEN_MSG_INFO, text, nullptr, 0);
    xenOutput_rscsPrintf(text, sizeof(text), nullptr, kMessageList, kMsgMouseSpeed, label,
                         ToDisplaySpeed(*mouseSpeed), unit);
    xenOutput_messageCenter(XEN_MSG_INFO, text, nullptr, 0);
}

void NavInfo::ResetResourceOptions() {
    rscID = 0;
    rscType = 0;
    rscTitleStrListID = -1;
    rscTitleID = -1;
    // Clearing the first character is enough, as LoadItemList() tests just that one to see whether
    // a text is present.
    rscApp[0] = 0;
    title[0] = 0;
    rollAngle = -1.0;
    itemListLoaded = false;
    optionsGiven = false;
}

bool IsUsableEyeHeight(double designUnits) {
    const double minimum = xenModelRef_getUorPerMeter(xenModelRef_getActive()) * kMinimumEyeHeightMetres;
    // The test against zero still refuses zero and negative heights if the minimum itself comes
    // out as 0. At 1000 design units per metre the minimum is 304.8.
    return std::isfinite(designUnits) && designUnits > 0.0 && designUnits >= minimum;
}
