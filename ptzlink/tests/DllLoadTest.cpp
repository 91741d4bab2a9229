// Ptzlink.dll as a Windows application loads it: LoadLibrary, every export by name and by ordinal,
// and an unload that must not leave the refresh thread behind.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first
#include <tlhelp32.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ExportNames.h"
#include "Ptzlink.h"

namespace ptz::testing {
namespace {

template <class Function>
Function Resolve(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

TEST(DllLoadTest, EveryExportResolvesByNameAndByItsOrdinal) {
    HMODULE module = LoadLibraryA("Ptzlink.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    for (std::size_t i = 0; i < std::size(kExportNames); ++i) {
        FARPROC byName = GetProcAddress(module, kExportNames[i]);
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(i + 1));
        EXPECT_NE(byName, nullptr) << kExportNames[i];
        EXPECT_EQ(byName, byOrdinal) << kExportNames[i] << " is not ordinal " << i + 1;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(37)), nullptr);
    EXPECT_EQ(GetProcAddress(module, kLinuxCameraUpInt), nullptr);

    using NoArgs = _CAMERA_RETURN(__cdecl*)();
    using OneInt = _CAMERA_RETURN(__cdecl*)(int);
    EXPECT_EQ(Resolve<NoArgs>(module, "CameraUp")(), CAMERA_NOT_SELECTED);
    EXPECT_EQ(Resolve<OneInt>(module, kWindowsCameraUpInt)(3), CAMERA_NOT_SELECTED);
    EXPECT_EQ(Resolve<OneInt>(module, "CameraSelCam")(0), CAMERA_BAD_INDEX);
    EXPECT_TRUE(FreeLibrary(module));
}

TEST(DllLoadTest, FreeLibraryWithoutUninitEndsTheRefreshThread) {
    std::random_device random;
    const auto dir = std::filesystem::temp_directory_path() / ("ptzlink-unload-" + std::to_string(random()));
    std::filesystem::create_directories(dir / "VN");
    std::ofstream(dir / "VN" / "Vireon.ini") << "[Ptzlink]\r\nTotal=1\r\nCameraDevice3=7\r\n";
    const auto oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);

    const int before = ThreadsOfThisProcess();
    HMODULE module = LoadLibraryA("Ptzlink.dll");
    if (module == nullptr) {
        // The DLL sits beside the test program; the current directory has moved away from it.
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        module = LoadLibraryA((std::filesystem::path(self).parent_path() / "Ptzlink.dll").string().c_str());
    }
    ASSERT_NE(module, nullptr);
    using OneInt = _CAMERA_RETURN(__cdecl*)(int);
    EXPECT_EQ(Resolve<OneInt>(module, "CameraInit")(0), CAMERA_NOT_READY);
    // Slot 3 is configured with a code that names no driver: ordinal 0 exists, with no camera.
    using NoArgs = _CAMERA_RETURN(__cdecl*)();
    EXPECT_EQ(Resolve<OneInt>(module, "CameraSelCam")(0), CAMERA_NOT_READY);
    EXPECT_EQ(Resolve<OneInt>(module, "CameraSelCam")(1), CAMERA_BAD_INDEX);
    EXPECT_EQ(Resolve<NoArgs>(module, "CameraLeft")(), CAMERA_NOT_SELECTED);
    EXPECT_EQ(ThreadsOfThisProcess(), before + 1) << "the refresh thread runs";
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleA("Ptzlink.dll"), nullptr) << "the library was unloaded";
    // A thread that has been told to end may take a moment to leave the process list.
    int after = ThreadsOfThisProcess();
    for (int i = 0; i < 200 && after != before; ++i) {
        Sleep(10);
        after = ThreadsOfThisProcess();
    }
    EXPECT_EQ(after, before);

    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ptz::testing
