// PseudoTerminal: a pseudo-terminal pair in raw mode. The simulator keeps the controlling side;
// the other side is a device path that a serial port can open. An optional symbolic link gives
// the device a stable name.
//
// Thread-safety: none; one owner.
#pragma once

#include <string>

namespace camsim {

class PseudoTerminal {
  public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates the pair. False when the system gives none.
    bool Create();
    // Links linkPath to the device, creating the folders on the way that do not exist yet. An
    // existing symbolic link there is replaced; any other file is kept and the call fails. False on
    // failure, with the reason in *error when given.
    bool Link(const std::string& linkPath, std::string* error = nullptr);
    // Closes the controlling side: the device hangs up, as a camera that is unplugged.
    void Close();

    int fd() const { return master_; }
    const std::string& path() const { return path_; }
    bool isOpen() const { return master_ >= 0; }

  private:
    int master_ = -1;
    int keeper_ = -1;  // a handle on the device so that its settings outlive the openers
    std::string path_;
    std::string link_;
};

}  // namespace camsim
