// The navigation report: the engine's settings and state as one line of JSON, exported for the
// stand-in host's runner (`print navigation`) and for tests. User-interface thread only.
#pragma once

// Writes the report (bindings, speeds, options, navigation and path state) into out, truncated to
// size - 1 characters and terminated; returns the length written (0 for a null or empty buffer).
extern "C" __attribute__((visibility("default"))) int navlensNavigationReport(char* out, int size);
