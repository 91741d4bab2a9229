// The real libPtzlink.so: its dynamic symbol table read from the file, and the library loaded with
// dlopen as an application would load it.
#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ExportNames.h"
#include "Ptzlink.h"

namespace ptz::testing {
namespace {

// A file that cannot be opened gives an empty vector, which fails the ELF check later on.
std::vector<char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the bytes instead of casting a pointer, since the offset need not be aligned for T; T
// must be trivially copyable. A read past the end gives a zeroed value: a 63-byte file is too
// short for the 64-byte ELF header, so all its fields are 0.
template <class T>
T At(const std::vector<char>& bytes, std::uint64_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Names of the symbols that the ELF file defines in its dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const char* path) {
    std::set<std::string> names;
    const std::vector<char> file = ReadFile(path);
    const auto header = At<Elf64_Ehdr>(file, 0);
    // A zeroed header fails here as well. Only the 64-bit class is accepted because the structures
    // below have the 64-bit layout.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    for (int i = 0; i < header.e_shnum; ++i) {
        // The step is the entry size stated in the header, not the size of the structure.
        const auto section =
            At<Elf64_Shdr>(file, header.e_shoff + static_cast<std::uint64_t>(i) * header.e_shentsize);
        if (section.sh_type != SHT_DYNSYM) continue;
        // In a dynamic symbol section sh_link is the index of the string table that holds its
        // names.
        const auto strings = At<Elf64_Shdr>(file, header.e_shoff + section.sh_link * header.e_shentsize);
        // Entry 0 is the reserved undefined symbol and is skipped. An entry has 24 bytes, so a
        // section of 240 bytes gives s the values 1 to 9.
        for (std::uint64_t s = 1; s < section.sh_size / sizeof(Elf64_Sym); ++s) {
            const auto symbol = At<Elf64_Sym>(file, section.sh_offset + s * sizeof(Elf64_Sym));
            const int binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are imports, and local ones cannot be found with dlsym. Weak ones
            // count, because they are visible to applications too.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
            const std::uint64_t at = strings.sh_offset + symbol.st_name;
            if (at < file.size()) names.insert(std::string(file.data() + at));
        }
    }
    return names;
}

// Only the int overload has another name on Linux; swapping it one for one keeps the number of
// names.
std::set<std::string> ExpectedLinuxNames() {
    std::set<std::string> names;
    for (const char* name : kExportNames)
        names.insert(std::strcmp(name, kWindowsCameraUpInt) == 0 ? kLinuxCameraUpInt : name);
    return names;
}

// Linux shows one directory for each thread of the process here.
int ThreadCount() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(SharedLibraryTest, DynamicSymbolTableHoldsExactlyTheExports) {
    const std::set<std::string> actual = DefinedDynamicSymbols(PTZLINK_SO);
    // The number is checked on its own, since the comparison of the sets would still pass if the
    // list and the library changed together.
    EXPECT_EQ(actual.size(), 36u);
    EXPECT_EQ(actual, ExpectedLinuxNames());
}

TEST(SharedLibraryTest, DlopenResolvesEveryExportAndStartsWithNoCamera) {
    void* library = dlopen(PTZLINK_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const std::string& name : ExpectedLinuxNames())
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;

    using NoArgs = _CAMERA_RETURN (*)();
    using OneInt = _CAMERA_RETURN (*)(int);
    using ImageIn = _CAMERA_RETURN (*)(unsigned char*, int*, int*, int*, int*);
    EXPECT_EQ(reinterpret_cast<NoArgs>(dlsym(library, "CameraUp"))(), CAMERA_NOT_SELECTED);
    EXPECT_EQ(reinterpret_cast<OneInt>(dlsym(library, kLinuxCameraUpInt))(4), CAMERA_NOT_SELECTED);
    EXPECT_EQ(reinterpret_cast<OneInt>(dlsym(library, "CameraSelCam"))(0), CAMERA_BAD_INDEX);
    // The values start at 5 so that the sum of 0 below shows that the failing call cleared its
    // outputs.
    int x = 5, y = 5, r = 5, b = 5;
    unsigned char frame[8] = {};
    EXPECT_EQ(reinterpret_cast<ImageIn>(dlsym(library, "CameraImageIn"))(frame, &x, &y, &r, &b),
              CAMERA_IMAGE_FAILED);
    EXPECT_EQ(x + y + r + b, 0);
    EXPECT_EQ(dlclose(library), 0);
}

TEST(SharedLibraryTest, UnloadWithoutUninitLeavesNoThreadBehind) {
    std::random_device random;
    const auto dir = std::filesystem::temp_directory_path() / ("ptzlink-unload-" + std::to_string(random()));
    std::filesystem::create_directories(dir / "VN");
    std::ofstream(dir / "VN" / "Vireon.ini") << "[Ptzlink]\nTotal=1\nCameraDevice3=7\n";
    const auto oldCwd = std::filesystem::current_path();
    // The configuration lies below the current directory, so the move comes before the library is
    // loaded. A relative PTZLINK_SO would no longer resolve after it.
    std::filesystem::current_path(dir);

    // Counted around each step: a sanitizer may start a helper thread of its own at any time.
    const int threadsBefore = ThreadCount();
    void* library = dlopen(PTZLINK_SO, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using OneInt = _CAMERA_RETURN (*)(int);
    EXPECT_EQ(reinterpret_cast<OneInt>(dlsym(library, "CameraInit"))(0), CAMERA_NOT_READY);
    // Slot 3 is configured with a code that names no driver: ordinal 0 exists, with no camera.
    using NoArgs = _CAMERA_RETURN (*)();
    EXPECT_EQ(reinterpret_cast<OneInt>(dlsym(library, "CameraSelCam"))(0), CAMERA_NOT_READY);
    // Total=1 configures a single slot, so ordinal 1 is already out of range.
    EXPECT_EQ(reinterpret_cast<OneInt>(dlsym(library, "CameraSelCam"))(1), CAMERA_BAD_INDEX);
    EXPECT_EQ(reinterpret_cast<NoArgs>(dlsym(library, "CameraLeft"))(), CAMERA_NOT_SELECTED);
    const int threadsLoaded = ThreadCount();
    EXPECT_GE(threadsLoaded, threadsBefore + 1) << "the refresh thread runs";
    EXPECT_EQ(dlclose(library), 0);
    // RTLD_NOLOAD gives a handle only if the library is still in memory and never loads it, so
    // null proves the unload.
    EXPECT_EQ(dlopen(PTZLINK_SO, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library was unloaded";
    // Counted once, without polling: the thread must have ended by the time dlclose returns.
    EXPECT_EQ(ThreadCount(), threadsLoaded - 1) << "the refresh thread ended with the unload";

    // Back to the old directory first, so that later tests do not run in a deleted one.
    std::filesystem::current_path(oldCwd);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ptz::testing
