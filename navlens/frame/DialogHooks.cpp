// The hook table of the tool settings dialog. The hooks answer "not handled" to every message
// until the dialog room provides them.
#include "frame/PluginFrame.h"

namespace {
void NotHandled(DialogItemMessage* message) {
    if (message) message->handled = 0;
}
}  // namespace

const DialogHookInfo kDialogHooks[] = {
    {1, NotHandled},  {2, NotHandled},  {3, NotHandled},  {4, NotHandled},  {6, NotHandled},
    {7, NotHandled},  {5, NotHandled},  {8, NotHandled},  {9, NotHandled},  {10, NotHandled},
    {11, NotHandled}, {12, NotHandled}, {13, NotHandled}, {14, NotHandled}, {15, NotHandled},
    {16, NotHandled}, {17, NotHandled}, {18, NotHandled}, {19, NotHandled}, {20, NotHandled},
    {21, NotHandled}, {22, NotHandled}, {23, NotHandled}, {24, NotHandled}, {25, NotHandled},
    {26, NotHandled}, {27, NotHandled}, {28, NotHandled}, {29, NotHandled}, {30, NotHandled},
    {31, NotHandled}, {32, NotHandled}, {33, NotHandled},
};

static_assert(sizeof(kDialogHooks) / sizeof(kDialogHooks[0]) == kDialogHookCount);
