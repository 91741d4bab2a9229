// WorkFolder: a fresh temporary folder made the current directory, with the library's
// configuration file VN/Vireon.ini in it. For tests and tools that point the library at
// simulated ports.
//
// Thread-safety: none; it changes the process's current directory.
#pragma once

#include <map>
#include <string>

namespace camsim {

class WorkFolder {
  public:
    WorkFolder();   // creates the folder and VN/ in it, and enters it
    ~WorkFolder();  // leaves it and removes it

    const std::string& path() const { return path_; }

    // Sets key=value in a section of VN/Vireon.ini and rewrites the file.
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // Maps camera number n to a device: key "COM<n>" of section "Ports".
    void MapPort(int cameraNumber, const std::string& device);
    // The file's current text.
    std::string IniText() const;

  private:
    void Write() const;

    std::string path_;
    std::string previous_;
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

}  // namespace camsim
