// A minimal plug-in for the host's own tests: counts its entries in a static object, registers one
// command and answers the unload event.
#include <cstdio>

#include "velahost/XenResource.h"
#include "velahost/XenSystem.h"

namespace {

struct Counter {
    int entries = 0;
};
Counter counter;  // a fresh object for every load of the library

void Hello(const char* arguments) {
    char text[128];
    std::snprintf(text, sizeof(text), "hello %s (entries %d, command 0x%08X)", arguments, counter.entries,
                  *xenCommandNumberP);
    xenOutput_messageCenter(XEN_MSG_INFO, text, nullptr, 0);
}

int OnUnload(int) {
    xenOutput_messageCenter(XEN_MSG_INFO, "unloading", nullptr, 0);
    return 0;
}

const XenCommandNumber kCommands[] = {{Hello, 0x7F010000}, {nullptr, 0}};

}  // namespace

extern "C" __attribute__((visibility("default"))) int XenMain(int, char*[]) {
    ++counter.entries;
    xenSystem_registerCommandNumbers(kCommands);
    xenSystem_setFunction(XEN_SYSTEM_UNLOAD, reinterpret_cast<XenGenericFunc>(&OnUnload));
    return XEN_SUCCESS;
}
