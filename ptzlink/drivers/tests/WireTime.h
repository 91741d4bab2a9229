// The wire time of the driver tests against simulated cameras on pseudo-terminals: every test of
// these programs runs the ports' reply waits and the cameras' answer schedule on one WireClock
// (installed by a global test environment, WireTime.cpp), so that a busy machine changes no result
// and a silence costs no real time. The drivers' own waits stay on the tests' FakeClock.
#pragma once

#include "ptzlink/testing/WireClock.h"

namespace ptz::testing {

// The program's wire clock (it lives as long as the program).
WireClock& DriverWireClock();

}  // namespace ptz::testing
