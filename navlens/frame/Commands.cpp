// Command handlers of the settings: projection choice, speeds, turn rate and the navigation options.
// The tool-starting commands live beside their tools in navlens/tools.
#include "tools/Commands.h"

#include <cstdio>
#include <cstdlib>

#include "frame/Settings.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/ResourceIds.h"
#include "velahost/XenResource.h"
#include "velahost/XenSystem.h"

// Bits 8 to 15 of the running command's number carry the choice, counted from one, so a number
// ending in 0x0300 stores 2 and a zero byte stores -1. The argument text plays no part.
void ChooseProjectionKind(const char*) {
    g_guiItemsData().toolProjection = int((*xenCommandNumberP >> 8) & 0xFF) - 1;
    xenDialog_cmdNumberQueue(1, 0x01040000, "", 0);
}

// One handler serves six commands: the running command's number picks the row, and a number
// without a row changes nothing and shows no message.
void SetNavigationSpeed(const char* arguments) {
    // Missing or non-numeric text parses as 0, which later selects the row's default.
    double v = FromDisplaySpeed(arguments ? std::atof(arguments) : 0.0);
    struct Row {
        uint32_t number;
        // A member pointer lets the one loop below write whichever speed field the row names.
        double NavInfo::*speed;
        // Stored without conversion, so it must be in NavInfo's own unit, not the display unit.
        double byDefault;
        int name;
        int message;
    };
    static const Row rows[] = {
        {0x02010700, &NavInfo::keyWalkSpeed, kDefaultWalkSpeed, kSpeedNameWalk, kMsgKeySpeed},
        {0x02010800, &NavInfo::mouseWalkSpeed, kDefaultWalkSpeed, kSpeedNameWalk, kMsgMouseSpeed},
        {0x02020500, &NavInfo::keyFlySpeed, kDefaultFlySpeed, kSpeedNameFly, kMsgKeySpeed},
        {0x02020600, &NavInfo::mouseFlySpeed, kDefaultFlySpeed, kSpeedNameFly, kMsgMouseSpeed},
        {0x020B0100, &NavInfo::keyMoveSpeed, kDefaultWalkSpeed, kSpeedNameMove, kMsgKeySpeed},
        {0x020B0200, &NavInfo::mouseMoveSpeed, kDefaultWalkSpeed, kSpeedNameMove, kMsgMouseSpeed},
    };
    for (const Row& r : rows) {
        if (r.number != *xenCommandNumberP) continue;
        navInfo().*r.speed = v == 0.0 ? r.byDefault : v;
        RefreshDisplaySpeeds();
        char label[256], unit[256], text[512];
        xenResource_loadFromStringList(label, sizeof(label), nullptr, kSpeedNameList, r.name);
        // SpeedUnitSystem() doubles as the entry number of the unit label in the message list.
        xenResource_loadFromStringList(unit, sizeof(unit), nullptr, kMessageList, SpeedUnitSystem());
        // The message reads the stored speed back, so after a zero it reports the default actually
        // in force.
        if (xenOutput_rscsPrintf(text, sizeof(text), nullptr, kMessageList, r.message, label,
                                 ToDisplaySpeed(navInfo().*r.speed), unit) == XEN_SUCCESS)
            xenOutput_messageCenter(XEN_MSG_INFO, text, nullptr, 0);
        return;
    }
}

void SetTurnRate(const char* arguments) {
    double rate = arguments ? std::atof(arguments) : 0.0;
    // "20" stores 20 degrees per second, while "0", "abc" or no argument stores 15.
    navInfo().turnRate = rate == 0.0 ? 15.0 : rate;
    char text[256];
    if (xenOutput_rscsPrintf(text, sizeof(text), nullptr, kMessageList, kMsgTurnRate, navInfo().turnRate) ==
        XEN_SUCCESS)
        xenOutput_messageCenter(XEN_MSG_INFO, text, nullptr, 0);
}

// A missing argument is passed on as "0"; SetOption interprets the text, here and in the next two
// handlers.
void SetHeightOption(const char* arguments) {
    navInfo().SetOption("height", arguments ? arguments : "0");
}
void SetCollisionOption(const char* arguments) {
    navInfo().SetOption("collision", arguments ? arguments : "0");
}
void SetContinuousOption(const char* arguments) {
    navInfo().SetOption("continuous", arguments ? arguments : "0");
}
