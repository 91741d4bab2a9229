/*
 * Serves the panel over HTTP: the page's files, JSON control endpoints, an event stream and a
 * picture stream. Each request first meets Admit in the pre-routing handler. A control body then
 * becomes a Fields object, its values are checked, and the camera call goes to the desk, whose
 * Reply is sent back. An event stream gives its page a session name, under which later requests
 * hold a move; the watch thread ends the holds of silent pages. Bind comes before Serve, which
 * blocks, and Stop raises the flag that open streams look at.
 */
#include "ptzlink/tools/ptzweb/WebServer.h"

#include <Ptzlink.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "ptzlink/tools/ptzweb/ConnectionServer.h"
#include "ptzlink/tools/ptzweb/NamedPositions.h"
#include "ptzlink/tools/ptzweb/PageFiles.h"

namespace ptzweb {
namespace {

using nlohmann::json;
constexpr int kMaxSpeed = 63;           // the highest speed any of the protocols takes (Pelco-D: 0x3F)
constexpr std::size_t kMaxBody = 8192;  // control bodies are a few fields of JSON
constexpr int kMaxStreams = 256;        // event and picture streams open at once, in all
// One address can hold 160 of the 256 streams, which leaves 96 for the others.
constexpr int kMaxStreamsPerClient = 160;
constexpr std::size_t kMaxTickets = 1024;
using Clock = std::chrono::steady_clock;

// Streams open at once, in all and per client address.
struct StreamCount {
    // Shared by the event and the picture streams. perClient has entries just for addresses with a
    // stream open, so it does not grow with each address ever seen.
    const int most, mostPerClient;
    std::mutex mutex;
    int open = 0;
    std::map<std::string, int> perClient;
};

// One open stream, counted while it lives.
class StreamSlot {
  public:
    // Tests and counts under one lock, so two requests cannot both get the last place. Null means
    // that one of the two limits is reached; the caller then answers Busy.
    static std::shared_ptr<StreamSlot> Take(StreamCount& count, const std::string& client) {
        std::lock_guard<std::mutex> lock(count.mutex);
        int& mine = count.perClient[client];
        if (count.open >= count.most || mine >= count.mostPerClient) {
            // The lookup above created an entry of 0 for a new address; a refusal takes it out
            // again.
            if (mine == 0) count.perClient.erase(client);
            return nullptr;
        }
        ++count.open;
        ++mine;
        // The constructor is private so that no slot exists uncounted, which rules out
        // make_shared.
        return std::shared_ptr<StreamSlot>(new StreamSlot(count, client));
    }
    // Gives back what Take counted. The streams keep their slot in the content provider, so the
    // place is freed when the response lets go of it.
    ~StreamSlot() {
        std::lock_guard<std::mutex> lock(count_.mutex);
        --count_.open;
        if (--count_.perClient[client_] == 0) count_.perClient.erase(client_);
    }
    StreamSlot(const StreamSlot&) = delete;
    StreamSlot& operator=(const StreamSlot&) = delete;

  private:
    StreamSlot(StreamCount& count, std::string client) : count_(count), client_(std::move(client)) {}
    StreamCount& count_;
    const std::string client_;
};
// A worker-thread driver keeps one command in its mailbox: the second command of a pair (the
// pan of a diagonal, the zoom after a step) waits this long, so that the worker has taken the
// first one.
constexpr auto kMailboxGap = std::chrono::milliseconds(100);
constexpr int kPictureWidth = 352, kPictureHeight = 288;  // the frames of the image function

// Starts one axis: "up", "down", "left" or "right", at `speed` (0: the driver's own).
int StartAxis(const std::string& direction, int speed) {
    if (speed == 0)
        return direction == "up"     ? CameraUp()
               : direction == "down" ? CameraDown()
               : direction == "left" ? CameraLeft()
                                     : CameraRight();
    return direction == "up"     ? CameraUp(speed)
           : direction == "down" ? CameraSpeedDown(speed)
           : direction == "left" ? CameraSpeedLeft(speed)
                                 : CameraSpeedRight(speed);
}

void Send(httplib::Response& res, const Reply& reply) {
    // The JSON answers of all the handlers go through here, so none of them is kept by a browser
    // cache and shown later as the present state.
    res.status = reply.status;
    // Texts from a request (a path, a field name) may be no valid UTF-8: replaced, never thrown.
    res.set_content(reply.body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
    res.set_header("Cache-Control", "no-store");
}

bool SameText(const std::string& a, const std::string& b) {
    // Compares in time that does not depend on where the texts differ.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // Runs over the whole of the first text, the one the client gave. The index wraps at b.size()
    // + 1: with four characters in b, position 4 reads the terminating null and position 5 reads
    // b[0] again. Unequal lengths have already set diff, and since bits are only added, a wrapped
    // match cannot clear it.
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.size() + 1)]);
    return diff == 0;
}

// A name nobody can guess (sessions, tickets): 128 bits from the system's random source.
std::string NewSessionId() {
    // One source serves all threads, and std::random_device promises nothing about concurrent
    // calls, hence the lock.
    static std::mutex mutex;
    static std::random_device random;
    std::lock_guard<std::mutex> lock(mutex);
    char id[40];
    // Four numbers of eight hexadecimal digits make 32 characters, which fit the buffer with their
    // null.
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", random(), random(), random(), random());
    return id;
}

// The fields of one request body, each checked as it is taken.
class Fields {
  public:
    // The body must be a JSON object, which Control makes sure of. The checks return an error
    // reply, or nothing when the field is good.
    explicit Fields(json body) : body_(std::move(body)) {}

    // A whole number in [lo, hi]; `fallback` when absent (none: the field is required).
    std::optional<Reply> Int(const char* key, int lo, int hi, int* out, std::optional<int> fallback = {}) {
        // Noted before the value is looked at, as in the other checks, so Unknown can tell which
        // names the endpoint knows.
        taken_.insert(key);
        auto it = body_.find(key);
        // An explicit null counts as absent. The fallback is not held against the range, so a
        // caller can use a value no client can send: the move endpoint takes 1 to 63 and falls
        // back to 0 for "no speed given".
        if (it == body_.end() || it->is_null()) {
            if (!fallback) return Reply::Error(400, std::string(key) + ": missing");
            *out = *fallback;
            return std::nullopt;
        }
        long long value = 0;
        // Compared as long long before the cast, so 5000000000 is refused instead of being cut
        // down to an int.
        if (!WholeNumber(*it, &value) || value < lo || value > hi)
            return Reply::Error(400, std::string(key) + ": expected a whole number from " +
                                         std::to_string(lo) + " to " + std::to_string(hi));
        *out = static_cast<int>(value);
        return std::nullopt;
    }
    // One of `choices`.
    std::optional<Reply> Choice(const char* key, const std::vector<std::string>& choices, std::string* out) {
        taken_.insert(key);
        auto it = body_.find(key);
        // The choices joined for the error text, such as "in, out, stop".
        std::string list;
        for (const auto& c : choices) list += (list.empty() ? "" : ", ") + c;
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
        if (it == body_.end() || !it->is_boolean())
            return Reply::Error(400, std::string(key) + ": expected true or false");
        *out = it->get<bool>();
        return std::nullopt;
    }
    // An optional text; empty when absent.
    std::optional<Reply> Text(const char* key, std::string* out) {
        taken_.insert(key);
        auto it = body_.find(key);
        // Leaves *out as it was, so the caller's string has to start empty.
        if (it == body_.end() || it->is_null()) return std::nullopt;
        if (!it->is_string() || it->get<std::string>().size() > 64)
            return Reply::Error(400, std::string(key) + ": expected a short text");
        *out = it->get<std::string>();
        return std::nullopt;
    }
    // For values whose check lies elsewhere, such as the camera, which the desk judges. Absent and
    // null look the same to the caller.
    json Raw(const char* key) {
        taken_.insert(key);
        auto it = body_.find(key);
        return it == body_.end() ? json(nullptr) : *it;
    }
    // An error for a field that no check took (a misspelt name would otherwise pass unnoticed).
    std::optional<Reply> Unknown() const {
        // Call this after the endpoint has asked for all its fields; a field asked for later would
        // be reported as unknown.
        for (auto it = body_.begin(); it != body_.end(); ++it)
            if (!taken_.count(it.key())) return Reply::Error(400, "unknown field '" + it.key() + "'");
        return std::nullopt;
    }

  private:
    json body_;
    std::set<std::string> taken_;
};

}  // namespace

namespace {

// True for a literal IPv4 address inside 127.0.0.0/8 (four decimal parts, nothing else).
bool LoopbackV4(const std::string& text) {
    in_addr a{};
    return inet_pton(AF_INET, text.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

bool LoopbackV6(const std::string& text) {
    in6_addr a{};
    if (inet_pton(AF_INET6, text.c_str(), &a) != 1) return false;
    return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
}

// The second text must be in lower case already. "LocalHost" equals "localhost"; "localhost1" does
// not, because the loop ends with a character left over.
bool LowerEquals(const std::string& text, const char* lower) {
    std::size_t i = 0;
    for (; i < text.size() && lower[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
    return i == text.size() && lower[i] == 0;
}

bool ValidPort(const std::string& text) {
    // At most five digits, so the sum stays at or below 99999 and cannot overflow. "0" and "65536"
    // fail the range at the end.
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

// Takes an address without a port; an IPv6 address may stand in brackets or not.
bool IsLoopback(const std::string& address) {
    if (LowerEquals(address, "localhost") || LoopbackV4(address)) return true;
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        return LoopbackV6(address.substr(1, address.size() - 2));
    return LoopbackV6(address);
}

// Judges the text alone and looks nothing up, so a name that merely resolves to the loopback is
// refused. An empty host is refused too.
bool IsLoopbackHost(const std::string& host) {
    std::string name = host;
    const std::size_t close = host.rfind(']');
    const std::size_t colon = host.rfind(':');
    if (!host.empty() && host[0] == '[') {
        // "[v6]" or "[v6]:port"
        if (close == std::string::npos) return false;
        // For "[::1]:8080" the bracket closes at index 4, the name is "[::1]" and the port is
        // checked from index 6. Anything but a colon after the bracket is refused.
        name = host.substr(0, close + 1);
        if (close + 1 < host.size()) {
            if (host[close + 1] != ':') return false;
            if (!ValidPort(host.substr(close + 2))) return false;
        }
        return name.size() > 2 && LoopbackV6(name.substr(1, name.size() - 2));
    }
    // An IPv6 address without brackets fails here: "::1" splits into the name ":" and the port
    // "1", and ":" is no loopback name.
    if (colon != std::string::npos) {
        if (!ValidPort(host.substr(colon + 1))) return false;
        name = host.substr(0, colon);
    }
    return LowerEquals(name, "localhost") || LoopbackV4(name);
}

// Handlers may run at the same time, so shared state has its locks: mutex_ for sessions and
// tickets, the mutex inside streams_ for the counts, watchMutex_ for the end of the watch thread.
// mutex_ is released before the desk is called.
class WebServer::Impl {
  public:
    // options_ is declared before server_ and therefore filled when server_ reads the limits from
    // it. The routes are in place before the port is bound.
    Impl(CameraDesk& desk, LivePicture& picture, ServerOptions options)
        : desk_(desk), picture_(picture), options_(std::move(options)), server_(options_.limits) {
        Routes();
    }
    // Needed when Serve did not get to its own StopWatch; destroying a thread that can still be
    // joined would end the program.
    ~Impl() { StopWatch(); }

    bool Bind(int* port, std::string* message) {
        if (!server_.BindTo(options_.listen, options_.port, port, message)) return false;
        // Kept for Admit, which checks the Host header when the server is bound to the loopback.
        // It is set before serving starts, so the handlers read it without a lock.
        loopback_ = server_.BoundToLoopback();
        return true;
    }
    bool BoundToLoopback() const { return loopback_; }
    // Blocks until the listening ends. The watch thread runs just as long, since holds can come
    // about only while requests are served.
    void Serve() {
        watch_ = std::thread([this] { Watch(); });
        server_.listen_after_bind();
        StopWatch();
    }
    void Stop() {
        // Set before the shutdown, so that streams still running see it: a picture stream after a
        // wait of at most 500 ms, an event stream at its next beat.
        stopping_ = true;
        server_.Shutdown();
    }

  private:
    // Every request passes here before its body is read: method and declared body, Host (on the
    // loopback, against DNS rebinding), the token, and for control requests the page's origin
    // and JSON. A refused request's connection is closed after the answer, its body unread.
    std::optional<Reply> Admit(const httplib::Request& req) {
        const bool post = req.method == "POST";
        if (!post && req.method != "GET" && req.method != "HEAD")
            return Reply::Error(405, "method " + req.method.substr(0, 16) + " not allowed");
        // With chunked bodies gone, Content-Length gives the size, and the limit can be applied
        // before a byte of the body is read.
        if (req.has_header("Transfer-Encoding"))
            return Reply::Error(411, "a body needs a Content-Length (no chunked bodies)");
        // Digits alone, so signs, blanks and hexadecimal are refused, and at most twelve of them,
        // which std::stoull takes without overflow. Two such headers are refused because they
        // could disagree about where the body ends.
        const std::string length = req.get_header_value("Content-Length");
        if (req.get_header_value_count("Content-Length") > 1 || length.size() > 12 ||
            length.find_first_not_of("0123456789") != std::string::npos)
            return Reply::Error(400, "malformed Content-Length");
        const unsigned long long declared = length.empty() ? 0 : std::stoull(length);
        if (!post && declared > 0) return Reply::Error(400, "a " + req.method + " request carries no body");
        if (post && length.empty()) return Reply::Error(411, "a POST needs a Content-Length");
        if (loopback_ && !IsLoopbackHost(req.get_header_value("Host")))
            return Reply::Error(403, "this server answers only to its loopback address");
        // The page's own files pass without the token: a browser fetches them by plain navigation,
        // which cannot add an Authorization header.
        const bool page = !post && IsPagePath(req.path);
        // An empty token option turns this check off. Authorized may use up a ticket, so it runs
        // once per request and after the checks above.
        if (!options_.token.empty() && !page && !Authorized(req))
            return Reply::Error(401, "missing or wrong token");
        if (!post) return std::nullopt;
        if (declared > kMaxBody)
            return Reply::Error(413, "request body over " + std::to_string(kMaxBody) + " bytes");
        const std::string encoding = req.get_header_value("Content-Encoding");
        if (!encoding.empty() && encoding != "identity")
            return Reply::Error(415, "compressed bodies are not taken");
        const std::string origin = req.get_header_value("Origin");
        const std::string site = req.get_header_value("Sec-Fetch-Site");
        if ((req.has_header("Origin") && origin != "http://" + req.get_header_value("Host")) ||
            (!site.empty() && site != "same-origin" && site != "none"))
            return Reply::Error(403, "cross-origin request refused");
        // Compares the beginning, so "application/json; charset=utf-8" passes. An HTML form cannot
        // send this type, and a script of another origin would first need a preflight with
        // OPTIONS, which the method check refuses.
        if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
            return Reply::Error(415, "expected a JSON body (Content-Type: application/json)");
        return std::nullopt;
    }

    static bool IsPagePath(const std::string& path) {
        if (path == "/") return true;
        for (const PageFile& file : PageFiles())
            if (path == file.path) return true;
        return false;
    }

    // The token in the Authorization header; the picture stream, which an <img> asks for without
    // headers, takes a ticket instead (short-lived, used once).
    bool Authorized(const httplib::Request& req) {
        // "Bearer " has seven characters; any other scheme counts as no token given.
        std::string given = req.get_header_value("Authorization");
        given = given.rfind("Bearer ", 0) == 0 ? given.substr(7) : std::string();
        // A token in the header decides alone: when it is wrong, a ticket in the same request is
        // not looked at.
        if (!given.empty()) return SameText(given, options_.token);
        if (req.path == "/live.mjpg" && req.has_param("ticket"))
            return TakeTicket(req.get_param_value("ticket"));
        return false;
    }

    std::string NewTicket() {
        const std::string ticket = NewSessionId();
        std::lock_guard<std::mutex> lock(mutex_);
        const auto now = Clock::now();
        // No timer clears tickets, so the expired ones go whenever a new one is made.
        for (auto it = tickets_.begin(); it != tickets_.end();)
            it = it->second <= now ? tickets_.erase(it) : std::next(it);
        if (tickets_.size() < kMaxTickets)
            tickets_[ticket] = now + std::chrono::milliseconds(options_.ticketLifeMs);
        return ticket;
    }
    // The entry goes whether or not it is still in time, and under the lock, so of two requests
    // with the same ticket one at most gets through.
    bool TakeTicket(const std::string& ticket) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = tickets_.find(ticket);
        if (it == tickets_.end()) return false;
        // Read before the erase, which makes the iterator invalid.
        const bool fresh = it->second > Clock::now();
        tickets_.erase(it);
        return fresh;
    }

    using Action = std::function<Reply(Fields&)>;

    // A control endpoint: the body as JSON fields, then `action` (Admit has passed it).
    void Control(const std::string& path, Action action) {
        server_.Post(path, [action](const httplib::Request& req, httplib::Response& res) {
            // An empty body counts as {}, so endpoints without required fields can be posted with
            // Content-Length 0. Parsing does not throw; bad text comes back as discarded.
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
        // parse only fills in call; it runs after Unknown has passed, so a misspelt field moves
        // nothing. By then the locals of parse are gone, so call has to capture values, not
        // references. what is kept as a bare pointer and must be a string literal.
        Control(path, [this, what, parse](Fields& f) -> Reply {
            int camera = 0;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            std::function<int()> call;
            if (auto bad = parse(f, camera, &call)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            return desk_.Run(camera, what, call);
        });
    }

    // Reads the optional session name in "hold". It must belong to an open event stream, because
    // the end of that stream is what drops the hold. No name is fine: the command then runs
    // without a hold.
    std::optional<Reply> Holder(Fields& f, std::string* holder) {
        if (auto bad = f.Text("hold", holder)) return bad;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!holder->empty() && !sessions_.count(*holder))
                return Reply::Error(400, "hold: no page connection with that name");
        }
        // Any request with a hold name renews the lease, not just the beat.
        if (!holder->empty()) desk_.Hear(*holder);
        return std::nullopt;
    }

    void Routes() {
        for (const PageFile& file : PageFiles()) {
            const std::string path = file.path;
            // The index is registered under "/", the other files under their own paths.
            server_.Get(
                path == "/index.html" ? "/" : path, [file](const httplib::Request&, httplib::Response& res) {
                    res.set_content(std::string(file.body), file.type);
                    res.set_header("Cache-Control", "no-store");
                    // Makes the browser keep to the content type given instead of guessing one.
                    res.set_header("X-Content-Type-Options", "nosniff");
                    // Scripts and styles have to stay in files of their own: this policy blocks
                    // inline ones. Pictures may also come from data: addresses, and no other page
                    // may frame this one.
                    res.set_header("Content-Security-Policy",
                                   "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
                });
        }

        server_.Get("/api/cameras", [this](const httplib::Request&, httplib::Response& res) {
            Reply reply = desk_.List();
            // Adds what comes from the pictures to the desk's list: whether the camera has one,
            // and the tracking state.
            for (json& camera : reply.body["cameras"])
                camera["picture"] = picture_.HasPicture(camera["camera"]);
            reply.body["tracking"] = picture_.Status();
            Send(res, reply);
        });
        // Nine digits at most keep std::stoi within int. A negative number matches too and is left
        // to CheckCamera; a longer one matches no route and gets the 404 answer.
        server_.Get(R"(/api/cameras/(-?\d{1,9}))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        int camera = 0;
                        if (auto bad = desk_.CheckCamera(json(std::stoi(req.matches[1].str())), &camera))
                            return Send(res, *bad);
                        Reply reply = desk_.Detail(camera);
                        reply.body["picture"] = picture_.HasPicture(camera);
                        reply.body["positions"] = Positions(camera);
                        Send(res, reply);
                    });
        server_.Get("/api/tracking", [this](const httplib::Request&, httplib::Response& res) {
            Send(res, {200, picture_.Status()});
        });
        // Without a simulator the route does not exist, and the path is answered like any unknown
        // endpoint.
        if (options_.simulator) {
            server_.Get("/api/sim", [this](const httplib::Request&, httplib::Response& res) {
                Send(res, {200, options_.simulator()});
            });
        }
        server_.Get("/api/events", [this](const httplib::Request& req, httplib::Response& res) {
            // Taken before the session is made, so a refused page leaves nothing behind.
            auto slot = StreamSlot::Take(streams_, req.remote_addr);
            if (!slot) return Send(res, Busy());
            Events(res, std::move(slot));
        });
        server_.Get("/live.mjpg", [this](const httplib::Request& req, httplib::Response& res) {
            auto slot = StreamSlot::Take(streams_, req.remote_addr);
            if (!slot) return Send(res, Busy());
            // -1 stays when no camera is named: the stream then follows the shown camera, even
            // when that changes.
            int camera = -1;
            if (req.has_param("camera")) {
                const std::string text = req.get_param_value("camera");
                // std::stoi sees one to three digits and nothing else. Text such as "12a" or
                // "1000" goes to CheckCamera as a JSON string, so it is not a number there. On a
                // refusal the slot ends with this handler.
                json number = text.size() <= 3 && !text.empty() &&
                                      text.find_first_not_of("0123456789") == std::string::npos
                                  ? json(std::stoi(text))
                                  : json("?");
                if (auto bad = desk_.CheckCamera(number, &camera)) return Send(res, *bad);
            }
            Stream(res, std::move(slot), camera);
        });

        // A page that holds a move says now and then that it is still there.
        Control("/api/beat", [this](Fields& f) -> Reply {
            std::string holder;
            if (auto bad = Holder(f, &holder)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // Holder accepts an absent name, but a beat without one would renew nothing. The
            // renewal itself has happened in Holder.
            if (holder.empty()) return Reply::Error(400, "hold: missing");
            return {200, {{"leaseMs", options_.holdLeaseMs}}};
        });
        // A ticket for the picture stream, which an <img> cannot ask for with the token.
        Control("/api/ticket", [this](Fields& f) -> Reply {
            // When a token is set, Admit has checked it on this request, so a ticket passes that
            // right on for one picture stream.
            if (auto bad = f.Unknown()) return *bad;
            return {200, {{"ticket", NewTicket()}, {"expiresMs", options_.ticketLifeMs}}};
        });

        Control("/api/select", [this](Fields& f) -> Reply {
            int camera = 0;
            // Elsewhere a missing camera means the selected one; here that would select what is
            // selected already, so it is an error.
            if (f.Raw("camera").is_null()) return Reply::Error(400, "camera: missing");
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            return desk_.Select(camera);
        });
        Control("/api/move", [this](Fields& f) -> Reply {
            int camera = 0, speed = 0;
            std::string direction, holder;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Choice(
                    "direction",
                    {"up", "down", "left", "right", "up-left", "up-right", "down-left", "down-right"},
                    &direction))
                return *bad;
            // Speed 0 stands for "not given" and makes StartAxis use the calls without a speed.
            if (auto bad = f.Int("speed", 1, kMaxSpeed, &speed, 0)) return *bad;
            if (auto bad = Holder(f, &holder)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // "up-left" has its dash at 2 and splits into "up" and "left". Without a dash,
            // substr(0, npos) gives the whole word, so one code path starts single moves and the
            // first half of diagonals.
            const std::size_t dash = direction.find('-');
            const FamilyTraits can = desk_.Traits(camera);
            if (dash != std::string::npos && !can.diagonal)
                return Reply::Error(400, "move: camera " + std::to_string(camera) +
                                             " turns one axis at a time; it has no diagonal moves");
            // A diagonal is the tilt and then the pan: the family's stop ends the pan first.
            Reply reply =
                desk_.Run(camera, "move", [&] { return StartAxis(direction.substr(0, dash), speed); });
            if (reply.ok() && dash != std::string::npos) {
                // Just for drivers with a mailbox; the others get the pan at once.
                if (can.mailbox) std::this_thread::sleep_for(kMailboxGap);
                reply =
                    desk_.Run(camera, "move", [&] { return StartAxis(direction.substr(dash + 1), speed); });
                // The tilt is already running when the pan fails, so it is stopped rather than
                // left turning. The answer still carries the pan's error.
                if (!reply.ok()) desk_.Run(camera, "stop", [can] { return StopMotion(can); });
            }
            // Recorded after the move has started, so a failed command leaves no hold to expire.
            // The last argument tells a move (false) from a zoom (true), which are held
            // separately.
            if (reply.ok() && !holder.empty()) desk_.Hold(holder, camera, false);
            return reply;
        });
        Control("/api/stop", [this](Fields& f) -> Reply {
            int camera = 0;
            std::string holder;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = Holder(f, &holder)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // The hold goes whatever the stop command returns; a stop without a name leaves holds
            // alone.
            if (!holder.empty()) desk_.Release(holder, camera, false);
            const FamilyTraits can = desk_.Traits(camera);
            return desk_.Run(camera, "stop", [can] { return StopMotion(can); });
        });
        Control("/api/zoom", [this](Fields& f) -> Reply {
            int camera = 0;
            std::string action, holder;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Choice("action", {"in", "out", "stop"}, &action)) return *bad;
            if (auto bad = Holder(f, &holder)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // Mirrors the move: "stop" releases the zoom hold, while "in" and "out" take it below
            // once the command has succeeded.
            if (!holder.empty() && action == "stop") desk_.Release(holder, camera, true);
            Reply reply = desk_.Run(camera, "zoom", [&]() -> int {
                return action == "in" ? CameraZoomIn() : action == "out" ? CameraZoomOut() : CameraZoomStop();
            });
            if (reply.ok() && !holder.empty() && action != "stop") desk_.Hold(holder, camera, true);
            return reply;
        });
        CameraControl("/api/step", "step",
                      [](Fields& f, int, std::function<int()>* call) -> std::optional<Reply> {
                          int dx = 0, dy = 0;
                          // Half of the 352 x 288 picture on each side of its centre.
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
                if (desk_.IsPelcoD(camera))
                    return Reply::Error(400, "position: camera " + std::to_string(camera) +
                                                 " is a Pelco-D dome; it has presets (/api/preset)");
                int pan = 0, tilt = 0, zoom = 0;
                // Covers both readings of a 16-bit number: -32768 to 32767 with a sign and 0 to
                // 65535 without.
                if (auto bad = f.Int("pan", -32768, 65535, &pan)) return bad;
                if (auto bad = f.Int("tilt", -32768, 65535, &tilt)) return bad;
                if (auto bad = f.Int("zoom", 0, 65535, &zoom)) return bad;
                *call = [pan, tilt, zoom] { return static_cast<int>(CameraSetPos(pan, tilt, zoom)); };
                return std::nullopt;
            });
        CameraControl("/api/preset", "preset",
                      [this](Fields& f, int camera, std::function<int()>* call) -> std::optional<Reply> {
                          if (!desk_.IsPelcoD(camera))
                              return Reply::Error(
                                  400, "preset: camera " + std::to_string(camera) +
                                           " has no presets; it goes to positions (/api/position)");
                          std::string action;
                          int preset = 0;
                          if (auto bad = f.Choice("action", {"store", "recall"}, &action)) return bad;
                          if (auto bad = f.Int("preset", 1, 20, &preset)) return bad;
                          // The dome's position calls store (get) and recall (set) the preset.
                          int slot = 0, type = 0;
                          // Fetched now and captured by value, because NamePreset needs them
                          // later, when the call runs inside the desk.
                          desk_.SlotAndType(camera, &slot, &type);
                          *call = [this, slot, type, action, preset] {
                              int number = preset, unused = 0;
                              unsigned short zoom = 0;
                              // To recall, the preset number travels in the pan argument, and tilt
                              // and zoom are 0.
                              if (action != "store") return static_cast<int>(CameraSetPos(preset, 0, 0));
                              const int result = CameraGetPos(&number, &unused, &zoom);
                              // Listed after the camera has accepted the preset, so a failed store
                              // does not show up as a position.
                              if (result == CAMERA_OK) NamePreset(slot, type, preset);
                              return result;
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
                if (auto bad = f.Choice("action", {"on", "off", "toggle", "all-on", "all-off"}, &action))
                    return bad;
                *call = [action] {
                    if (action == "on") return static_cast<int>(CameraPowerOn());
                    if (action == "off") return static_cast<int>(CameraPowerOff());
                    if (action == "toggle") return static_cast<int>(CameraPowerToggle());
                    // Choice has let five words through and three are handled above, so this is
                    // "all-on" or "all-off". These use the library's calls for all cameras, though
                    // the request still runs through one camera.
                    return static_cast<int>(action == "all-on" ? CameraAllPowerOn() : CameraAllPowerOff());
                };
                return std::nullopt;
            });
        Control("/api/tracking", [this](Fields& f) -> Reply {
            int camera = 0;
            bool on = false;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Bool("on", &on)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // A conflict (409) and not a bad request: the fields are right, but this camera gives
            // no picture to track in.
            if (on && !picture_.HasPicture(camera))
                return Reply::Error(
                    409, "tracking: camera " + std::to_string(camera) + " has no picture to find a face in");
            if (on) {
                picture_.Track(camera);
            } else {
                // Ends tracking on whichever camera has it; the camera in the request does not
                // matter here.
                picture_.StopTracking();
            }
            return {200, picture_.Status()};
        });
        Control("/api/scan", [this](Fields& f) -> Reply {
            if (auto bad = f.Unknown()) return *bad;
            // Tracking knows its camera by ordinal, and after a scan that ordinal may belong to
            // another camera.
            picture_.StopTracking();
            return desk_.Scan();
        });

        PointingRoutes();
        PositionRoutes();

        // Unhandled lets the request go on to its route; Handled ends it with the answer given
        // here.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            try {
                auto refused = Admit(req);
                if (!refused) return httplib::Server::HandlerResponse::Unhandled;
                Send(res, *refused);
            } catch (...) {
                // An exception in the checks refuses the request too, so one goes on only when
                // Admit has returned without an objection.
                Send(res, Reply::Error(400, "bad request"));
            }
            // The body, if any, was not read: the connection cannot carry another request.
            res.set_header("Connection", "close");
            ConnectionServer::CloseAfterThisAnswer();
            return httplib::Server::HandlerResponse::Handled;
        });
        // Catches what a handler throws; the answer is a general one, and the exception's text
        // stays out of it.
        server_.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                Send(res, Reply::Error(500, "the request could not be handled"));
            });
        // Everything else under /api is no endpoint; other paths are no page. Errors of the HTTP
        // layer itself (a malformed request, a line too long) become JSON answers too.
        server_.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
            // The library also calls this for error answers that a handler has already filled
            // through Send; those keep their own text.
            if (!res.body.empty()) return;
            try {
                // Method and path come from the client, so they are cut to 16 and 80 characters.
                if (res.status == 404) {
                    Send(res, Reply::Error(
                                  404, "no such page or endpoint: " + req.method.substr(0, 16) + " " +
                                           req.path.substr(0, std::min<std::size_t>(req.path.size(), 80))));
                } else {
                    Send(res, Reply::Error(res.status, res.status == 413   ? "request body too large"
                                                       : res.status == 414 ? "request line too long"
                                                                           : "bad request"));
                }
            } catch (...) {
                res.body.clear();
            }
            // After a 404 the connection can go on. After other errors, unread parts of the
            // request may still follow, so it is closed.
            if (res.status != 404) {
                res.set_header("Connection", "close");
                ConnectionServer::CloseAfterThisAnswer();
            }
        });
    }

    static Reply Busy() { return Reply::Error(503, "too many open streams; close a page and try again"); }

    // Ends the holds of pages that have not been heard from for the lease.
    void Watch() {
        std::unique_lock<std::mutex> lock(watchMutex_);
        while (!watchStop_) {
            // Returns every 100 ms, or sooner when StopWatch wakes it. With a lease of 2000 ms a
            // silent page's move is therefore ended about 2000 to 2100 ms after its last sign.
            watchWake_.wait_for(lock, std::chrono::milliseconds(100));
            // Released during the desk's work, so StopWatch can set its flag without waiting for
            // that work.
            lock.unlock();
            desk_.ExpireHolds(Clock::now(), std::chrono::milliseconds(options_.holdLeaseMs));
            lock.lock();
        }
    }
    // Runs at the end of Serve and again in the destructor; the second time the thread is already
    // joined and joinable() is false.
    void StopWatch() {
        {
            std::lock_guard<std::mutex> lock(watchMutex_);
            // Not set back anywhere, so a later watch thread would end at once: one object is
            // meant for one Serve.
            watchStop_ = true;
        }
        watchWake_.notify_all();
        if (watch_.joinable()) watch_.join();
    }

    // Turning and zooming by the picture: click to centre, a dragged box, an absolute zoom.
    void PointingRoutes() {
        Control("/api/centre", [this](Fields& f) -> Reply {
            int camera = 0, x = 0, y = 0, zoom = 0;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Int("x", 0, kPictureWidth - 1, &x)) return *bad;
            if (auto bad = f.Int("y", 0, kPictureHeight - 1, &y)) return *bad;
            if (auto bad = f.Int("zoom", 0, 100, &zoom, 0)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            const FamilyTraits can = desk_.Traits(camera);
            // Both abilities are checked before the first command, so a camera that cannot zoom by
            // steps is not turned by a request that is then refused.
            if (!can.stepMove)
                return Reply::Error(
                    400, "centre: camera " + std::to_string(camera) + " cannot turn by a picture offset");
            if (zoom > 0 && !can.stepZoom)
                return Reply::Error(400,
                                    "centre: camera " + std::to_string(camera) + " cannot zoom by steps");
            // The offset as the tracker hands it over: to the right and upwards from the centre.
            const int dx = x - kPictureWidth / 2, dy = kPictureHeight / 2 - y;
            // A click at x 264, y 36 gives dx 264 - 176 = 88 and dy 144 - 36 = 108; one at 176,
            // 144 gives no offset.
            Reply reply =
                desk_.Run(camera, "centre", [dx, dy] { return static_cast<int>(CameraStepMove(dx, dy)); });
            // Zooms once the turn has been accepted; the default of 0 means centring alone.
            if (reply.ok() && zoom > 0) {
                if (can.mailbox) std::this_thread::sleep_for(kMailboxGap);
                reply =
                    desk_.Run(camera, "centre", [zoom] { return static_cast<int>(CameraStepZoom(zoom)); });
            }
            // Tells the page which offset its click was turned into.
            if (reply.ok()) reply.body.update({{"dx", dx}, {"dy", dy}, {"zoom", zoom}});
            return reply;
        });
        Control("/api/zoomto", [this](Fields& f) -> Reply {
            int camera = 0, zoom = 0;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            // Needed before the zoom field, because the upper limit depends on the camera. With a
            // zoomMax of 0 the limit becomes 1, so the range stays sensible and the error below
            // can name the real reason.
            const FamilyTraits can = desk_.Traits(camera);
            if (auto bad = f.Int("zoom", 0, std::max(can.zoomMax, 1), &zoom)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            if (!can.reportsPosition || !can.setsPosition)
                return Reply::Error(400, "zoomto: camera " + std::to_string(camera) +
                                             " reports no zoom position; use the zoom buttons");
            // The camera goes to where it is, at the new zoom.
            return desk_.Run(camera, "zoomto", [zoom] {
                int pan = 0, tilt = 0, now = 0;
                // Pan and tilt have to be read first, since the set call takes all three values.
                // When that fails, nothing is sent; otherwise the camera would turn to 0, 0.
                if (!ReadPosition(&pan, &tilt, &now)) return static_cast<int>(CAMERA_NOT_READY);
                return static_cast<int>(CameraSetPos(pan, tilt, zoom));
            });
        });
    }

    // Named positions: stored by the panel for every camera that reports its position, as the
    // dome's own presets on a Pelco-D dome.
    void PositionRoutes() {
        Control("/api/positions/store", [this](Fields& f) -> Reply {
            int camera = 0, preset = 0, slot = 0, type = 0;
            std::string name;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Text("name", &name)) return *bad;
            if (auto bad = f.Int("preset", 1, 20, &preset, 0)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // Text lets 64 characters through and a name may have 40. Checking here, before the
            // camera is asked, keeps a dome from storing a preset whose name Store would then
            // refuse.
            if (name.empty() || name.size() > NamedPositions::kMaxName)
                return Reply::Error(
                    400, "name: expected 1 to " + std::to_string(NamedPositions::kMaxName) + " characters");
            if (!options_.positions || !desk_.SlotAndType(camera, &slot, &type))
                return Reply::Error(500, "positions: the panel keeps no positions");
            const FamilyTraits can = desk_.Traits(camera);
            NamedPosition position;
            position.name = name;
            Reply reply;
            if (can.presets) {
                // A number in the request wins; otherwise PresetFor picks one, and 0 from it means
                // that all 20 are taken.
                position.preset = preset > 0 ? preset : PresetFor(slot, type, name);
                if (position.preset == 0)
                    return Reply::Error(409, "positions: all 20 presets of camera " + std::to_string(camera) +
                                                 " have names; give a preset number to reuse one");
                // Runs before the name is stored, so the list does not name a preset the dome has
                // not accepted.
                reply = desk_.Run(camera, "store", [&] {
                    int number = position.preset, unused = 0;
                    unsigned short zoom = 0;
                    return static_cast<int>(CameraGetPos(&number, &unused, &zoom));
                });
            } else if (can.reportsPosition && can.setsPosition) {
                // Fills position by reference, which works because the lambda is used up within
                // this Run call.
                reply = desk_.Run(camera, "store", [&] {
                    return ReadPosition(&position.pan, &position.tilt, &position.zoom)
                               ? static_cast<int>(CAMERA_OK)
                               : static_cast<int>(CAMERA_NOT_READY);
                });
            } else {
                return Reply::Error(400, "positions: camera " + std::to_string(camera) +
                                             " reports no position and has no presets");
            }
            if (!reply.ok()) return reply;
            // If "door" holds preset 3 and "gate" is stored with 3, "door" is removed first. The
            // loop goes over the copy that List returned, so removing entries does not disturb it.
            std::string message;
            // A preset number holds one position: a name that had it gives it up.
            if (can.presets)
                for (const NamedPosition& other : options_.positions->List(slot, type))
                    if (other.preset == position.preset && other.name != name)
                        options_.positions->Remove(slot, type, other.name, &message);
            if (!options_.positions->Store(slot, type, position, &message))
                return Reply::Error(500, "positions: " + message);
            return {200, {{"camera", camera}, {"stored", name}, {"positions", Positions(camera)}}};
        });
        Control("/api/positions/recall", [this](Fields& f) -> Reply {
            int camera = 0, slot = 0, type = 0;
            std::string name;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Text("name", &name)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            std::optional<NamedPosition> found;
            // slot and type are filled by the middle condition, before Find uses them.
            if (options_.positions && desk_.SlotAndType(camera, &slot, &type))
                found = options_.positions->Find(slot, type, name);
            if (!found)
                return Reply::Error(404,
                                    "no position named '" + name + "' on camera " + std::to_string(camera));
            const NamedPosition p = *found;
            Reply reply = desk_.Run(camera, "recall", [p] {
                // A preset above 0 marks a dome's entry and is sent in place of the pan.
                return static_cast<int>(p.preset > 0 ? CameraSetPos(p.preset, 0, 0)
                                                     : CameraSetPos(p.pan, p.tilt, p.zoom));
            });
            // ToJson gives the entry the same shape as in the position lists.
            if (reply.ok()) reply.body["recalled"] = NamedPositions::ToJson({p})[0];
            return reply;
        });
        Control("/api/positions/remove", [this](Fields& f) -> Reply {
            int camera = 0, slot = 0, type = 0;
            std::string name, message;
            if (auto bad = desk_.CheckCamera(f.Raw("camera"), &camera)) return *bad;
            if (auto bad = f.Text("name", &name)) return *bad;
            if (auto bad = f.Unknown()) return *bad;
            // Remove sets the message when it fails; if it is still empty, one of the first two
            // conditions failed. Just the name goes: the camera gets no command, so a dome keeps
            // its preset.
            if (!options_.positions || !desk_.SlotAndType(camera, &slot, &type) ||
                !options_.positions->Remove(slot, type, name, &message))
                return Reply::Error(404,
                                    message.empty() ? "positions: the panel keeps no positions" : message);
            return {200, {{"camera", camera}, {"removed", name}, {"positions", Positions(camera)}}};
        });
    }

    // The named positions of `camera` as the page lists them.
    json Positions(int camera) const {
        int slot = 0, type = 0;
        // Without a store, or for a camera whose slot is not known, the page gets an empty list
        // and no error.
        if (!options_.positions || !desk_.SlotAndType(camera, &slot, &type)) return json::array();
        return NamedPositions::ToJson(options_.positions->List(slot, type));
    }

    // The preset number for a new name on a dome: the one it has, else the lowest without a name.
    int PresetFor(int slot, int type, const std::string& name) const {
        std::set<int> taken;
        for (const NamedPosition& p : options_.positions->List(slot, type)) {
            if (p.name == name && p.preset > 0) return p.preset;
            // With names on 1, 2 and 4, a new name gets 3. Entries without a preset put 0 into the
            // set, which does no harm since the search starts at 1.
            taken.insert(p.preset);
        }
        for (int n = 1; n <= 20; ++n)
            if (!taken.count(n)) return n;
        // No number is free; the store endpoint turns this 0 into its 409 answer.
        return 0;
    }

    // A preset stored by its number shows in the list as "Preset N" unless a name holds it.
    void NamePreset(int slot, int type, int preset) {
        if (!options_.positions) return;
        // A name already on this number stays, since storing again changes where the preset points
        // but not what it is called.
        for (const NamedPosition& p : options_.positions->List(slot, type))
            if (p.preset == preset) return;
        NamedPosition p;
        p.name = "Preset " + std::to_string(preset);
        p.preset = preset;
        std::string message;
        // The result is not passed on: the dome has the preset by now, and the entry in the list
        // is an addition to that.
        options_.positions->Store(slot, type, p, &message);
    }

    // The page's event stream: names the connection, then sends the tracking state with every
    // beat. When the page goes away, a move it held is stopped on every camera.
    void Events(httplib::Response& res, std::shared_ptr<StreamSlot> slot) {
        const std::string id = NewSessionId();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Registered before the page learns the name, so its first request with it finds the
            // session.
            sessions_.insert(id);
        }
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, id, slot, first = true](std::size_t, httplib::DataSink& sink) mutable {
                // The library calls this provider again and again; false ends the stream. slot is
                // captured just to keep the place counted meanwhile.
                if (stopping_) return false;
                std::string message;
                try {
                    if (first) {
                        // The first message gives the page the name to send as "hold" and the
                        // lease within which it must be heard from.
                        message = "event: hello\ndata: " +
                                  json{{"session", id}, {"leaseMs", options_.holdLeaseMs}}.dump() + "\n\n";
                        first = false;
                    } else {
                        // Waits before each later message, so hello goes out at once, and a stop
                        // is noticed after one beat at the latest.
                        std::this_thread::sleep_for(std::chrono::milliseconds(options_.heartbeatMs));
                        json status = picture_.Status();
                        // Adds what the desk reports for the moves this session holds.
                        status["held"] = desk_.HeldPosition(id);
                        message = "event: status\ndata: " + status.dump() + "\n\n";
                    }
                } catch (...) {
                    return false;
                }
                // A page that closed its side is gone, even while its socket still takes data.
                return sink.is_writable() && sink.write(message.data(), message.size());
            },
            [this, id](bool) {
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    // The name goes first, so Holder refuses new requests with it, and then Drop
                    // ends the holds it still has.
                    sessions_.erase(id);
                }
                desk_.Drop(id);
            });
    }

    void Stream(httplib::Response& res, std::shared_ptr<StreamSlot> slot, int camera) {
        res.set_header("Cache-Control", "no-store");
        // As long as this viewer exists, the frame thread makes pictures of the camera. The
        // provider shares its ownership, so the viewer goes away together with the response.
        auto viewer = std::make_shared<LivePicture::Viewer>(picture_, camera);
        res.set_chunked_content_provider("multipart/x-mixed-replace; boundary=frame",
                                         [this, viewer, slot](std::size_t, httplib::DataSink& sink) {
                                             std::string jpeg;
                                             // The wait is cut into 500 ms pieces so that a closed
                                             // page or a stop is noticed even when no frames come.
                                             while (!viewer->Next(jpeg, std::chrono::milliseconds(500)))
                                                 if (stopping_ || !sink.is_writable()) return false;
                                             const std::string head =
                                                 "--frame\r\nContent-Type: image/jpeg\r\n"
                                                 "Content-Length: " +
                                                 std::to_string(jpeg.size()) + "\r\n\r\n";
                                             // The first write that fails ends the chain, and the
                                             // false it returns ends the stream.
                                             return sink.is_writable() &&
                                                    sink.write(head.data(), head.size()) &&
                                                    sink.write(jpeg.data(), jpeg.size()) &&
                                                    sink.write("\r\n", 2);
                                         });
    }

    CameraDesk& desk_;
    LivePicture& picture_;
    const ServerOptions options_;
    ConnectionServer server_;
    bool loopback_ = false;
    // Atomic because Stop sets it from another thread while the streams read it.
    std::atomic<bool> stopping_{false};
    // Filled in the order of declaration: the two limits, the mutex, no open streams and an empty
    // map.
    StreamCount streams_{kMaxStreams, kMaxStreamsPerClient, {}, 0, {}};
    std::mutex mutex_;
    // The names of the event streams open now; Holder accepts no others.
    std::set<std::string> sessions_;
    std::map<std::string, Clock::time_point> tickets_;
    std::thread watch_;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchStop_ = false;
};

WebServer::WebServer(CameraDesk& desk, LivePicture& picture, ServerOptions options)
    : impl_(std::make_unique<Impl>(desk, picture, std::move(options))) {}

// Defaulted here, where Impl is complete, because the unique_ptr needs the full type to delete it.
WebServer::~WebServer() = default;

bool WebServer::Bind(std::string* message) {
    return impl_->Bind(&port_, message);
}

bool WebServer::BoundToLoopback() const {
    return impl_->BoundToLoopback();
}

// Does not return until the server has stopped, so Stop has to come from another thread or a
// handler.
void WebServer::Serve() {
    impl_->Serve();
}

void WebServer::Stop() {
    impl_->Stop();
}

}  // namespace ptzweb
