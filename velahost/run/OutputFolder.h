// The runner's output folder: snapshots are written inside it and nowhere else. A name is a
// relative path of plain parts (no "..", ".", empty part or leading "/"); each folder on the way
// must exist and is opened without following a symbolic link, and the file is written to a new
// temporary file in its folder and renamed over the name, so a symbolic link, a FIFO or a folder
// at the name is refused and never written through. POSIX. Not thread-safe.
#pragma once

#include <string>

namespace velahost {

class OutputFolder {
  public:
    OutputFolder() = default;
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;
    ~OutputFolder();

    // Opens the folder at path (following a symbolic link there: the user named it), creating it
    // when it is missing. False with *error when it is not a folder that can be opened.
    bool Open(const std::string& path, std::string* error);
    // Creates or replaces the regular file `name` inside the folder with bytes. False with *error
    // (and nothing written) for a name that leaves the folder, passes through a symbolic link or a
    // missing folder, or names something that is not a regular file.
    bool Write(const std::string& name, const std::string& bytes, std::string* error);

  private:
    int fd_ = -1;
};

}  // namespace velahost
