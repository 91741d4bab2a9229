// The plug-in library's dynamic symbol table exports the entry XenMain as a global function.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/PluginSession.h"

namespace {

// Walks the ELF section headers to the dynamic symbol table and collects its names. A file that
// cannot be read, is too short or is not 64-bit ELF gives an empty list.
std::vector<std::string> ExportedFunctions(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr eh;
    // Headers and symbols are copied out with memcpy because the byte buffer need not be aligned
    // for these structs.
    std::memcpy(&eh, file.data(), sizeof(eh));
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return names;
    if (eh.e_shoff + size_t(eh.e_shnum) * sizeof(Elf64_Shdr) > file.size()) return names;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    std::memcpy(sections.data(), file.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& s : sections) {
        // For a dynamic symbol table, sh_link is the index of the section holding its names.
        if (s.sh_type != SHT_DYNSYM || s.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strtab = sections[s.sh_link];
        for (size_t off = 0; off + sizeof(Elf64_Sym) <= s.sh_size; off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + s.sh_offset + off, sizeof(sym));
            // Drops imports (undefined symbols), data objects and weak symbols; inline functions
            // are normally weak, so they are not listed.
            if (sym.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(sym.st_info) != STT_FUNC ||
                ELF64_ST_BIND(sym.st_info) != STB_GLOBAL || sym.st_name >= strtab.sh_size)
                continue;
            names.emplace_back(file.data() + strtab.sh_offset + sym.st_name);
        }
    }
    return names;
}

TEST(ExportTest, XenMainIsTheExportedEntry) {
    std::vector<std::string> names = ExportedFunctions(navlens::testing::kPluginPath);
    ASSERT_FALSE(names.empty()) << "no dynamic symbol table in " << navlens::testing::kPluginPath;
    EXPECT_NE(std::find(names.begin(), names.end(), "XenMain"), names.end());
    // The plug-in's own code stays hidden from the host (only host API inlines may be shared).
    for (const std::string& n : names) {
        EXPECT_EQ(n.find("NavInfo"), std::string::npos) << n;
        EXPECT_EQ(n.find("Preferences"), std::string::npos) << n;
        EXPECT_EQ(n.find("ModelSettings"), std::string::npos) << n;
    }
}

}  // namespace
