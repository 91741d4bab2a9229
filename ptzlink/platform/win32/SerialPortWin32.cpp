// SerialPort over the Win32 communications API; the overlapped mode uses one manual-reset event
// per direction and waits for each transfer to complete.
#include <windows.h>

#include "ptzlink/platform/SerialPort.h"

namespace ptz {
namespace {

// Owns the port handle and, in overlapped mode, the two events. The mode is fixed at construction
// and must match the way the handle was opened; in blocking mode both events are null and are not
// used.
class Win32SerialPort final : public SerialPort {
  public:
    Win32SerialPort(HANDLE handle, SerialIoMode mode, HANDLE writeEvent, HANDLE readEvent)
        : handle_(handle), mode_(mode), writeEvent_(writeEvent), readEvent_(readEvent) {}
    ~Win32SerialPort() override {
        CloseHandle(handle_);
        if (writeEvent_) CloseHandle(writeEvent_);
        if (readEvent_) CloseHandle(readEvent_);
    }

    bool GetLineSettings(SerialLineSettings* s) override {
        DCB dcb{};
        dcb.DCBlength = sizeof(dcb);
        // DCBlength must be set before this call, since the system uses it to tell the size of the
        // structure.
        if (!GetCommState(handle_, &dcb)) return false;
        s->baudRate = dcb.BaudRate;
        s->byteSize = dcb.ByteSize;
        s->parity = dcb.Parity;
        s->stopBits = dcb.StopBits;
        s->binary = dcb.fBinary;
        s->parityCheck = dcb.fParity;
        s->outxCtsFlow = dcb.fOutxCtsFlow;
        s->outxDsrFlow = dcb.fOutxDsrFlow;
        s->dtrControl = static_cast<uint8_t>(dcb.fDtrControl);
        s->rtsControl = static_cast<uint8_t>(dcb.fRtsControl);
        s->outX = dcb.fOutX;
        s->inX = dcb.fInX;
        s->nullStrip = dcb.fNull;
        s->xonLim = dcb.XonLim;
        s->xoffLim = dcb.XoffLim;
        s->xonChar = dcb.XonChar;
        s->xoffChar = dcb.XoffChar;
        s->errorChar = dcb.ErrorChar;
        s->eofChar = dcb.EofChar;
        s->evtChar = dcb.EvtChar;
        // The whole DCB is kept because SerialLineSettings has no field for some of its members,
        // such as fDsrSensitivity and fAbortOnError. A later SetLineSettings starts from this
        // copy.
        kept_ = dcb;
        haveKept_ = true;
        return true;
    }

    bool SetLineSettings(const SerialLineSettings& s) override {
        // Fields the settings do not name keep what GetCommState reported (zero when the
        // settings were built from nothing).
        DCB dcb{};
        if (haveKept_) dcb = kept_;
        dcb.DCBlength = sizeof(dcb);
        dcb.BaudRate = s.baudRate;
        dcb.ByteSize = s.byteSize;
        dcb.Parity = s.parity;
        dcb.StopBits = s.stopBits;
        dcb.fBinary = s.binary;
        dcb.fParity = s.parityCheck;
        dcb.fOutxCtsFlow = s.outxCtsFlow;
        dcb.fOutxDsrFlow = s.outxDsrFlow;
        dcb.fDtrControl = s.dtrControl;
        dcb.fRtsControl = s.rtsControl;
        dcb.fOutX = s.outX;
        dcb.fInX = s.inX;
        dcb.fNull = s.nullStrip;
        dcb.XonLim = s.xonLim;
        dcb.XoffLim = s.xoffLim;
        dcb.XonChar = s.xonChar;
        dcb.XoffChar = s.xoffChar;
        dcb.ErrorChar = s.errorChar;
        dcb.EofChar = s.eofChar;
        dcb.EvtChar = s.evtChar;
        return SetCommState(handle_, &dcb) != 0;
    }

    bool SetTimeouts(const SerialTimeouts& t) override {
        COMMTIMEOUTS c{};
        c.ReadIntervalTimeout = t.readInterval;
        c.ReadTotalTimeoutMultiplier = t.readTotalMultiplier;
        c.ReadTotalTimeoutConstant = t.readTotalConstant;
        c.WriteTotalTimeoutMultiplier = t.writeTotalMultiplier;
        c.WriteTotalTimeoutConstant = t.writeTotalConstant;
        return SetCommTimeouts(handle_, &c) != 0;
    }

    bool SetupQueues(uint32_t in, uint32_t out) override {
        bool mask = SetCommMask(handle_, EV_RXCHAR) != 0;
        // SetupComm stands to the left of the &&, so the queues are requested even when setting
        // the event mask failed; the result is true only when both calls succeeded.
        return SetupComm(handle_, in, out) != 0 && mask;
    }

    bool Purge() override {
        // The two abort flags end transfers still under way, and the two clear flags empty the
        // queues.
        return PurgeComm(handle_, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR) != 0;
    }

    bool SetDtr(bool on) override { return EscapeCommFunction(handle_, on ? SETDTR : CLRDTR) != 0; }
    bool SetRts(bool on) override { return EscapeCommFunction(handle_, on ? SETRTS : CLRRTS) != 0; }

    CtsLine GetCts() override {
        DWORD status = 0;
        // A failed query is kept apart from CTS off, because OverlappedProfile::OpenPort turns a
        // port away only on kOff.
        if (!GetCommModemStatus(handle_, &status)) return CtsLine::kUnknown;
        return (status & MS_CTS_ON) ? CtsLine::kOn : CtsLine::kOff;
    }

    bool Write(const uint8_t* data, size_t count, size_t* written) override {
        DWORD done = 0;
        *written = 0;
        if (mode_ == SerialIoMode::kBlocking) {
            BOOL ok = WriteFile(handle_, data, static_cast<DWORD>(count), &done, nullptr);
            *written = done;
            // Failed() returns false, so this is false exactly when WriteFile failed; the call is
            // there to note whether the device has gone.
            return ok != 0 || Failed();
        }
        // The system uses ov until the transfer ends, so this function must not return while one
        // is pending; Complete does the waiting.
        OVERLAPPED ov{};
        ov.hEvent = writeEvent_;
        // A manual-reset event stays signalled after a transfer, so it is cleared before the next
        // one starts.
        ResetEvent(writeEvent_);
        if (WriteFile(handle_, data, static_cast<DWORD>(count), &done, &ov)) {
            *written = done;
            return true;
        }
        // ERROR_IO_PENDING means the transfer has started and will finish later; another error
        // means it never started. The error code has to be read before a further system call can
        // replace it.
        if (GetLastError() != ERROR_IO_PENDING) return Failed();
        return Complete(&ov, written);
    }

    bool Read(uint8_t* buffer, size_t count, size_t* got) override {
        DWORD done = 0;
        *got = 0;
        if (mode_ == SerialIoMode::kBlocking) {
            BOOL ok = ReadFile(handle_, buffer, static_cast<DWORD>(count), &done, nullptr);
            *got = done;
            // A read ended by the time-outs still succeeds, so true with *got below count, even 0,
            // is an ordinary result.
            return ok != 0 || Failed();
        }
        OVERLAPPED ov{};
        // Reads have their own event, so a read and a write do not signal each other's completion.
        ov.hEvent = readEvent_;
        ResetEvent(readEvent_);
        if (ReadFile(handle_, buffer, static_cast<DWORD>(count), &done, &ov)) {
            *got = done;
            return true;
        }
        if (GetLastError() != ERROR_IO_PENDING) return Failed();
        return Complete(&ov, got);
    }

    size_t ClearErrorsAndCountInput() override {
        DWORD errors = 0;
        COMSTAT stat{};
        // Besides reporting the queue, this call clears the port's error state, which is why
        // OverlappedProfile also calls it after a failed transfer.
        if (!ClearCommError(handle_, &errors, &stat)) {
            Failed();
            // A failed query counts as no input; Gone() tells that case from an empty queue when
            // the device was removed.
            return 0;
        }
        return stat.cbInQue;
    }

    bool WaitForInput(int ms) override {
        if (ClearErrorsAndCountInput() > 0) return true;
        // The sleep is not cut short by an arriving byte; the queue is simply looked at again
        // afterwards.
        Sleep(static_cast<DWORD>(ms));
        return ClearErrorsAndCountInput() > 0;
    }

    bool Gone() override {
        if (!gone_) ClearErrorsAndCountInput();  // a removed device fails every call on its handle
        return gone_;
    }

  private:
    // A failed call: the device has gone when the error is one that a removed device gives.
    bool Failed() {
        // Must run directly after the failing call, while its error code is still the thread's
        // last error. The false result lets callers return this function's value as their own.
        const DWORD e = GetLastError();
        if (e == ERROR_ACCESS_DENIED || e == ERROR_BAD_COMMAND || e == ERROR_DEVICE_REMOVED ||
            e == ERROR_GEN_FAILURE || e == ERROR_DEVICE_NOT_CONNECTED)
            gone_ = true;
        return false;
    }

    // Waits for an overlapped transfer, repeating while it is still incomplete.
    bool Complete(OVERLAPPED* ov, size_t* count) {
        DWORD done = 0;
        for (;;) {
            // TRUE makes the call block until the transfer ends, so the port's time-outs decide
            // how long this takes.
            if (GetOverlappedResult(handle_, ov, &done, TRUE)) {
                *count = done;
                return true;
            }
            // An error other than "still incomplete" ends the wait; the count known so far is
            // handed out along with the failure.
            if (GetLastError() != ERROR_IO_INCOMPLETE) {
                *count = done;
                return Failed();
            }
        }
    }

    HANDLE handle_;
    SerialIoMode mode_;
    HANDLE writeEvent_;
    HANDLE readEvent_;
    DCB kept_{};
    bool haveKept_ = false;
    // Once set it is not cleared again: a device that comes back needs a newly opened port.
    bool gone_ = false;
};

}  // namespace

// On success the returned object owns the port handle and both events. On failure the result is
// null, what was created so far is closed, and *error gives the reason.
std::unique_ptr<SerialPort> OpenSerialPort(const std::string& name, SerialIoMode mode,
                                           SerialOpenError* error) {
    SerialOpenError scratch;
    // With a scratch target the rest of the function can write *error without testing for null.
    if (!error) error = &scratch;
    *error = SerialOpenError::kNone;
    HANDLE writeEvent = nullptr;
    HANDLE readEvent = nullptr;
    HANDLE h;
    if (mode == SerialIoMode::kOverlapped) {
        // The arguments ask for manual reset and a non-signalled start; Write and Read do the
        // resetting themselves.
        writeEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        readEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!writeEvent || !readEvent) {
            if (writeEvent) CloseHandle(writeEvent);
            if (readEvent) CloseHandle(readEvent);
            *error = SerialOpenError::kSystemObject;
            return nullptr;
        }
        // FILE_FLAG_OVERLAPPED goes with the OVERLAPPED structure that Write and Read pass in this
        // mode. Share mode 0 refuses a second open while this handle exists.
        h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_OVERLAPPED | FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                        nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) {
        if (writeEvent) CloseHandle(writeEvent);
        if (readEvent) CloseHandle(readEvent);
        *error = SerialOpenError::kCannotOpen;
        return nullptr;
    }
    return std::make_unique<Win32SerialPort>(h, mode, writeEvent, readEvent);
}

}  // namespace ptz
