/*
 * Gives a network socket the behaviour of a serial port with read and write time-outs. Arrivals go
 * through Pull into input_, and reads take them from there, so a datagram longer than one read
 * leaves its rest for the next. Pull and SendBytes are virtual, which lets a derived transport
 * change what travels on the wire and keep the timing rules here. A lost connection stays lost for
 * the life of the object: writes fail from then on, but bytes already in input_ can still be read.
 */
#include "ptzlink/serial/NetworkTransport.h"

#include <algorithm>
#include <chrono>

namespace ptz {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The largest datagram taken in at once; a VISCA or serial-server datagram is far smaller.
constexpr size_t kArrivalBytes = 2048;
// Arrivals taken in by one look without waiting (a bound against a peer that floods).
constexpr int kLookArrivals = 64;

// With 0.4 ms left this gives 1, not the 0 that would make Read give up early; a deadline that has
// passed gives 0.
int RemainingMs(SteadyClock::time_point deadline) {
    // Rounded up: a wait of less than a millisecond still waits, as a poll's wait must.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

NetworkTransport::NetworkTransport(std::unique_ptr<NetworkSocket> socket) : socket_(std::move(socket)) {}

bool NetworkTransport::GetLineSettings(SerialLineSettings* settings) {
    *settings = line_;
    return true;
}

bool NetworkTransport::SetLineSettings(const SerialLineSettings& settings) {
    line_ = settings;
    return true;
}

bool NetworkTransport::SetTimeouts(const SerialTimeouts& timeouts) {
    timeouts_ = timeouts;
    return true;
}

bool NetworkTransport::Purge() {
    // Arrivals still held by the socket are pulled in first; clearing input_ alone would let them
    // turn up later as fresh input.
    for (int i = 0; i < kLookArrivals && Pull(0) == SocketResult::kDone; ++i) {
    }
    input_.clear();
    return true;
}

bool NetworkTransport::Write(const uint8_t* data, size_t count, size_t* written) {
    *written = 0;
    if (lost_) return false;
    // Computed in 64 bits so that a large count cannot overflow. A multiplier and a constant of
    // 100 give a 6-byte write 700 ms; the wait is capped at 60 s.
    const uint64_t totalMs = uint64_t{timeouts_.writeTotalMultiplier} * count + timeouts_.writeTotalConstant;
    const int waitMs =
        totalMs == 0 ? kUnboundedWriteMs : static_cast<int>(std::min<uint64_t>(totalMs, 60000));
    switch (SendBytes(data, count, waitMs)) {
        case SocketResult::kDone:
            *written = count;
            return true;
        case SocketResult::kTimedOut:
            return true;
        case SocketResult::kLost:
            break;
    }
    lost_ = true;
    return false;
}

SocketResult NetworkTransport::SendBytes(const uint8_t* data, size_t count, int waitMs) {
    return socket_->Send(data, count, waitMs);
}

SocketResult NetworkTransport::Pull(int waitMs) {
    uint8_t arrival[kArrivalBytes];
    size_t got = 0;
    const SocketResult result = socket_->Receive(arrival, sizeof(arrival), &got, waitMs);
    if (result == SocketResult::kLost) lost_ = true;
    if (result == SocketResult::kDone) input_.insert(input_.end(), arrival, arrival + got);
    return result;
}

bool NetworkTransport::Read(uint8_t* buffer, size_t count, size_t* got) {
    *got = 0;
    if (count == 0) return true;
    const SerialTimeouts& t = timeouts_;
    const uint64_t totalMs = uint64_t{t.readTotalMultiplier} * count + t.readTotalConstant;
    const auto start = SteadyClock::now();
    const auto totalDeadline = start + std::chrono::milliseconds(totalMs);
    auto lastByte = start;
    bool heard = false;
    while (*got < count) {
        // Buffered bytes are taken before the lost flag or a time-out is looked at, so what came
        // in before the connection broke is still delivered.
        if (!input_.empty()) {
            const size_t n = std::min(count - *got, input_.size());
            std::copy_n(input_.begin(), n, buffer + *got);
            input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
            *got += n;
            lastByte = SteadyClock::now();
            heard = true;
            continue;
        }
        // A read that already has bytes succeeds; the next one, which finds none, reports the
        // loss.
        if (lost_) return *got > 0;
        // Nothing waiting: wait for the nearer of the two time-outs that apply. Without any (all
        // zero) a serial read would wait for the whole count; here the write bound applies.
        int wait = totalMs != 0 ? RemainingMs(totalDeadline) : -1;
        // The interval counts only once a first byte is there, so a slow first answer is limited
        // by the total time alone. With 700 ms of the total left and a fresh byte under an
        // interval of 100, the wait is 100 ms.
        if (t.readInterval != 0 && *got > 0) {
            int interval = RemainingMs(lastByte + std::chrono::milliseconds(t.readInterval));
            wait = wait < 0 ? interval : std::min(wait, interval);
        }
        if (wait < 0) wait = kUnboundedWriteMs;
        if (wait == 0) break;
        const SocketResult result = Pull(wait);
        if (result == SocketResult::kLost) return *got > 0;
        // An arrival with nothing for the reader also leaves input_ empty, but it is not a
        // time-out, so the loop goes on waiting.
        if (result == SocketResult::kTimedOut && input_.empty()) break;
    }
    if (!heard) NothingHeard();
    return true;
}

size_t NetworkTransport::ClearErrorsAndCountInput() {
    for (int i = 0; i < kLookArrivals && Pull(0) == SocketResult::kDone; ++i) {
    }
    return input_.size();
}

bool NetworkTransport::WaitForInput(int ms) {
    if (!input_.empty()) return true;
    if (lost_) return false;
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    // The first pull happens even when ms is 0, so input that has already reached the socket is
    // found without waiting.
    do {
        if (Pull(RemainingMs(deadline)) != SocketResult::kDone) break;
    } while (input_.empty() && RemainingMs(deadline) > 0);
    if (input_.empty()) NothingHeard();
    return !input_.empty();
}

bool NetworkTransport::Gone() {
    // The socket is asked only until it first reports a loss; the answer is then kept.
    if (!lost_ && socket_->Lost()) lost_ = true;
    return lost_;
}

}  // namespace ptz
