/*
 * Opens a serial device without blocking and tries an exclusive flock: a lock held elsewhere means
 * busy, a failed open means missing unless errno says busy, and everything else counts as free.
 */
#include "ptzlink/tools/ptzctl/PortProbe.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace ptzctl {

PortCondition ProbePort(const std::string& device) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY ? PortCondition::kBusy : PortCondition::kMissing;
    PortCondition condition = PortCondition::kFree;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        condition = errno == EWOULDBLOCK ? PortCondition::kBusy : PortCondition::kFree;
    } else {
        flock(fd, LOCK_UN);
    }
    close(fd);
    return condition;
}

}  // namespace ptzctl
