/*
 * Serves the live page over HTTP and turns its requests into work on the host thread. Each request
 * first passes the pre-routing check; a control request then has its JSON body checked field by
 * field before OnHost queues the work and waits for the answer. State, pictures and the event
 * stream read what HostLoop has published and do not queue work. Bind must come before Serve,
 * because the request checks need the port that was actually bound. Stop makes the event streams
 * end, so that their threads come free.
 */
#include "WebFront.h"

#include <httplib.h>

#include <atomic>
#include <set>

#include "Guard.h"
#include "PageFiles.h"
#include "velahost/DialogSession.h"
#include "velahost/HostSession.h"
#include "velahost/XenTypes.h"

namespace velahost::web {

namespace {

using nlohmann::json;

constexpr size_t kMaxBody = 16 * 1024;  // control bodies are a few fields of JSON
constexpr int kThreads = 24;            // event streams hold a thread each while they run
constexpr int kMaxCoordinate = 100000;  // pixels; a drag may leave the view

// The body is an object in replies and errors alike; an error carries its reason under "error".
struct Reply {
    int status = 200;
    json body = json::object();
    static Reply Error(int status, const std::string& why) { return {status, {{"error", why}}}; }
};

void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    // Replies can repeat text from the request or the host; invalid UTF-8 in it is replaced, where
    // the default handler would throw.
    res.set_content(reply.body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    res.set_header("Cache-Control", "no-store");
}

// The fields of one request body, each checked as it is taken; fields no check took are refused.
class Fields {
  public:
    explicit Fields(json body) : body_(std::move(body)) {}
    // A field given as null counts as missing. The test for the key comes first, since operator[]
    // on a const object must not be given an absent key.
    bool Has(const char* key) const { return body_.contains(key) && !body_[key].is_null(); }
    // Returns the error reply, or nothing when out has been set. The fallback serves only a
    // missing field; one that is present but wrong is still refused.
    std::optional<Reply> Int(const char* key, long long lo, long long hi, long long* out,
                             std::optional<long long> fallback = {}) {
        taken_.insert(key);
        if (!Has(key)) {
            if (!fallback) return Reply::Error(400, std::string(key) + ": missing");
            *out = *fallback;
            return std::nullopt;
        }
        const json& v = body_[key];
        // A number above the signed range would turn negative when read as long long:
        // 18446744073709551615 would become -1 and pass as a pixel coordinate. The cast of hi
        // needs a limit that is not negative.
        const bool tooLarge =
            v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi);
        // Asks for an integer type, so 5.0 is refused although its value is whole.
        if (!v.is_number_integer() || tooLarge || v.get<long long>() < lo || v.get<long long>() > hi)
            return Reply::Error(400, std::string(key) + ": expected a whole number from " +
                                         std::to_string(lo) + " to " + std::to_string(hi));
        *out = v.get<long long>();
        return std::nullopt;
    }
    // Length is counted in bytes, and an empty text is accepted. When the field is optional and
    // missing, out keeps the value the caller gave it.
    std::optional<Reply> Text(const char* key, size_t most, std::string* out, bool required = true) {
        taken_.insert(key);
        if (!Has(key))
            return required ? std::optional<Reply>(Reply::Error(400, std::string(key) + ": missing"))
                            : std::nullopt;
        const json& v = body_[key];
        if (!v.is_string() || v.get<std::string>().size() > most)
            return Reply::Error(400, std::string(key) + ": expected a text of at most " +
                                         std::to_string(most) + " characters");
        *out = v.get<std::string>();
        return std::nullopt;
    }
    std::optional<Reply> Choice(const char* key, const std::vector<std::string>& choices, std::string* out) {
        std::string value;
        // The field is required, and 32 bytes must be enough for the longest choice.
        if (auto bad = Text(key, 32, &value)) return bad;
        for (const auto& c : choices)
            if (value == c) {
                *out = c;
                return std::nullopt;
            }
        std::string list;
        for (const auto& c : choices) list += (list.empty() ? "" : ", ") + c;
        return Reply::Error(400, std::string(key) + ": expected one of " + list);
    }
    std::optional<Reply> Point(const char* key, DPoint3d* out) {
        taken_.insert(key);
        // A missing field becomes null here and fails the array test below, so it gets the same
        // message as a malformed one.
        const json& v = body_.contains(key) ? body_[key] : json();
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return Reply::Error(400, std::string(key) + ": expected three numbers");
        *out = {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
        return std::nullopt;
    }
    // Call it after all fields have been taken, since what counts as known depends on the path
    // through the handler: with kind "key", a field x is reported as unknown because only the
    // pointer kinds take it.
    std::optional<Reply> Unknown() const {
        for (auto it = body_.begin(); it != body_.end(); ++it)
            if (!taken_.count(it.key())) return Reply::Error(400, "unknown field '" + it.key() + "'");
        return std::nullopt;
    }

  private:
    json body_;
    std::set<std::string> taken_;
};

// Host key codes: a character, or 0xF0000000 with a virtual key (arrows, page keys, Home).
bool ValidKey(long long code) {
    // Both ranges leave out their zero: neither 0 nor 0xF0000000 alone is a key. Values in
    // between, such as 0x100, are refused too.
    return (code >= 1 && code <= 0xFF) || (code >= 0xF0000001LL && code <= 0xF00000FFLL);
}

// Relies on CameraJson giving exactly "{}" for a view that is not open. It asks the host, so call
// it only from work on the host thread.
bool ViewOpen(int view) {
    return velahost::CameraJson(view) != "{}";
}

}  // namespace

// Keeps the HTTP library out of the public class. The handlers capture this and run on the
// server's worker threads, so the object has to stay in place until Serve has returned.
class WebFront::Impl {
  public:
    Impl(HostLoop& host, FrontOptions options) : host_(host), options_(std::move(options)) {
        // The pool bounds how many connections are served at once. A stream occupies its thread
        // until it ends, so the number of streams allowed must stay well below the pool size or
        // ordinary requests would wait.
        server_.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        server_.set_payload_max_length(kMaxBody);
        // Answers go out at once: with Nagle's algorithm a picture's body waits for the ACK of
        // its headers, which the browser delays (tens of milliseconds a frame).
        server_.set_tcp_nodelay(true);
        // Runs before the routing, so a handler added in Routes is covered without a check of its
        // own.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            RequestHeaders h;
            h.method = req.method;
            h.host = req.get_header_value("Host");
            h.hasOrigin = req.has_header("Origin");
            h.origin = req.get_header_value("Origin");
            h.fetchSite = req.get_header_value("Sec-Fetch-Site");
            h.contentType = req.get_header_value("Content-Type");
            h.authorization = req.get_header_value("Authorization");
            // get_header_value returns just one of several values, so a request with two Host
            // headers is refused before CheckRequest looks at one of them. A request with none
            // ends here too.
            if (req.get_header_value_count("Host") != 1) {
                Send(res, Reply::Error(400, "expected one Host header"));
                return httplib::Server::HandlerResponse::Handled;
            }
            if (auto refused = CheckRequest(guard_, h, IsPagePath(req.path))) {
                Send(res, Reply::Error(refused->status, refused->reason));
                // Tells the client to send no further request on this connection.
                res.set_header("Connection", "close");
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
        Routes();
    }

    bool Bind(std::string* message) {
        // Port 0 lets the system pick a free port, which Port then reports; a fixed port is either
        // bound as asked or gives -1.
        int port = options_.port == 0
                       ? server_.bind_to_any_port(options_.listen)
                       : (server_.bind_to_port(options_.listen, options_.port) ? options_.port : -1);
        if (port <= 0) {
            *message = "cannot listen on " + options_.listen + " port " + std::to_string(options_.port);
            return false;
        }
        port_ = port;
        // Holds the bound port and not the option, which may be 0; the Host check compares against
        // it.
        guard_ = {IsLoopbackListen(options_.listen), port, options_.token};
        return true;
    }
    int Port() const { return port_; }
    // Blocks the calling thread until Stop is called from another one.
    void Serve() { server_.listen_after_bind(); }
    void Stop() {
        // Set before the server is stopped, so that a stream ends at its next look at the flag. A
        // stream that is waiting for a change looks again within a second.
        stopping_ = true;
        server_.stop();
    }

  private:
    // Decides which paths need no token. It must match page files only: an API path that passed
    // here would be answered without one.
    static bool IsPagePath(const std::string& path) {
        if (path == "/") return true;
        for (const PageFile& f : PageFiles())
            if (path == f.path) return true;
        return false;
    }

    // A control request: its body as fields, then action on them.
    void Control(const std::string& path, std::function<Reply(Fields&)> action) {
        // The action is captured by value because the handler outlives this call. It can run on
        // several threads at once, so whatever an action changes must be local to it or belong to
        // the host thread.
        server_.Post(path, [action](const httplib::Request& req, httplib::Response& res) {
            json body = json::parse(req.body, nullptr, false);
            if (body.is_discarded() || !body.is_object())
                return Send(res, Reply::Error(400, "expected a JSON object"));
            Fields fields(std::move(body));
            Send(res, action(fields));
        });
    }

    // Runs work on the host thread; its answer as a reply (a host that has stopped: 503).
    Reply OnHost(std::function<json()> work) {
        // Blocks this worker until the host thread has done the work. Null is reserved for a
        // stopped loop, so work has to return an object even when it has nothing to say.
        json answer = host_.Run(std::move(work));
        if (answer.is_null()) return Reply::Error(503, "the host has stopped");
        // Covers both the refusals that work returns and exceptions, which Run turns into the same
        // form.
        if (answer.contains("error")) return {409, answer};
        return {200, answer};
    }

    void Routes() {
        for (const PageFile& f : PageFiles()) {
            // The start page is served at the root; the other files keep their own paths.
            const std::string path(f.path == "/index.html" ? "/" : f.path);
            // Captures a copy of the entry, as the loop variable is gone when requests come.
            server_.Get(path, [f](const httplib::Request&, httplib::Response& res) {
                res.set_content(std::string(f.body), std::string(f.type));
                res.set_header("Cache-Control", "no-store");
                res.set_header("X-Content-Type-Options", "nosniff");
                res.set_header("Content-Security-Policy",
                               "default-src 'self'; img-src 'self' blob:; frame-ancestors 'none'");
            });
        }
        server_.Get("/api/state", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(host_.State(nullptr), "application/json");
            res.set_header("Cache-Control", "no-store");
        });
        // The pattern admits one digit from 0 to 7, so stoi cannot fail and the index fits the
        // eight pictures.
        server_.Get(R"(/api/views/([0-7])\.png)",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        std::string png;
                        uint64_t sequence = 0;
                        if (!host_.Picture(std::stoi(req.matches[1].str()), &png, &sequence))
                            return Send(res, Reply::Error(404, "the view has no picture"));
                        res.set_content(png, "image/png");
                        res.set_header("Cache-Control", "no-store");
                        // The number belongs to exactly these bytes, even if the view has been
                        // redrawn since, and is of the same series as those in the "pictures"
                        // event.
                        res.set_header("X-Sequence", std::to_string(sequence));
                    });
        server_.Get("/api/events", [this](const httplib::Request&, httplib::Response& res) { Events(res); });

        // Checks the fields on the worker thread and touches the host only in the work given to
        // OnHost. Each kind takes just its own fields, which lets Unknown refuse the others.
        Control("/api/input", [this](Fields& f) -> Reply {
            std::string kind;
            long long view = 0, x = 0, y = 0, qualifier = 0, button = 1, code = 0;
            if (auto bad =
                    f.Choice("kind", {"press", "release", "motion", "tentative", "leave", "key"}, &kind))
                return *bad;
            if (kind == "key") {
                if (auto bad = f.Int("code", 0, 0xFFFFFFFFLL, &code)) return *bad;
                if (!ValidKey(code)) return Reply::Error(400, "code: not a key the host knows");
            } else if (kind != "leave") {
                if (auto bad = f.Int("view", 0, 7, &view)) return *bad;
                if (auto bad = f.Int("x", -kMaxCoordinate, kMaxCoordinate, &x)) return *bad;
                if (auto bad = f.Int("y", -kMaxCoordinate, kMaxCoordinate, &y)) return *bad;
                if (auto bad = f.Int("button", 1, 3, &button, 1)) return *bad;
                // The range 1 to 3 lets the middle button through, so it needs a test of its own.
                if (button == 2) return Reply::Error(400, "button: 1 (data) or 3 (reset)");
            }
            if (auto bad = f.Int("qualifier", 0, 0x1C, &qualifier, 0)) return *bad;
            // The range alone is not enough: 5 lies within it but has bit 1 set and is refused,
            // while 0x0C, Shift with Ctrl, passes.
            if (qualifier & ~0x1CLL) return Reply::Error(400, "qualifier: 4 Shift, 8 Ctrl, 0x10 Alt");
            if (auto bad = f.Unknown()) return *bad;
            // Captures copies, as the work runs on another thread.
            return OnHost([=, this]() -> json {
                const int v = int(view), px = int(x), py = int(y), q = int(qualifier);
                if (kind == "key") {
                    velahost::Key(uint32_t(code), q);
                    return json::object();
                }
                if (kind == "leave") {
                    // Without this the idle steps would go on resting the cursor at its last
                    // place.
                    host_.CursorAt(-1, 0, 0);
                    return json::object();
                }
                // Asked here and not during the field checks, because only the host thread may ask
                // and the view could close in between.
                if (!ViewOpen(v)) return {{"error", "view " + std::to_string(v) + " is not open"}};
                if (kind == "press")
                    velahost::Press(v, px, py, int(button), q);
                else if (kind == "release")
                    velahost::Release(v, px, py, int(button), q);
                else if (kind == "motion")
                    velahost::Motion(v, px, py, q);
                else if (velahost::Tentative(v, px, py) != XEN_SUCCESS)
                    return {{"error", "no tentative point there"}};
                // Comes after the event, so the rest starts anew at this place. A refused
                // tentative point has returned by now and leaves the old place, as does a key.
                host_.CursorAt(v, px, py);
                return json::object();
            });
        });
        Control("/api/keyin", [this](Fields& f) -> Reply {
            std::string text;
            if (auto bad = f.Text("text", 512, &text)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            return OnHost([text]() -> json {
                // A refused key-in becomes status 409 through OnHost; the 400s above are for
                // malformed requests.
                if (velahost::Keyin(text) != XEN_SUCCESS) return {{"error", "the key-in was refused"}};
                return json::object();
            });
        });
        Control("/api/dialog", [this](Fields& f) -> Reply {
            std::string action, type, value;
            long long id = 0, code = 0, list = 1;
            // The last branch of the work below stands for "focus", so a new action added here
            // needs a branch there as well.
            if (auto bad = f.Choice("action", {"open", "close", "set", "press", "key", "focus"}, &action))
                return *bad;
            if (action == "open") {
                // The list number belongs to "open" alone. "close" takes nothing, so a type or id
                // sent with it is refused as unknown.
                if (auto bad = f.Int("list", 1, 0x7FFFFFFF, &list, 1)) return *bad;
            } else if (action != "close") {
                if (auto bad = f.Text("type", 4, &type)) return *bad;
                if (type.size() != 4) return Reply::Error(400, "type: four characters");
                if (auto bad = f.Int("id", -0x7FFFFFFFLL, 0x7FFFFFFFLL, &id)) return *bad;
                if (action == "set")
                    if (auto bad = f.Text("value", 256, &value)) return *bad;
                if (action == "key") {
                    if (auto bad = f.Int("code", 0, 0xFFFFFFFFLL, &code)) return *bad;
                    if (!ValidKey(code)) return Reply::Error(400, "code: not a key the host knows");
                }
            }
            if (auto bad = f.Unknown()) return *bad;
            return OnHost([=]() -> json {
                // Stays at success for "close", whose call gives no result.
                int result = XEN_SUCCESS;
                if (action == "open")
                    result = velahost::OpenDialog(int(list));
                else if (action == "close")
                    velahost::CloseDialog();
                else if (action == "set")
                    result = velahost::DialogSet(type, int(id), value);
                else if (action == "press")
                    result = velahost::DialogPress(type, int(id));
                else if (action == "key")
                    result = velahost::DialogKey(type, int(id), uint32_t(code));
                else
                    result = velahost::DialogFocus(type, int(id));
                if (result != XEN_SUCCESS) return {{"error", "the dialog refused " + action}};
                return json::object();
            });
        });
        // Where a design point appears in a view (for people and tests that place the pointer).
        Control("/api/pixel", [this](Fields& f) -> Reply {
            long long view = 0;
            DPoint3d point{};
            if (auto bad = f.Int("view", 0, 7, &view)) return *bad;
            if (auto bad = f.Point("point", &point)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            return OnHost([=]() -> json {
                double x = 0, y = 0, depth = 0;
                // False means that there is no pixel to report; the coordinates are then not sent.
                if (!velahost::PointToViewPixel(int(view), point, &x, &y, &depth))
                    return {{"error", "the point is not in front of the view"}};
                return {{"x", x}, {"y", y}, {"depth", depth}};
            });
        });
    }

    // The page's event stream: "state" with the whole state when it changed, "pictures" with
    // each view's picture number when one changed, and a comment now and then to find out that
    // the page went away.
    void Events(httplib::Response& res) {
        // fetch_add returns the count before this stream, so with a limit of 8 the ninth sees 8
        // and gives its place back. Counting before testing keeps two simultaneous requests from
        // both taking the last place.
        if (streams_.fetch_add(1) >= options_.maxStreams) {
            --streams_;
            return Send(res, Reply::Error(503, "too many event streams"));
        }
        // What this stream has already sent. The versions start at the largest value, which no
        // real version has reached, and the picture list starts empty, so the first pass sends
        // both events at once.
        struct Cursor {
            uint64_t version = ~uint64_t(0), stateVersion = ~uint64_t(0);
            std::vector<uint64_t> pictures;
        };
        // Shared because the provider runs after Events has returned and is held in a
        // std::function, which may be copied.
        auto cursor = std::make_shared<Cursor>();
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, cursor](size_t, httplib::DataSink& sink) {
                // The server calls this again and again for the next piece; returning false ends
                // the stream. The flag is tested on both sides of the wait, which may last a
                // second.
                if (stopping_) return false;
                uint64_t version = host_.WaitForChange(cursor->version, std::chrono::milliseconds(1000));
                if (stopping_) return false;
                std::string out;
                if (version == cursor->version) {
                    // A line that begins with a colon is a comment to the event reader. Writing it
                    // makes a closed connection show up as a failed write.
                    out = ": still here\n\n";
                } else {
                    // Stored before the state and pictures are read: a change that comes in
                    // between is perhaps sent already now and wakes the next pass again, where the
                    // comparisons below keep it from being sent twice.
                    cursor->version = version;
                    uint64_t stateVersion = 0;
                    std::string state = host_.State(&stateVersion);
                    if (stateVersion != cursor->stateVersion) {
                        cursor->stateVersion = stateVersion;
                        // One data line is enough, since the state is dumped without line breaks
                        // and those inside its strings are escaped.
                        out += "event: state\ndata: " + state + "\n\n";
                    }
                    std::vector<uint64_t> pictures = host_.PictureSequences();
                    if (pictures != cursor->pictures) {
                        cursor->pictures = pictures;
                        out += "event: pictures\ndata: " + json(pictures).dump() + "\n\n";
                    }
                }
                // With nothing new to send the stream simply goes on.
                return out.empty() || sink.write(out.data(), out.size());
            },
            [this](bool) { --streams_; });
    }

    // Not owned; the loop must outlive this object.
    HostLoop& host_;
    FrontOptions options_;
    // Written by Bind and then read by the worker threads without a lock, so it must not change
    // while the server runs.
    GuardSettings guard_;
    httplib::Server server_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    // Streams now open; each one counted in Events is taken off when its provider is released.
    std::atomic<int> streams_{0};
};

WebFront::WebFront(HostLoop& host, FrontOptions options)
    : impl_(std::make_unique<Impl>(host, std::move(options))) {}
// Defined here, where Impl is a complete type, because destroying the pointer needs its
// destructor.
WebFront::~WebFront() = default;
bool WebFront::Bind(std::string* message) {
    return impl_->Bind(message);
}
int WebFront::Port() const {
    return impl_->Port();
}
void WebFront::Serve() {
    impl_->Serve();
}
void WebFront::Stop() {
    impl_->Stop();
}

}  // namespace velahost::web
