/*
 * Fetches web requests over HTTP with libcurl's multi interface, driven by socket and timer
 * events. start_transfer() sets up an easy handle and adds it to the shared multi handle; curl
 * then reports through on_socket() and on_timer() what to wait for, and both pass it to watch_.
 * When the watch is ready, advance_transfers() lets curl work, and collect() picks up the
 * transfers that are done for finish_transfer() to turn into a result. An easy handle must leave
 * the multi handle before it is cleaned up.
 */
#include "platform/web/curl_web_client.h"

#include <cmath>
#include <utility>

namespace furrow::engine {

namespace {

// libcurl's global state, set up once for the process (thread-safe in the libcurl we build on).
bool curl_ready() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

long milliseconds(double seconds) { return static_cast<long>(std::lround(seconds * 1000)); }

}  // namespace

// One request's curl state. curl holds raw pointers to it and to its error buffer, so it must stay
// at one address while `easy` is set.
struct CurlWebClient::CurlTransfer final : Transfer {
    CURL* easy = nullptr;
    std::size_t cap = 0;
    bool over_cap = false;
    char error[CURL_ERROR_SIZE] = {};

    static std::size_t write_body(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<CurlTransfer*>(self);
        const std::size_t n = size * count;
        // With a cap of 1000 and 900 held, a chunk of 200 is refused whole; a body of exactly 1000
        // passes.
        if (t.response.body.size() + n > t.cap) {
            // Returning less than given aborts the transfer: nothing past the cap is kept.
            t.over_cap = true;
            return 0;
        }
        t.response.body.append(data, n);
        return n;
    }
};

CurlWebClient::CurlWebClient(Engine& engine, const Device& device, WebLimits limits)
    : NetworkWebClient(engine, device, limits) {
    if (curl_ready()) multi_ = curl_multi_init();
    if (!multi_) {
        this->engine().log().error("web: the HTTP client could not start; every request will fail");
        return;
    }
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlWebClient::on_socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlWebClient::on_timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

CurlWebClient::~CurlWebClient() {
    // Releasing a transfer takes its easy handle off multi_, so the multi handle is cleaned up
    // second.
    release_all();
    if (multi_) curl_multi_cleanup(multi_);
}

std::unique_ptr<NetworkWebClient::Transfer> CurlWebClient::new_transfer() { return std::make_unique<CurlTransfer>(); }

std::string CurlWebClient::start_transfer(Transfer& transfer) {
    auto& t = static_cast<CurlTransfer&>(transfer);
    t.cap = limits().max_body_bytes;
    if (!multi_ || !(t.easy = curl_easy_init())) return "the HTTP client is not available";
    // The watch must exist before curl_multi_add_handle(), which sets a timer to get the transfer
    // going; on_timer() drops that when there is no watch.
    if (!watch_) watch_ = std::make_unique<SocketWatch>();
    const WebLimits& limit = limits();
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.state->url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlTransfer::write_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limit.max_redirects);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(limit.total_seconds));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limit.connect_seconds));
    // Refuses a body whose declared length is over the cap; write_body() covers those that declare
    // none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit.max_body_bytes));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "furrow/0.1");
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t.easy = nullptr;
        return "the HTTP client refused the request";
    }
    return {};
}

void CurlWebClient::advance_transfers() {
    if (!watch_ || !watch_->ready()) return;
    bool timer_due = false;
    watch_->take(ready_, timer_due);
    if (timer_due) drive(CURL_SOCKET_TIMEOUT, 0);
    for (const pollfd& p : ready_) {
        int events = 0;
        // A hang-up counts as readable, so curl reads what is left and finds the end of the
        // stream.
        if (p.revents & (POLLIN | POLLHUP)) events |= CURL_CSELECT_IN;
        if (p.revents & POLLOUT) events |= CURL_CSELECT_OUT;
        if (p.revents & (POLLERR | POLLNVAL)) events |= CURL_CSELECT_ERR;
        drive(p.fd, events);
    }
    collect();
    // Comes last, because the drive() calls and the finished transfers may have changed the
    // watched sockets and the timer.
    watch_->resume();
}

int CurlWebClient::on_socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
    // CURL_POLL_REMOVE matches neither test, so it arrives here as 0 events.
    if (auto& watch = static_cast<CurlWebClient*>(self)->watch_) watch->set(socket, events);
    return 0;
}

int CurlWebClient::on_timer(CURLM*, long timeout_ms, void* self) {
    std::optional<SocketWatch::TimePoint> due;
    // curl gives a delay from now, the watch takes a point in time; -1 means no timer and leaves
    // `due` empty, while 0 is due at once.
    if (timeout_ms >= 0) due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    if (auto& watch = static_cast<CurlWebClient*>(self)->watch_) watch->set_timer(due);
    return 0;
}

void CurlWebClient::drive(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(multi_, socket, events, &running);
}

void CurlWebClient::collect() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CurlTransfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        // The result is passed by value and `message` is not read again: it does not outlive the
        // removal of its handle.
        if (t) finish_transfer(*t, message->data.result);
    }
}

void CurlWebClient::finish_transfer(CurlTransfer& t, CURLcode code) {
    WebResponse& r = t.response;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    const std::string detail = t.error[0] ? t.error : curl_easy_strerror(code);
    // Tested first because a transfer aborted by write_body() comes back as a write error, which
    // the general branch below would report as a connection error.
    if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
        r.result = WebResult::data_processing_error;
        r.body.clear();
        r.error = "the body is longer than " + bytes_text(t.cap);
    } else if (code == CURLE_TOO_MANY_REDIRECTS) {
        r.result = WebResult::protocol_error;
        r.error = "more than " + std::to_string(limits().max_redirects) + " redirects";
    } else if (code != CURLE_OK) {
        r.result = WebResult::connection_error;
        r.body.clear();
        r.error = detail;
    } else if (r.status < 200 || r.status >= 300) {
        // The body is kept here, so the server's error page can still be read.
        r.result = WebResult::protocol_error;
        r.error = "HTTP status " + std::to_string(r.status);
    } else {
        r.result = WebResult::success;
        r.error.clear();
    }
    take_off_network(t);
    finish(t);
}

WebClient& install_web_client(Engine& engine, const Device& device) {
    return engine.add_system_as<WebClient, CurlWebClient>(engine, device);
}

void CurlWebClient::release_transfer(Transfer& transfer) {
    auto& t = static_cast<CurlTransfer&>(transfer);
    // Null when the transfer got no handle or was already released, so a second call does nothing.
    if (!t.easy) return;
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

}  // namespace furrow::engine
