// XorFrameDriver: drives a pan/tilt/zoom head of the six-byte XOR-checksum protocol (type code
// 4) on the serial port of its slot. Moves, stops, zoom moves and absolute positions are posted
// to the worker, which carries out every count of the command semaphore (posts are not merged);
// reading the position runs on the caller's thread. A stop ends each axis that a move of this
// driver set going, and both axes when it knows of none. Every frame is answered by six bytes; reads
// and sets need a good checksum in the answer, moves only the six bytes.
//
// Thread-safety: as WorkerThreadDriver; GetPos may be called from any thread at any time after
// construction, and its three exchanges never interleave with a command of the worker.
#pragma once

#include <cstdint>

#include "ptzlink/drivers/WorkerThreadDriver.h"
#include "ptzlink/drivers/XorFrame.h"
#include "ptzlink/serial/BlockingProfile.h"

namespace ptz {

class XorFrameDriver : public WorkerThreadDriver {
  public:
    XorFrameDriver();
    ~XorFrameDriver() override;

    // Reads zoom, pan and tilt in this order on the caller's thread, whatever the driver's state.
    // False at the first missing or bad answer (outputs already written stay written) and when an
    // output pointer is null (then nothing is sent).
    bool GetPos(int* pan, int* tilt, std::uint16_t* zoom) override;

    static constexpr int kAbility = 15;

  protected:
    int OpenChannel(int cameraNumber) override;
    int FirstExchange() override;
    int ReadyAbility() override { return kAbility; }
    // The head is ready as soon as it answered the first position read: Open returns 2.
    bool OpenWaitsForInitialise() override { return true; }
    void RunUp() override;
    void RunDown() override;
    void RunLeft() override;
    void RunRight() override;
    // The stop of each axis that a move of this driver set going (pan stop, then tilt stop);
    // both stops when it knows of no such move.
    void RunStop() override;
    void RunZoomIn() override;
    void RunZoomOut() override;
    void RunZoomStop() override;
    // Sets pan, tilt and zoom (each taken as 16 bits).
    void RunSetPos(int pan, int tilt, std::uint16_t zoom) override { WritePosition(pan, tilt, zoom); }

  private:
    // Writes a frame and reads its six-byte answer with six one-byte reads. With `checked`, the
    // answer's checksum must fit, and *value (when given) gets its data bytes.
    bool Exchange(const xorframe::Frame& frame, bool checked, std::uint16_t* value = nullptr);
    bool ReadPosition(int* pan, int* tilt, std::uint16_t* zoom);
    bool WritePosition(int pan, int tilt, std::uint16_t zoom);
    // Sends the drive frame for `direction` and marks its axis as moving.
    void Drive(std::uint8_t direction, bool& axisMoving);

    BlockingProfile channel_ PTZ_GUARDED_BY(IoLock());
    // The head's address (1 unless the port's network entry names one), and whether the entry
    // named it: only then must a checked answer carry it.
    std::uint8_t address_ PTZ_GUARDED_BY(IoLock()) = xorframe::kAddress;
    bool busAddressed_ PTZ_GUARDED_BY(IoLock()) = false;
    // Worker only: the axes that a move of this driver set going and no stop has ended since.
    bool panMoving_ = false;
    bool tiltMoving_ = false;
};

}  // namespace ptz
