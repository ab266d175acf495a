#pragma once
// Web GET: an asynchronous HTTP request answered on the main thread.
//
//     request_ = engine.system<WebClient>().get(url, BasicCallback<WebResponse>::to<&C::on_answer>(*this));
//     ...
//     void C::on_answer(WebResponse response) { if (response.ok()) use(response.body); }
//
// Guarantees, whatever the server does:
// - get() never blocks and no frame waits on a request: the transfer is moved on once per frame,
//   without waiting on the network.
// - Every request ends within its time limit (WebLimits: 10 s in all, 5 s to connect) and its
//   answer is delivered exactly once, through the "web" service queue (service_queue.h), in the
//   services phase of a later frame. An offline device fails at once (answered the next frame),
//   and a request in flight when the device loses its network fails then.
// - At most WebLimits::max_body_bytes of a body are ever kept: a longer one fails as a
//   data-processing error with an empty body. At most 3 redirects are followed, to http and
//   https only; https certificates and host names are verified.
// - Only a 2xx status with a complete body counts as success; any other status is a protocol
//   error that keeps its (capped) body, and a broken, refused or timed-out exchange is a
//   connection error. A failure is never reported as success.
// - Dropping or cancelling the WebRequest handle aborts the transfer at once and its answer is
//   never delivered; an answer for a component that is gone by then is dropped (callback.h).
//
// Log lines: "web: GET URL" per request; "web: GET URL answered 200 (2 bytes)" or
// "web: GET URL failed: connection error: WHAT" per answer; "web: GET URL cancelled".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/callback.h"
#include "platform/engine/engine.h"

namespace furrow::engine {

class Device;

enum class WebResult { success, connection_error, protocol_error, data_processing_error };

// "success", "connection error", "protocol error", "data processing error".
std::string_view web_result_name(WebResult result);

struct WebResponse {
    WebResult result = WebResult::connection_error;
    long status = 0;    // the final HTTP status; 0 when no response was received
    std::string body;   // as received, at most the body cap; empty after a data-processing error
    std::string error;  // what failed, for the log; empty on success

    bool ok() const { return result == WebResult::success; }
};

struct WebLimits {
    double total_seconds = 10;
    double connect_seconds = 5;
    std::size_t max_body_bytes = 1024;
    long max_redirects = 3;
};

namespace detail {
struct WebTransferState;
}

// A request in flight. Move-only; destroying it cancels the request.
class WebRequest {
public:
    WebRequest() = default;
    explicit WebRequest(std::shared_ptr<detail::WebTransferState> state) : state_(std::move(state)) {}
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest() { cancel(); }

    // Waiting for its answer: neither delivered nor cancelled yet.
    bool pending() const;
    // Aborts the transfer; its answer is not delivered. Does nothing once it was delivered.
    void cancel();

private:
    std::shared_ptr<detail::WebTransferState> state_;
};

class WebClient : public EngineSystem {
public:
    // Starts a GET of `url`; `done` receives the answer in a later frame.
    virtual WebRequest get(std::string url, BasicCallback<WebResponse> done) = 0;

    // --- for front ends and tests ---
    // A stand-in for an outside service: a request for exactly `url` is handed to `service` when it
    // is made, and never reaches the network. An answer it returns is delivered the next frame;
    // nullopt means the service never answers, and the request fails at its time limit, counted
    // in the game's unscaled time. An offline device still fails at once.
    using LocalService = std::function<std::optional<WebResponse>(const std::string& url)>;
    virtual void serve_locally(std::string url, LocalService service) = 0;
    // Moves the transfers on without a frame, as each frame does: for a headless runner that
    // holds its virtual clock while a real exchange is in flight. Never blocks.
    virtual void advance_network() = 0;
    // Requests whose answer has not been delivered yet.
    virtual std::size_t pending() const = 0;
    // Of those, the ones waiting on a real network exchange, whose time runs outside the game:
    // the headless runner holds its virtual clock while any is in flight.
    virtual std::size_t in_flight_on_network() const = 0;
    virtual const WebLimits& limits() const = 0;
    // Sees every answer as it is delivered, with the address asked: for a front end that records
    // a session. One watcher; an empty function removes it.
    using AnswerWatch = std::function<void(const std::string& url, const WebResponse& answer)>;
    void watch_answers(AnswerWatch watch) { watch_ = std::move(watch); }

protected:
    void answered(const std::string& url, const WebResponse& answer) const {
        if (watch_) watch_(url, answer);
    }

private:
    AnswerWatch watch_;
};

// The platform's web client, as the WebClient system of `engine`: libcurl natively, the page's
// fetch in the WebAssembly builds (the build chooses which).
WebClient& install_web_client(Engine& engine, const Device& device);

namespace detail {

// What a request handle and its client share; the client fills it, the handle may cancel it.
struct WebTransferState {
    std::string url;
    bool cancelled = false;
    bool delivered = false;
    // The client's count of cancels, so that it looks at its transfers only after one; shared,
    // as a handle may outlive its client.
    std::shared_ptr<std::uint64_t> cancels;
};

}  // namespace detail

}  // namespace furrow::engine
