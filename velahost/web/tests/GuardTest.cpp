// The request checks of the live page: Host and Origin parsed as addresses, the token, JSON bodies.
#include <gtest/gtest.h>

#include "Guard.h"

namespace velahost::web {
namespace {

// Table test of ParseAuthority: a refused text gives an empty optional, while an accepted one
// gives the host in lower case and without IPv6 brackets. "[::1]:8090" becomes host "::1" and port
// 8090.
TEST(GuardTest, AuthoritiesAreParsedAsAddressesAndPorts) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        // -1 marks an accepted text that names no port, so callers can tell it from an explicit
        // one; written ports must lie in 1 to 65535, so 0 and 65536 are refused.
        int port;
    } cases[] = {
        {"127.0.0.1:8090", true, "127.0.0.1", 8090},
        {"LocalHost:80", true, "localhost", 80},
        {"[::1]:8090", true, "::1", 8090},
        {"[::1]", true, "::1", -1},
        {"example.com", true, "example.com", -1},
        {"[::1", false, "", 0},
        {"[not-v6]:80", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:80x", false, "", 0},
        {"user@127.0.0.1:80", false, "", 0},
        {"127.0.0.1/x", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        auto a = ParseAuthority(c.text);
        // Must be an ASSERT: the checks below dereference the optional, which is undefined when it
        // is empty.
        ASSERT_EQ(a.has_value(), c.ok) << c.text;
        // Refused rows carry filler in host and port, which must not be compared.
        if (!c.ok) continue;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
}

TEST(GuardTest, OnlyLoopbackAddressesAreLoopback) {
    for (const char* yes : {"127.0.0.1", "127.1.2.3", "::1", "::ffff:127.0.0.1", "localhost"})
        EXPECT_TRUE(IsLoopbackHost(yes)) << yes;
    for (const char* no : {"127.0.0.1.example.com", "127.evil", "128.0.0.1", "0.0.0.0",
                           "::", "::ffff:10.0.0.1", "localhost.example.com", "1.2.3.4", ""})
        EXPECT_FALSE(IsLoopbackHost(no)) << no;
}

TEST(GuardTest, RequestsPassOnlyWithThisServersHostOriginTokenAndJson) {
    const GuardSettings loopback{true, 8090, ""};
    const GuardSettings tokened{false, 8090, "secret-token-0123"};
    auto get = [](const char* host) {
        RequestHeaders h;
        h.method = "GET";
        h.host = host;
        return h;
    };
    // A null origin stands for a missing header, which passes; the text "null" is a header that is
    // present and gets 403. hasOrigin keeps the two apart.
    auto post = [](const char* host, const char* origin) {
        RequestHeaders h;
        h.method = "POST";
        h.host = host;
        h.hasOrigin = origin != nullptr;
        h.origin = origin ? origin : "";
        h.contentType = "application/json";
        return h;
    };
    struct Case {
        const char* what;
        GuardSettings settings;
        RequestHeaders request;
        // True when the page itself is requested: it loads without the token, whereas the same GET
        // with false gets 401.
        bool page;
        int status;  // 0: passes
    };
    // Each variant changes one thing in a request that otherwise passes, so its expected status
    // can only come from that change.
    RequestHeaders form = post("127.0.0.1:8090", "http://127.0.0.1:8090");
    form.contentType = "application/x-www-form-urlencoded";
    RequestHeaders crossSite = post("127.0.0.1:8090", nullptr);
    crossSite.fetchSite = "cross-site";
    RequestHeaders put = get("127.0.0.1:8090");
    put.method = "PUT";
    RequestHeaders withToken = get("10.0.0.5:8090");
    withToken.authorization = "Bearer secret-token-0123";
    // Same length and differing only in the last character, so comparing just a prefix or the
    // length would wrongly accept it.
    RequestHeaders wrongToken = withToken;
    wrongToken.authorization = "Bearer secret-token-0124";
    RequestHeaders bareToken = withToken;
    bareToken.authorization = "secret-token-0123";
    const Case cases[] = {
        {"loopback GET", loopback, get("127.0.0.1:8090"), false, 0},
        {"localhost", loopback, get("localhost:8090"), false, 0},
        {"a name that starts like a loopback address", loopback, get("127.0.0.1.example.com:8090"), false,
         403},
        {"a DNS name on the loopback", loopback, get("example.com:8090"), false, 403},
        {"another port", loopback, get("127.0.0.1:8091"), false, 403},
        {"no port means 80", loopback, get("127.0.0.1"), false, 403},
        {"no Host", loopback, get(""), false, 403},
        {"PUT", loopback, put, false, 405},
        {"POST from the page", loopback, post("127.0.0.1:8090", "http://127.0.0.1:8090"), false, 0},
        {"POST without Origin", loopback, post("127.0.0.1:8090", nullptr), false, 0},
        {"POST from another site", loopback, post("127.0.0.1:8090", "http://example.com"), false, 403},
        {"POST from another loopback name", loopback, post("127.0.0.1:8090", "http://localhost:8090"), false,
         403},
        {"POST from another port", loopback, post("127.0.0.1:8090", "http://127.0.0.1:8091"), false, 403},
        {"POST from https", loopback, post("127.0.0.1:8090", "https://127.0.0.1:8090"), false, 403},
        {"POST with Origin null", loopback, post("127.0.0.1:8090", "null"), false, 403},
        {"POST as a form", loopback, form, false, 415},
        {"POST from a cross-site fetch", loopback, crossSite, false, 403},
        {"beyond the loopback, any name of this port, with the token", tokened, withToken, false, 0},
        {"beyond the loopback, the page without the token", tokened, get("10.0.0.5:8090"), true, 0},
        {"beyond the loopback, the API without the token", tokened, get("10.0.0.5:8090"), false, 401},
        {"a wrong token", tokened, wrongToken, false, 401},
        {"the token without Bearer", tokened, bareToken, false, 401},
    };
    for (const Case& c : cases) {
        auto refusal = CheckRequest(c.settings, c.request, c.page);
        // No refusal is mapped to 0, which is no HTTP status, so one comparison covers passing and
        // refused rows.
        EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.what;
    }
}

}  // namespace
}  // namespace velahost::web
