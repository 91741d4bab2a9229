/*
 * Chooses between a serial device and a network connection for a camera's port, and opens it. The
 * number obtained from the port name selects a key such as "COM3" in the "Ports" section; an entry
 * with a network scheme leads to a socket, any other to the serial port of that name. Callers use
 * the same interface for both.
 */
#include "ptzlink/serial/PortTransport.h"

#include "ptzlink/platform/NetworkSocket.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/serial/NetworkEndpoint.h"
#include "ptzlink/serial/NetworkTransport.h"
#include "ptzlink/serial/ViscaIpTransport.h"

namespace ptz {

std::string PortEntry(int cameraNumber) {
    // An empty entry is not a network entry, so a name without a usable number is opened as a
    // serial port.
    if (cameraNumber <= 0) return std::string();
    const std::string key = "COM" + std::to_string(cameraNumber);
    return ProfileGetString("Ports", key.c_str(), ".\\VN\\Vireon.ini");
}

int PortCameraAddress(int cameraNumber) {
    return CameraAddressOf(PortEntry(cameraNumber));
}

std::unique_ptr<SerialPort> OpenPortTransport(const std::string& name, SerialIoMode mode, int replyLimitMs,
                                              SerialOpenError* error) {
    const std::string entry = PortEntry(SerialPortNumber(name));
    if (!IsNetworkEntry(entry)) return OpenSerialPort(name, mode, error);
    // Set before the parse so that both early returns report it; a malformed network entry fails
    // here and does not fall back to a serial port.
    if (error) *error = SerialOpenError::kCannotOpen;
    NetworkEndpoint endpoint;
    if (!ParseNetworkEndpoint(entry, &endpoint)) return nullptr;
    const SocketKind kind =
        endpoint.scheme == NetworkEndpoint::Scheme::kTcp ? SocketKind::kStream : SocketKind::kDatagram;
    auto socket = ConnectSocket(endpoint.host, endpoint.port, kind, replyLimitMs);
    if (!socket) return nullptr;
    if (error) *error = SerialOpenError::kNone;
    if (endpoint.scheme == NetworkEndpoint::Scheme::kViscaIp)
        return std::make_unique<ViscaIpTransport>(std::move(socket));
    return std::make_unique<NetworkTransport>(std::move(socket));
}

}  // namespace ptz
