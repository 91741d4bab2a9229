/*
 * Moves the process into a new directory under /tmp and keeps an ini file there; the destructor
 * goes back before it deletes the tree. Settings collect in sections_, and each Set writes the
 * whole file again from that map.
 */
#include "ptzlink/tools/camsim/WorkFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace camsim {

WorkFolder::WorkFolder() {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd))) previous_ = cwd;
    char templ[] = "/tmp/camsim-XXXXXX";
    if (mkdtemp(templ)) path_ = templ;
    std::filesystem::create_directories(path_ + "/VN");
    if (chdir(path_.c_str()) != 0) path_.clear();
}

WorkFolder::~WorkFolder() {
    // If the earlier directory cannot be entered again, the folder is left in place rather than
    // removed while it is current.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void WorkFolder::Set(const std::string& section, const std::string& key, const std::string& value) {
    sections_[section][key] = value;
    Write();
}

// MapPort(3, "/dev/pts/7") produces the line COM3=/dev/pts/7 under [Ports]; mapping the same
// number again replaces it.
void WorkFolder::MapPort(int cameraNumber, const std::string& device) {
    Set("Ports", "COM" + std::to_string(cameraNumber), device);
}

std::string WorkFolder::IniText() const {
    std::ifstream in(path_ + "/VN/Vireon.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WorkFolder::Write() const {
    std::ofstream out(path_ + "/VN/Vireon.ini", std::ios::trunc);
    for (const auto& [section, keys] : sections_) {
        out << "[" << section << "]\n";
        for (const auto& [key, value] : keys) out << key << "=" << value << "\n";
    }
}

}  // namespace camsim
