/*
 * Serves the panel's page, a JSON interface and two endless streams over HTTP. Each handler first
 * passes Guard; a control request is then parsed into Fields, checked field by field and run
 * through the desk, or through the live picture for tracking. The event stream gives each page
 * connection a name, which move and zoom requests may quote as "hold"; when that stream ends, the
 * desk drops whatever the name still held. Bind must succeed before Serve, which blocks until Stop
 * is called.
 */
#include "ptzlink/tools/ptzweb/WebServer.h"

#include <Ptzlink.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "ptzlink/tools/ptzweb/PageFiles.h"

namespace ptzweb {
namespace {

using nlohmann::json;
constexpr int kMaxSpeed = 63;  // the highest speed any of the protocols takes (Pelco-D: 0x3F)
constexpr int kThreads = 32;   // streams hold a thread each for as long as they run

// Replies describe the cameras at this moment, so browsers are told not to reuse a stored copy.
void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body.dump(), "application/json");
    res.set_header("Cache-Control", "no-store");
}

// The host name of a Host header, without the port.
std::string HostName(const std::string& host) {
    // An IPv6 address has colons of its own, so the cut is made after the bracket: "[::1]:8080"
    // gives "[::1]", while "localhost:8080" gives "localhost". Without a closing bracket the
    // result is empty, which is no loopback name.
    if (!host.empty() && host[0] == '[') return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
}

bool SameText(const std::string& a, const std::string& b) {
    // Compares in time that does not depend on where the texts differ.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // The index wraps at size + 1, so it reaches at most the terminating zero of b, which
    // std::string allows to be read. Differences are only OR-ed in, so texts of unequal length,
    // which start at 1, cannot come out equal.
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.size() + 1)]);
    return diff == 0;
}

// Joins two 64-bit numbers into 32 hexadecimal digits, which fit the buffer with their terminator.
// The generator is shared by the request threads, hence the mutex.
std::string NewSessionId() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    char id[40];
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return id;
}

// The fields of one request body, each checked as it is taken.
class Fields {
  public:
    // The body must be a JSON object; Control makes sure of that before it builds one of these.
    explicit Fields(json body) : body_(std::move(body)) {}

    // A whole number in [lo, hi]; `fallback` when absent (none: the field is required).
    std::optional<Reply> Int(const char* key, int lo, int hi, int* out, std::optional<int> fallback = {}) {
        // Each getter records its key before it checks the value, and Unknown relies on that
        // record.
        taken_.insert(key);
        auto it = body_.find(key);
        if (it == body_.end() || it->is_null()) {
            // The fallback skips the range check, so a caller can use a value outside the range as
            // a mark for "not given", as the speed of a move does with 0.
            if (!fallback) return Reply::Error(400, std::string(key) + ": missing");
            *out = *fallback;
            return std::nullopt;
        }
        // The limits are tested on the wide value, before the cast, so 4294967297 is refused
        // instead of becoming 1. A fraction such as 2.0 is no whole number here.
        if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
            return Reply::Error(400, std::string(key) + ": expected a whole number from " +
                                         std::to_string(lo) + " to " + std::to_string(hi));
        *out = static_cast<int>(it->get<long long>());
        return std::nullopt;
    }
    // One of `choices`.
    std::optional<Reply> Choice(const char* key, const std::vector<std::string>& choices, std::string* out) {
        taken_.insert(key);
        auto it = body_.find(key);
        std::string list;
        for (const auto& c : choices) list += (list.empty() ? "" : ", ") + c;
        // A choice has no fallback: an absent field gets the same answer as a wrong one, with the
        // permitted words listed.
        if (it == body_.end() || !it->is_string())
            return Reply::Error(400, std::string(key) + ": expected one of " + list);
        for (const auto& c : choices)
            if (*it == c) {
                *out = c;
                return std::nullopt;
            }
        return Reply::Error(400, std::string(key) + ": expected one of " + list);
    }
    std::optional<Reply> Bool(const char* key, bool* out) {
        taken_.insert(key);
        auto it = body_.find(key);
        // Strict about the type: 1 or "true" is refused instead of converted.
        if (it == body_.end() || !it->is_boolean())
            return Reply::Error(400, std::string(key) + ": expected true or false");
        *out = it->get<bool>();
        return std::nullopt;
    }
    // An optional text; empty when absent.
    std::optional<Reply> Text(const char* key, std::string* out) {
        taken_.insert(key);
        auto it = body_.find(key);
        // Leaves *out as it was, so callers pass in an empty string.
        if (it == body_.end() || it->is_null()) return std::nullopt;
        if (!it->is_string() || it->get<std::string>().size() > 64)
            return Reply::Error(400, std::string(key) + ": expected a short text");
        *out = it->get<std::string>();
        return std::nullopt;
    }
    // Absent and null look the same to the caller, and CheckCamera takes both as the selected
    // camera.
    json Raw(const char* key) {
        taken_.insert(key);
        auto it = body_.find(key);
        return it == body_.end() ? json(nullptr) : *it;
    }
    // An error for a field that no check took (a misspelt name would otherwise pass unnoticed).
    std::optional<Reply> Unknown() const {
        // Knows only the keys taken so far, so it belongs after the last getter and before the
        // command is sent.
        for (auto it = body_.begin(); it != body_.end(); ++it)
            if (!taken_.count(it.key())) return Reply::Error(400, "unknown field '" + it.key() + "'");
        return std::nullopt;
    }

  private:
    json body_;
    std::set<std::string> taken_;
};

}  // namespace

// Accepts the IPv6 address bare, as a listen address is written, and in brackets, as HostName
// returns it from a Host header.
bool IsLoopback(const std::string& address) {
    return address == "localhost" || address == "::1" || address == "[::1]" || address.rfind("127.", 0) == 0;
}

class WebServer::Impl {
  public:
    Impl(CameraDesk& desk, LivePicture& picture, ServerOptions options)
        : desk_(desk), picture_(picture), options_(std::move(options)) {
        // The server calls this when it starts to listen and deletes the pool itself. A smaller
        // pool would let a few open streams keep ordinary requests waiting.
        server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        // Comes after options_ is set, because the simulator endpoint is registered only when the
        // options carry its function.
        Routes();
    }

    bool Bind(int* port, std::string* message) {
        // Port 0 lets the system pick a free port, and *port then tells which. Binding is separate
        // from serving so that the caller can learn the number before Serve blocks.
        if (options_.port == 0) {
            *port = server_.bind_to_any_port(options_.listen);
        } else {
            *port = server_.bind_to_port(options_.listen, options_.port) ? options_.port : -1;
        }
        if (*port <= 0) {
            *message = "cannot listen on " + options_.listen + " port " + std::to_string(options_.port);
            return false;
        }
        port_ = *port;
        return true;
    }
    void Serve() { server_.listen_after_bind(); }
    void Stop() {
        // Set before the server stops, so that the running streams, which test it between writes,
        // can end and give back their threads.
        stopping_ = true;
        server_.stop();
    }

  private:
    // The guards every request passes; control requests also need the page's origin, JSON and
    // the token.
    std::optional<Reply> Guard(const httplib::Request& req, bool control) const {
        // A server on a loopback address can also be reached by a foreign name that resolves to
        // 127.0.0.1. The browser then sends that name as Host, and the request is refused.
        if (IsLoopback(options_.listen) && !IsLoopback(HostName(req.get_header_value("Host"))))
            return Reply::Error(403, "this server answers only to its loopback address");
        if (!options_.token.empty()) {
            std::string given = req.get_header_value("Authorization");
            given = given.rfind("Bearer ", 0) == 0 ? given.substr(7) : std::string();
            // The address may carry the token only for reading: an image element or an EventSource
            // cannot set an Authorization header. Control requests have to send the header.
            if (given.empty() && !control) given = req.get_param_value("token");
            if (given.empty() || !SameText(given, options_.token))
                return Reply::Error(401, "missing or wrong token");
        }
        if (!control) return std::nullopt;
        const std::string origin = req.get_header_value("Origin");
        const std::string site = req.get_header_value("Sec-Fetch-Site");
        if ((!origin.empty() && origin != "http://" + req.get_header_value("Host")) ||
            (!site.empty() && site != "same-origin" && site != "none"))
            return Reply::Error(403, "cross-origin request refused");
        // Tests the beginning only, so "application/json; charset=utf-8" passes. An HTML form
        // cannot send this type, which keeps plain forms on other sites out.
        if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
            return Reply::Error(415, "expected a JSON body (Content-Type: application/json)");
        return std::nullopt;
    }

    using Action = std::function<Reply(Fields&)>;

    // A control endpoint: guards, then the body as JSON fields, then `action`.
    void Control(const std::string& path, Action action) {
        // `action` is copied into the handler, which lives as long as the server. The guards run
        // before the body is parsed.
        server_.Post(path, [this, action](const httplib::Request& req, httplib::Response& res) {
            if (auto refused = Guard(req, true)) return Send(res, *refused);
            // An empty body counts as an object without fields, enough for commands that need
            // none. With exceptions switched off, bad JSON comes back as a discarded value that
            // the next line tests.
            json body = req.body.empty() ? json::object() : json::parse(req.body, nullptr, false);
            if (body.is_discarded()) return Send(res, Reply::Error(400, "malformed JSON"));
            if (!body.is_object()) return Send(res, Reply::Error(400, "expected a JSON object"));
            Fields fields(std::move(body));
            Send(res, action(fields));
        });
    }

    // A control endpoint on one camera: takes "camera" (default: the selected one) and runs `call`
    // once the other fields have passed.
    void CameraControl(
        const std::string& path, const char* what,
        std::function<std::optional<Reply>(Fields&, int camera, std::function<int()>* call)> parse) {
        // The order matters: camera, other fields, unknown names, and only then the library, so a
        // faulty request moves nothing. `parse` runs without the desk's lock and may ask the desk
        // questions; the `call` it fills in runs later under that lock, so it has to capture its
        // values by copy.
        Control(path, [this, what, parse](Fields& f) -> Reply {
            int camera = 0;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            std::function<int()> call;
            if (auto bad = parse(f, camera, &call)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            return desk_.Run(camera, what, call);
        });
    }

    std::optional<Reply> Holder(Fields& f, std::string* holder) {
        if (auto bad = f.Text("hold", holder)) return bad;
        std::lock_guard<std::mutex> lock(mutex_);
        // A hold ends at the latest when its event stream closes, so a name without an open stream
        // is refused: nothing would release it. An empty name means the move is not held by a
        // page.
        if (!holder->empty() && !sessions_.count(*holder))
            return Reply::Error(400, "hold: no page connection with that name");
        return std::nullopt;
    }

    void Routes() {
        for (const PageFile& file : PageFiles()) {
            const std::string path = file.path;
            // The start page is reached as "/" and not under its file name. The handler copies
            // only pointers and a view, as the contents are built into the program.
            server_.Get(path == "/index.html" ? "/" : path, [this, file](const httplib::Request& req,
                                                                         httplib::Response& res) {
                // The page loads without the token: a 401 is passed over here and only the 403 for
                // a foreign host name counts. The page's requests to the interface still need the
                // token.
                if (auto refused = Guard(req, false); refused && refused->status == 403)
                    return Send(res, *refused);
                res.set_content(std::string(file.body), file.type);
                res.set_header("Cache-Control", "no-store");
                // Keeps browsers to the declared content type instead of guessing one from the
                // contents.
                res.set_header("X-Content-Type-Options", "nosniff");
                // Scripts and styles load only from this server's own files, so inline code or a
                // script from elsewhere added to the page would be blocked. Images may also be
                // data: addresses, and no other page can embed this one in a frame.
                res.set_header("Content-Security-Policy",
                               "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
            });
        }

        server_.Get("/api/cameras", [this](const httplib::Request& req, httplib::Response& res) {
            if (auto refused = Guard(req, false)) return Send(res, *refused);
            Reply reply = desk_.List();
            // Adds the tracking state, so that one request is enough to fill in the page.
            reply.body["tracking"] = picture_.Status();
            Send(res, reply);
        });
        // At most nine digits, so std::stoi cannot overflow an int: 999999999 still fits. The
        // minus sign is let through so that -1 gets the message from CheckCamera; a longer number
        // matches no route.
        server_.Get(R"(/api/cameras/(-?\d{1,9}))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        if (auto refused = Guard(req, false)) return Send(res, *refused);
                        int camera = 0;
                        if (auto bad = desk_.CheckCamera(json(std::stoi(req.matches[1].str())), &camera))
                            return Send(res, *bad);
                        Send(res, desk_.Detail(camera));
                    });
        server_.Get("/api/tracking", [this](const httplib::Request& req, httplib::Response& res) {
            if (auto refused = Guard(req, false)) return Send(res, *refused);
            Send(res, {200, picture_.Status()});
        });
        // Without simulated cameras the path is not registered and answers 404 like any unknown
        // one.
        if (options_.simulator) {
            server_.Get("/api/sim", [this](const httplib::Request& req, httplib::Response& res) {
                if (auto refused = Guard(req, false)) return Send(res, *refused);
                Send(res, {200, options_.simulator()});
            });
        }
        server_.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) {
            if (auto refused = Guard(req, false)) return Send(res, *refused);
            Events(res);
        });
        server_.Get("/live.mjpg", [this](const httplib::Request& req, httplib::Response& res) {
            if (auto refused = Guard(req, false)) return Send(res, *refused);
            Stream(res);
        });

        Control("/api/select", [this](Fields& f) -> Reply {
            int camera = 0;
            // CheckCamera would take a missing number as the camera already selected, and the
            // request would succeed without doing anything.
            if (f.Raw("camera").is_null()) return Reply::Error(400, "camera: missing");
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            return desk_.Select(camera);
        });
        Control("/api/move", [this](Fields& f) -> Reply {
            int camera = 0, speed = 0;
            std::string direction, holder;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Choice("direction", {"up", "down", "left", "right"}, &direction)) return *bad;
            // 0 stands for "no speed given" and leads to the calls without a speed. A request that
            // itself says 0 is refused, since the range starts at 1.
            if (auto bad = f.Int("speed", 1, kMaxSpeed, &speed, 0)) return *bad;
            if (auto bad = Holder(f, &holder)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // Run calls this before it returns, so capturing the locals by reference is fine here,
            // unlike in the CameraControl handlers.
            Reply reply = desk_.Run(camera, "move", [&]() -> int {
                if (speed == 0)
                    return direction == "up"     ? CameraUp()
                           : direction == "down" ? CameraDown()
                           : direction == "left" ? CameraLeft()
                                                 : CameraRight();
                return direction == "up"     ? CameraUp(speed)
                       : direction == "down" ? CameraSpeedDown(speed)
                       : direction == "left" ? CameraSpeedLeft(speed)
                                             : CameraSpeedRight(speed);
            });
            // Recorded only after the library accepted the move, as a refused one leaves nothing
            // to stop later. Without a holder the camera keeps turning until something stops it.
            if (reply.ok() && !holder.empty()) desk_.Hold(holder, camera, false);
            return reply;
        });
        Control("/api/stop", [this](Fields& f) -> Reply {
            int camera = 0;
            std::string holder;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = Holder(f, &holder)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // Clears the move only; a zoom held on the same camera stays on record until a zoom
            // stop.
            if (!holder.empty()) desk_.Release(holder, camera, false);
            return desk_.Run(camera, "stop", [] { return static_cast<int>(CameraStop()); });
        });
        Control("/api/zoom", [this](Fields& f) -> Reply {
            int camera = 0;
            std::string action, holder;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Choice("action", {"in", "out", "stop"}, &action)) return *bad;
            if (auto bad = Holder(f, &holder)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            if (!holder.empty() && action == "stop") desk_.Release(holder, camera, true);
            Reply reply = desk_.Run(camera, "zoom", [&]() -> int {
                return action == "in" ? CameraZoomIn() : action == "out" ? CameraZoomOut() : CameraZoomStop();
            });
            // Kept apart from moves, because only a camera with a held zoom gets a zoom stop when
            // the page goes away.
            if (reply.ok() && !holder.empty() && action != "stop") desk_.Hold(holder, camera, true);
            return reply;
        });
        CameraControl("/api/step", "step",
                      [](Fields& f, int, std::function<int()>* call) -> std::optional<Reply> {
                          int dx = 0, dy = 0;
                          // The limits are half the 352 x 288 frame: 176 to either side and 144 up
                          // or down. Both fields are required, so a step along one axis sends 0
                          // for the other.
                          if (auto bad = f.Int("dx", -176, 176, &dx)) return bad;
                          if (auto bad = f.Int("dy", -144, 144, &dy)) return bad;
                          *call = [dx, dy] { return static_cast<int>(CameraStepMove(dx, dy)); };
                          return std::nullopt;
                      });
        CameraControl("/api/stepzoom", "stepzoom",
                      [](Fields& f, int, std::function<int()>* call) -> std::optional<Reply> {
                          int percent = 0;
                          if (auto bad = f.Int("percent", -100, 100, &percent)) return bad;
                          *call = [percent] { return static_cast<int>(CameraStepZoom(percent)); };
                          return std::nullopt;
                      });
        CameraControl("/api/home", "home",
                      [](Fields&, int, std::function<int()>* call) -> std::optional<Reply> {
                          *call = [] { return static_cast<int>(CameraHome()); };
                          return std::nullopt;
                      });
        CameraControl(
            "/api/position", "position",
            [this](Fields& f, int camera, std::function<int()>* call) -> std::optional<Reply> {
                // Refused before the fields are read, because the same library call means
                // something else to a dome: CameraSetPos with pan 5 would recall preset 5.
                if (desk_.IsPelcoD(camera))
                    return Reply::Error(400, "position: camera " + std::to_string(camera) +
                                                 " is a Pelco-D dome; it has presets (/api/preset)");
                int pan = 0, tilt = 0, zoom = 0;
                // The range covers signed as well as unsigned 16-bit numbers, while zoom cannot be
                // negative.
                if (auto bad = f.Int("pan", -32768, 65535, &pan)) return bad;
                if (auto bad = f.Int("tilt", -32768, 65535, &tilt)) return bad;
                if (auto bad = f.Int("zoom", 0, 65535, &zoom)) return bad;
                *call = [pan, tilt, zoom] { return static_cast<int>(CameraSetPos(pan, tilt, zoom)); };
                return std::nullopt;
            });
        CameraControl(
            "/api/preset", "preset",
            [this](Fields& f, int camera, std::function<int()>* call) -> std::optional<Reply> {
                // The reverse of the check in /api/position: on another camera a recall would be
                // taken as a position and turn it to pan 1 to 20, tilt 0.
                if (!desk_.IsPelcoD(camera))
                    return Reply::Error(400, "preset: camera " + std::to_string(camera) +
                                                 " has no presets; it goes to positions (/api/position)");
                std::string action;
                int preset = 0;
                if (auto bad = f.Choice("action", {"store", "recall"}, &action)) return bad;
                if (auto bad = f.Int("preset", 1, 20, &preset)) return bad;
                // The dome's position calls store (get) and recall (set) the preset.
                *call = [action, preset] {
                    // CameraGetPos wants addresses it can write to, and the captured preset is
                    // constant inside the lambda, so a copy is passed. The other two variables
                    // only fill the remaining parameters.
                    int number = preset, unused = 0;
                    unsigned short zoom = 0;
                    return static_cast<int>(action == "store" ? CameraGetPos(&number, &unused, &zoom)
                                                              : CameraSetPos(preset, 0, 0));
                };
                return std::nullopt;
            });
        CameraControl(
            "/api/bright", "bright", [](Fields& f, int, std::function<int()>* call) -> std::optional<Reply> {
                std::string direction;
                if (auto bad = f.Choice("direction", {"up", "down"}, &direction)) return bad;
                *call = [direction] {
                    return static_cast<int>(direction == "up" ? CameraBrightUp() : CameraBrightDown());
                };
                return std::nullopt;
            });
        CameraControl(
            "/api/power", "power", [](Fields& f, int, std::function<int()>* call) -> std::optional<Reply> {
                std::string action;
                // The two "all" actions also go through Run, so the camera named in the request,
                // or the selected one, must be ready before they are sent.
                if (auto bad = f.Choice("action", {"on", "off", "toggle", "all-on", "all-off"}, &action))
                    return bad;
                *call = [action] {
                    if (action == "on") return static_cast<int>(CameraPowerOn());
                    if (action == "off") return static_cast<int>(CameraPowerOff());
                    if (action == "toggle") return static_cast<int>(CameraPowerToggle());
                    return static_cast<int>(action == "all-on" ? CameraAllPowerOn() : CameraAllPowerOff());
                };
                return std::nullopt;
            });
        // Goes to the live picture and not through Run, so a camera that is not ready is accepted
        // here and shows as "settling" in the picture's caption.
        Control("/api/tracking", [this](Fields& f) -> Reply {
            int camera = 0;
            bool on = false;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Bool("on", &on)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            if (on) {
                picture_.Track(camera);
            } else {
                picture_.StopTracking();
            }
            return {200, picture_.Status()};
        });
        Control("/api/scan", [this](Fields& f) -> Reply {
            if (auto bad = f.Unknown()) return *bad;
            // Stopped first because the scan may renumber the cameras, and the tracked number
            // could then mean a different one.
            picture_.StopTracking();
            return desk_.Scan();
        });

        // Everything else under /api is no endpoint; other paths are no page.
        server_.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
            // Only a 404 without a body is filled in, so replies that already carry a message,
            // such as "no camera 7", stay as they are. The path is cut to 80 characters to keep
            // the message short.
            if (res.status == 404 && res.body.empty())
                Send(res,
                     Reply::Error(404, "no such page or endpoint: " + req.method + " " +
                                           req.path.substr(0, std::min<std::size_t>(req.path.size(), 80))));
        });
    }

    // The page's event stream: names the connection, then sends the tracking state with every
    // beat. When the page goes away, a move it held is stopped on every camera.
    void Events(httplib::Response& res) {
        const std::string id = NewSessionId();
        {
            // The name is registered before the page receives it in "hello", so the page can quote
            // it in a request straight away.
            std::lock_guard<std::mutex> lock(mutex_);
            sessions_.insert(id);
        }
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, id, first = true](std::size_t, httplib::DataSink& sink) mutable {
                // The server calls this function again and again, and each call writes one
                // message. Returning false ends the stream.
                if (stopping_) return false;
                std::string message;
                if (first) {
                    message = "event: hello\ndata: " + json{{"session", id}}.dump() + "\n\n";
                    first = false;
                } else {
                    // The sleep occupies this stream's thread, so a stop is noticed only after up
                    // to one heartbeat.
                    std::this_thread::sleep_for(std::chrono::milliseconds(options_.heartbeatMs));
                    message = "event: status\ndata: " + picture_.Status().dump() + "\n\n";
                }
                // A failed write is how a vanished page shows itself: the stream ends and the
                // release function below runs.
                return sink.write(message.data(), message.size());
            },
            [this, id](bool) {
                {
                    // The name goes first, so that requests arriving from now on can no longer
                    // quote it. The lock is released before Drop takes the desk's own, so the two
                    // are not held together.
                    std::lock_guard<std::mutex> lock(mutex_);
                    sessions_.erase(id);
                }
                desk_.Drop(id);
            });
    }

    void Stream(httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        // Shared because the server stores the function in a copyable wrapper and a Viewer cannot
        // be copied. When the last copy goes with the stream, the viewer count drops and the
        // picture thread may rest.
        auto viewer = std::make_shared<LivePicture::Viewer>(picture_);
        res.set_chunked_content_provider("multipart/x-mixed-replace; boundary=frame",
                                         [this, viewer](std::size_t, httplib::DataSink& sink) {
                                             std::string jpeg;
                                             // The short timeout is there to look up from waiting:
                                             // every half second without a picture, the loop
                                             // checks for a stop or a closed connection and then
                                             // waits on.
                                             while (!viewer->Next(jpeg, std::chrono::milliseconds(500)))
                                                 if (stopping_ || !sink.is_writable()) return false;
                                             // "--frame" has to match the boundary named in the
                                             // content type above. The length tells the browser
                                             // where the JPEG ends without a search for the next
                                             // boundary.
                                             const std::string head =
                                                 "--frame\r\nContent-Type: image/jpeg\r\n"
                                                 "Content-Length: " +
                                                 std::to_string(jpeg.size()) + "\r\n\r\n";
                                             return sink.write(head.data(), head.size()) &&
                                                    sink.write(jpeg.data(), jpeg.size()) &&
                                                    sink.write("\r\n", 2);
                                         });
    }

    CameraDesk& desk_;
    LivePicture& picture_;
    const ServerOptions options_;
    httplib::Server server_;
    int port_ = 0;
    // Atomic because the stream threads read it without a lock while Stop may be called from
    // another thread.
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    // Names of the event streams now open, guarded by mutex_; Events adds and removes them, and
    // Holder looks them up.
    std::set<std::string> sessions_;
};

WebServer::WebServer(CameraDesk& desk, LivePicture& picture, ServerOptions options)
    : impl_(std::make_unique<Impl>(desk, picture, std::move(options))) {}

// Defined here, where Impl is complete, because the unique_ptr needs the full type to delete it.
WebServer::~WebServer() = default;

bool WebServer::Bind(std::string* message) {
    // port_ receives the port really bound, which differs from the one in the options when those
    // ask for 0.
    return impl_->Bind(&port_, message);
}

void WebServer::Serve() {
    impl_->Serve();
}

void WebServer::Stop() {
    impl_->Stop();
}

}  // namespace ptzweb
