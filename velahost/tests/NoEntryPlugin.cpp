// A shared library without the plug-in entry, for the host's load failure test.
extern "C" __attribute__((visibility("default"))) int NotTheEntry() {
    return 1;
}
