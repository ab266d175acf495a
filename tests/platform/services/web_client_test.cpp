// The web GET against a loopback server that misbehaves in every way a server can: every request
// ends within its limit, keeps nothing past the body cap, and never reports a failure as success.

#include <gtest/gtest.h>

#include <thread>

#include "platform/web/curl_web_client.h"
#include "tests/platform/services/services_fixture.h"
#include "tests/support/loopback_server.h"

namespace furrow::engine::testing {
namespace {

// Short limits, so the timing cases end quickly; the rules are the same as the defaults'.
constexpr WebLimits kLimits{.total_seconds = 1.0, .connect_seconds = 0.5, .max_body_bytes = 1024, .max_redirects = 3};

// Registers the curl client under the short limits and collects whole responses in `answers`, next
// to the journal's result names. A test has to keep the WebRequest that `get` returns, since
// dropping the handle cancels the request.
struct WebFixture : ServicesFixture {
    explicit WebFixture(const std::function<void(DeviceProfile&)>& configure = {})
        : ServicesFixture(configure), web(engine.add_system_as<WebClient, CurlWebClient>(engine, *device, kLimits)) {}

    // Each answer is recorded twice: the full response for detailed checks, and its result name as
    // one journal line, which lets a test count how often the listener was called.
    WebRequest get(const std::string& url) {
        return web.get(url, note<WebResponse>([this](WebResponse r) {
                           answers.push_back(r);
                           return std::string(web_result_name(r.result));
                       }));
    }
    // Frames until the answer arrives. The real network runs on real time, so each frame also
    // lets a little real time pass; the bound only keeps a broken client from hanging the test.
    void until_answered() {
        // The 2000 rounds sleep for at least 4 s of real time in total, well past the 1 s request
        // limit, so a working client has answered by then. The loop ends at once if `answers`
        // already holds something, so it serves only the first answer of a fixture.
        for (int i = 0; i < 2000 && answers.empty(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    CurlWebClient& web;
    std::vector<WebResponse> answers;
};

TEST(WebClient, AHostileServerNeverPassesForASuccess) {
    struct Case {
        std::string path;
        WebResult result;
        long status;
        std::string error;
    };
    // Several rows sit on either side of a limit: 1024 bytes pass and 1025 fail, three redirects
    // pass and a fourth fails. The status is the last one received, so "/drip" times out with 200
    // after its headers arrived, while "/stall" times out with 0.
    const Case cases[] = {
        {"/country", WebResult::success, 200, ""},
        {"/body/1024", WebResult::success, 200, ""},
        {"/body/1025", WebResult::data_processing_error, 200, "the body is longer than 1024 bytes"},
        {"/body/2000000", WebResult::data_processing_error, 200, "the body is longer than 1024 bytes"},
        {"/chunked/2000000", WebResult::data_processing_error, 200, "the body is longer than 1024 bytes"},
        {"/drip", WebResult::connection_error, 200, "Operation timed out"},
        {"/stall", WebResult::connection_error, 0, "Operation timed out"},
        {"/garbage", WebResult::connection_error, 0, ""},
        {"/loop", WebResult::protocol_error, 302, "more than 3 redirects"},
        {"/hops/3", WebResult::success, 200, ""},
        {"/hops/4", WebResult::protocol_error, 302, "more than 3 redirects"},
        {"/to-file", WebResult::connection_error, 302, ""},
        {"/status/404", WebResult::protocol_error, 404, "HTTP status 404"},
        {"/status/500", WebResult::protocol_error, 500, "HTTP status 500"},
    };
    test_support::LoopbackServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WebFixture f;
        WebRequest request = f.get(server.url(c.path));
        EXPECT_TRUE(request.pending());
        f.until_answered();
        ASSERT_EQ(f.answers.size(), 1u);
        const WebResponse& r = f.answers[0];
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.status, c.status);
        // Holds for failures as well, so an error page may not exceed the cap either.
        EXPECT_LE(r.body.size(), kLimits.max_body_bytes);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        // Ties the error text to the outcome: a failed request must carry some message, and a
        // successful one must carry none.
        EXPECT_EQ(r.ok(), r.error.empty());
        EXPECT_FALSE(request.pending());
        EXPECT_EQ(f.web.pending(), 0u);
        if (c.path == "/country") {
            EXPECT_EQ(r.body, "de\n");
        }
        // A body over the cap is thrown away whole. Keeping its first 1024 bytes would hand the
        // caller a cut-off document.
        if (c.result == WebResult::data_processing_error) {
            EXPECT_TRUE(r.body.empty());
        }
        if (c.path == "/status/404") {
            EXPECT_EQ(r.body, "status 404") << "an error page is kept, within the cap";
        }
        // The answer came through the queue, never from inside get().
        EXPECT_EQ(f.listener.journal.size(), 1u);
    }
}

TEST(WebClient, AnOfflineDeviceOrAMissingAddressFailsAtOnce) {
    test_support::LoopbackServer server;
    for (const bool offline : {true, false}) {
        // Each pass breaks one thing only: first a good address on a device without a network,
        // then a working network with no address.
        WebFixture f([&](DeviceProfile& p) { p.network = !offline; });
        WebRequest request = f.get(offline ? server.url("/country") : "");
        EXPECT_TRUE(f.answers.empty()) << "answered in a later frame, not inside get()";
        f.frames(1);
        ASSERT_EQ(f.answers.size(), 1u);
        EXPECT_EQ(f.answers[0].result, WebResult::connection_error);
        EXPECT_EQ(f.answers[0].error, offline ? "the device has no network" : "no address to ask");
    }
    // Both failures were decided inside the client, so the server never saw a connection.
    EXPECT_EQ(server.connections(), 0);

    // Losing the network ends a request in flight.
    WebFixture f;
    WebRequest request = f.get(server.url("/stall"));
    // Two frames let the request get under way, so the loss of the network meets a request already
    // in progress and not one refused at the start.
    f.frames(2);
    f.device->set_network(false);
    f.frames(2);
    ASSERT_EQ(f.answers.size(), 1u);
    EXPECT_EQ(f.answers[0].error, "the device lost its network");
}

TEST(WebClient, ACancelledRequestEndsAtOnceAndIsNeverAnswered) {
    test_support::LoopbackServer server;
    WebFixture f;
    {
        WebRequest request = f.get(server.url("/stall"));
        // Waits up to 20 rounds for the server to see the connection. Without this the handle
        // could be dropped before the request reached the network, and the harder case would go
        // untested.
        for (int i = 0; i < 20 && server.connections() == 0; ++i) {
            f.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(f.web.in_flight_on_network(), 1u);
    }  // dropped
    f.frames(1);
    EXPECT_EQ(f.web.pending(), 0u);
    EXPECT_TRUE(f.log.contains("cancelled"));
    // Another 120 frames give a stray answer the chance to turn up after the cancellation.
    f.seconds(2);
    EXPECT_TRUE(f.answers.empty());
}

TEST(WebClient, ALocalServiceAnswersOrHangsUntilTheTimeLimit) {
    WebFixture f;
    // The counter lives in the lambda, so the first call answers "PK" and later calls return
    // nullopt, which the client treats as a service that never replies.
    f.web.serve_locally("furrow:country", [n = 0](const std::string&) mutable -> std::optional<WebResponse> {
        if (n++ == 0) return WebResponse{WebResult::success, 200, "PK", ""};
        return std::nullopt;
    });
    WebRequest first = f.get("furrow:country");
    f.frames(1);
    ASSERT_EQ(f.answers.size(), 1u);
    EXPECT_EQ(f.answers[0].body, "PK");
    EXPECT_EQ(f.web.in_flight_on_network(), 0u);

    WebRequest second = f.get("furrow:country");
    // The limit is 1.0 s. After 0.9 s (54 frames) the second request is still open, and 0.2 s more
    // takes it to 1.1 s, past the limit. No sleep is needed, because a local service is timed by
    // the engine's frames and not by real time.
    f.seconds(kLimits.total_seconds - 0.1);
    EXPECT_EQ(f.answers.size(), 1u);
    f.seconds(0.2);
    ASSERT_EQ(f.answers.size(), 2u);
    EXPECT_EQ(f.answers[1].result, WebResult::connection_error);
}

// The client looks at its transfers only when one may be due, so each hanging request must keep
// its own time limit however the others end: one asked later, one cancelled meanwhile.
TEST(WebClient, EachHangingLocalRequestFailsAtItsOwnTimeLimit) {
    WebFixture f;
    f.web.serve_locally("furrow:hang", [](const std::string&) -> std::optional<WebResponse> { return std::nullopt; });
    WebRequest first = f.get("furrow:hang");
    f.seconds(0.5);
    WebRequest second = f.get("furrow:hang");
    f.seconds(0.25);
    {
        WebRequest dropped = f.get("furrow:hang");
        f.frames(1);
    }
    f.seconds(0.25 - 0.1);
    EXPECT_TRUE(f.answers.empty());
    f.seconds(0.2);
    EXPECT_EQ(f.answers.size(), 1u) << "the first, a second after it was asked";
    f.seconds(0.5 - 0.2);
    EXPECT_EQ(f.answers.size(), 1u);
    f.seconds(0.2);
    ASSERT_EQ(f.answers.size(), 2u) << "the second, a second after it was asked";
    EXPECT_EQ(f.answers[1].error, "no answer within 1000 ms");
    EXPECT_FALSE(second.pending());
    f.seconds(1);
    EXPECT_EQ(f.answers.size(), 2u) << "the cancelled one is never answered";
    EXPECT_EQ(f.web.pending(), 0u);
}

}  // namespace
}  // namespace furrow::engine::testing
