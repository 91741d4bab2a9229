// SerialPort: one open serial device, seen through the few Win32 communications calls that the
// serial channel uses (line settings, time-outs, modem lines, queues, reads and writes).
//
// Thread-safety: none. One owner uses a port at a time; the owning driver serialises access.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ptz {

// The fields of a Win32 DCB that the channel sets or keeps.
struct SerialLineSettings {
    enum : uint8_t { kNoParity = 0, kOddParity = 1, kEvenParity = 2 };
    enum : uint8_t { kOneStopBit = 0, kOneAndHalfStopBits = 1, kTwoStopBits = 2 };
    enum : uint8_t { kControlDisable = 0, kControlEnable = 1, kControlHandshake = 2 };

    uint32_t baudRate = 9600;
    uint8_t byteSize = 8;
    uint8_t parity = kNoParity;
    uint8_t stopBits = kOneStopBit;
    bool binary = true;
    bool parityCheck = false;
    bool outxCtsFlow = false;
    bool outxDsrFlow = false;
    uint8_t dtrControl = kControlDisable;
    uint8_t rtsControl = kControlDisable;
    bool outX = false;
    bool inX = false;
    bool nullStrip = false;
    uint16_t xonLim = 0;
    uint16_t xoffLim = 0;
    char xonChar = 0;
    char xoffChar = 0;
    char errorChar = 0;
    char eofChar = 0;
    char evtChar = 0;
};

// COMMTIMEOUTS, in milliseconds, with their Windows meaning: a read ends when the buffer is
// full, when more than readInterval passes between two bytes, or when the total
// readTotalMultiplier * count + readTotalConstant has passed; it returns what arrived. A zero
// field is not used (all zero: wait for the whole count).
struct SerialTimeouts {
    uint32_t readInterval = 0;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    uint32_t writeTotalMultiplier = 0;
    uint32_t writeTotalConstant = 0;
};

// Clear-to-send as the device reports it; kUnknown when the device has no modem lines.
enum class CtsLine { kOff, kOn, kUnknown };

// kOverlapped: Win32 overlapped I/O with one event per direction; kBlocking: plain synchronous
// I/O. Both behave alike to the caller: every call returns when its transfer has ended.
enum class SerialIoMode { kOverlapped, kBlocking };

class SerialPort {
  public:
    virtual ~SerialPort() = default;  // closes the device

    // GetCommState / SetCommState. False when the device refuses. Fields that the record does
    // not carry keep what the last GetLineSettings read (zero when it was never called).
    virtual bool GetLineSettings(SerialLineSettings* settings) = 0;
    virtual bool SetLineSettings(const SerialLineSettings& settings) = 0;
    // SetCommTimeouts.
    virtual bool SetTimeouts(const SerialTimeouts& timeouts) = 0;
    // SetCommMask(EV_RXCHAR) and SetupComm(in, out); a no-op where queues are fixed.
    virtual bool SetupQueues(uint32_t inBytes, uint32_t outBytes) = 0;
    // PurgeComm with all four flags: drops both queues.
    virtual bool Purge() = 0;
    // EscapeCommFunction SETDTR/CLRDTR and SETRTS/CLRRTS.
    virtual bool SetDtr(bool on) = 0;
    virtual bool SetRts(bool on) = 0;
    // GetCommModemStatus, reduced to the clear-to-send line.
    virtual CtsLine GetCts() = 0;
    // Writes count bytes within the write time-outs; *written gets the number sent. False on a
    // device error.
    virtual bool Write(const uint8_t* data, size_t count, size_t* written) = 0;
    // Reads up to count bytes within the read time-outs; *got gets the number read. False on a
    // device error.
    virtual bool Read(uint8_t* buffer, size_t count, size_t* got) = 0;
    // ClearCommError: clears the error state and returns the number of bytes in the input queue.
    virtual size_t ClearErrorsAndCountInput() = 0;
    // Waits at most ms milliseconds for input to arrive; true when some is waiting. Returns at
    // once when the device has gone.
    virtual bool WaitForInput(int ms) = 0;
    // True once the device has gone (hung up, unplugged, or failing as a removed device does); an
    // open port never comes back from that. Checks without reading or writing anything.
    virtual bool Gone() { return false; }
};

// Why OpenSerialPort gave no port.
enum class SerialOpenError { kNone, kSystemObject, kCannotOpen };

// Opens the serial port of the given Win32 name ("COM3:." or "\\.\COM3") exclusively.
// Returns null when the port cannot be opened, and says why in *error when given. On POSIX the
// name selects the device of the camera number in it (see SerialDevicePath).
std::unique_ptr<SerialPort> OpenSerialPort(const std::string& name, SerialIoMode mode,
                                           SerialOpenError* error = nullptr);

// The camera number in a port name ("COM12:." -> 12), or 0 when the name has none.
int SerialPortNumber(const std::string& name);

}  // namespace ptz
