/*
 * Runs web GETs without blocking the frame and delivers each answer through a queue. A request
 * becomes a Transfer that is answered by a local service, failed at once, or handed to libcurl's
 * multi handle. libcurl reports the sockets and the timer it wants through on_socket and on_timer,
 * which pass them to the SocketWatch; advance_network then drives libcurl for whatever became
 * ready and collects the completed transfers. Except for cancelled ones, requests end in finish,
 * which settles the response and posts the callback. Finished entries stay in transfers_ until the
 * sweep at the end of advance_network.
 */
#include "platform/web/curl_web_client.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace furrow::engine {

namespace {

// libcurl's global state, set up once for the process (thread-safe in the libcurl we build on).
bool curl_ready() {
    // The result is kept for the life of the process, so a failed setup is not tried again.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

long milliseconds(double seconds) { return static_cast<long>(std::lround(seconds * 1000)); }

std::string bytes_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

// Held by unique_ptr so its address stays fixed while transfers_ grows: libcurl keeps pointers to
// the Transfer and to its error buffer until release.
struct CurlWebClient::Transfer {
    // Shared with the caller's WebRequest and the posted answer, so it outlives the Transfer.
    std::shared_ptr<detail::WebTransferState> state = std::make_shared<detail::WebTransferState>();
    BasicCallback<WebResponse> done;
    CURL* easy = nullptr;
    std::size_t cap = 0;
    bool over_cap = false;
    char error[CURL_ERROR_SIZE] = {};
    WebResponse response;
    bool finished = false;
    // A local request that its service never answers fails at this unscaled time.
    double local_deadline = -1;

    // Called by libcurl for each piece of the body. With a cap of 100 and 90 bytes held, a piece
    // of 20 would make 110 and is refused whole. over_cap records the reason, because libcurl
    // itself reports only a write error.
    static std::size_t write_body(char* data, std::size_t size, std::size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        const std::size_t n = size * count;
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
    : engine_(engine), device_(device), limits_(limits), queue_(engine, "web") {
    if (curl_ready()) multi_ = curl_multi_init();
    // The client stays usable without a multi handle: local services still answer, and get fails
    // the requests that need the network.
    if (!multi_) {
        engine_.log().error("web: the HTTP client could not start; every request will fail");
        return;
    }
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlWebClient::on_socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlWebClient::on_timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
}

// Easy handles have to leave the multi handle before it is cleaned up. watch_ is a member and so
// still exists here if libcurl calls on_socket or on_timer meanwhile. Unfinished requests end
// without their callback being posted.
CurlWebClient::~CurlWebClient() {
    for (auto& t : transfers_)
        release(*t);
    if (multi_) curl_multi_cleanup(multi_);
}

void CurlWebClient::serve_locally(std::string url, LocalService service) {
    // Registering an address again replaces its service, so each address has at most one entry.
    for (auto& [served, existing] : local_services_)
        if (served == url) {
            existing = std::move(service);
            return;
        }
    local_services_.emplace_back(std::move(url), std::move(service));
}

std::size_t CurlWebClient::in_flight_on_network() const {
    return static_cast<std::size_t>(
        std::count_if(transfers_.begin(), transfers_.end(), [](const auto& t) { return t->easy != nullptr; }));
}

// The outcome reaches the caller through queue_ even when it is known here, so done is not called
// directly from this method.
WebRequest CurlWebClient::get(std::string url, BasicCallback<WebResponse> done) {
    engine_.log().info("web: GET " + url);
    auto owned = std::make_unique<Transfer>();
    Transfer& t = *owned;
    t.state->url = std::move(url);
    t.done = std::move(done);
    t.cap = limits_.max_body_bytes;
    // Listed before any check can fail, because finish counts the transfer in finished_ and the
    // sweep looks for it in transfers_.
    transfers_.push_back(std::move(owned));
    WebRequest handle(t.state);

    const std::string& address = t.state->url;
    // Tested before the local services, so their addresses fail too while the device is offline.
    if (!device_.online()) {
        fail_at_once(t, "the device has no network");
        return handle;
    }
    if (address.empty()) {
        fail_at_once(t, "no address to ask");
        return handle;
    }
    for (const auto& [served, service] : local_services_) {
        if (served != address) continue;
        if (std::optional<WebResponse> answer = service(address)) {
            t.response = std::move(*answer);
            if (t.response.body.size() > t.cap) {
                t.response = {WebResult::data_processing_error,
                              t.response.status,
                              {},
                              "the body is longer than " + bytes_text(t.cap)};
            }
            finish(t, CURLE_OK);
        } else {
            // No answer from the service leaves the transfer waiting; advance_network fails it
            // once this time is reached.
            t.local_deadline = engine_.unscaled_time() + limits_.total_seconds;
        }
        return handle;
    }
    if (!multi_ || !(t.easy = curl_easy_init())) {
        fail_at_once(t, "the HTTP client is not available");
        return handle;
    }
    // Must exist before curl_multi_add_handle, which asks for a first timer through on_timer;
    // without a watch that request would be dropped and the transfer would not start.
    if (!watch_) watch_ = std::make_unique<SocketWatch>();
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    // Lets collect find the Transfer again from the easy handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
    // Keeps libcurl from using signals for its timeouts, which do not mix well with a process that
    // has several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two protocols, so a server cannot send the client on to
    // another scheme.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits_.max_redirects);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, milliseconds(limits_.total_seconds));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(limits_.connect_seconds));
    // Turns down a body whose announced length is past the cap; write_body counts the bytes that
    // really arrive, for servers that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.max_body_bytes));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "furrow/0.1");
    // On refusal the handle never joined multi_, so it is cleaned up directly. Clearing easy makes
    // finish keep the error set by fail_at_once.
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
        curl_easy_cleanup(e);
        t.easy = nullptr;
        fail_at_once(t, "the HTTP client refused the request");
    }
    return handle;
}

// With easy null, finish takes the response as it stands and ignores the code passed here.
void CurlWebClient::fail_at_once(Transfer& t, std::string error) {
    t.response = {WebResult::connection_error, 0, {}, std::move(error)};
    finish(t, CURLE_OK);
}

// First settles cancelled, overdue and offline transfers, then lets libcurl work, and only then
// erases, so no loop over transfers_ loses its place.
void CurlWebClient::advance_network() {
    if (transfers_.empty()) return;
    const double now = engine_.unscaled_time();
    bool on_network = false;
    for (auto& t : transfers_) {
        if (t->finished) continue;
        if (t->state->cancelled) {
            engine_.log().info("web: GET " + t->state->url + " cancelled");
            release(*t);
            t->finished = true;
            // Counted by hand because a cancelled transfer skips finish, and with it the callback.
            ++finished_;
        } else if (t->local_deadline >= 0 && now + kTimeSlack >= t->local_deadline) {
            t->response = {WebResult::connection_error,
                           0,
                           {},
                           "no answer within " + std::to_string(milliseconds(limits_.total_seconds)) + " ms"};
            finish(*t, CURLE_OK);
        } else if (t->easy && !device_.online()) {
            // Released before finish, which would otherwise replace this error with one read from
            // the easy handle.
            release(*t);
            t->response = {WebResult::connection_error, 0, {}, "the device lost its network"};
            finish(*t, CURLE_OK);
        } else if (t->easy) {
            on_network = true;
        }
    }
    if (on_network && watch_ && watch_->ready()) {
        bool timer_due = false;
        watch_->take(ready_, timer_due);
        // Tells libcurl that its timer ran out, which is how it starts new transfers and notices
        // timeouts.
        if (timer_due) drive(CURL_SOCKET_TIMEOUT, 0);
        for (const pollfd& p : ready_) {
            int events = 0;
            // A hang-up counts as readable, so that libcurl reads the remaining data and then the
            // end of the stream.
            if (p.revents & (POLLIN | POLLHUP)) events |= CURL_CSELECT_IN;
            if (p.revents & POLLOUT) events |= CURL_CSELECT_OUT;
            if (p.revents & (POLLERR | POLLNVAL)) events |= CURL_CSELECT_ERR;
            drive(p.fd, events);
        }
        collect();
        // Comes after the driving: resumed earlier, the watch would report the same unread sockets
        // again.
        watch_->resume();
    }
    if (finished_ > 0) {
        std::erase_if(transfers_, [](const auto& t) { return t->finished; });
        finished_ = 0;
    }
}

// When libcurl is done with a socket, neither test matches and events stays 0, which makes the
// watch forget it.
int CurlWebClient::on_socket(CURL*, curl_socket_t socket, int what, void* self, void*) {
    short events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
    if (auto& watch = static_cast<CurlWebClient*>(self)->watch_) watch->set(socket, events);
    return 0;
}

// A negative timeout cancels the timer, and 0 makes it due at once. The delay is turned into a
// point in time because the watch may look at it later.
int CurlWebClient::on_timer(CURLM*, long timeout_ms, void* self) {
    std::optional<SocketWatch::TimePoint> due;
    if (timeout_ms >= 0) due = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    if (auto& watch = static_cast<CurlWebClient*>(self)->watch_) watch->set_timer(due);
    return 0;
}

void CurlWebClient::drive(curl_socket_t socket, int events) {
    int running = 0;
    curl_multi_socket_action(multi_, socket, events, &running);
}

// Each result is copied into the call before finish releases the easy handle, since removing that
// handle invalidates the message.
void CurlWebClient::collect() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (t) finish(*t, message->data.result);
    }
}

// Settles the response of a network transfer from its code and status; for one without an easy
// handle the response is already complete.
void CurlWebClient::finish(Transfer& t, CURLcode code) {
    if (t.easy) {
        WebResponse& r = t.response;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
        const std::string detail = t.error[0] ? t.error : curl_easy_strerror(code);
        // Tested first, since a transfer aborted by write_body also carries an error code and
        // would pass for a connection error.
        if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
            r.result = WebResult::data_processing_error;
            r.body.clear();
            r.error = "the body is longer than " + bytes_text(t.cap);
        } else if (code == CURLE_TOO_MANY_REDIRECTS) {
            r.result = WebResult::protocol_error;
            r.error = "more than " + std::to_string(limits_.max_redirects) + " redirects";
        } else if (code != CURLE_OK) {
            r.result = WebResult::connection_error;
            r.body.clear();
            r.error = detail;
        } else if (r.status < 200 || r.status >= 300) {
            // The body is kept here, so a 404 page still reaches the caller along with the error.
            r.result = WebResult::protocol_error;
            r.error = "HTTP status " + std::to_string(r.status);
        } else {
            r.result = WebResult::success;
            r.error.clear();
        }
        release(t);
    }
    t.finished = true;
    ++finished_;
    log_answer(t);
    // The captures are initialised in order: response is copied before answer moves it out of the
    // Transfer. Nothing captured refers to the Transfer, which may be erased before this runs.
    queue_.post(Callback::unowned(
        "web answer", [this, state = t.state, response = t.response, answer = t.done.with(std::move(t.response))] {
            // The caller may cancel between the end of the transfer and this delivery.
            if (state->cancelled) return;
            state->delivered = true;
            answered(state->url, response);
            answer();
        }));
}

// Does nothing on a second call, so the destructor can run it over finished transfers too.
void CurlWebClient::release(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

void CurlWebClient::log_answer(const Transfer& t) {
    const WebResponse& r = t.response;
    if (r.ok())
        engine_.log().info("web: GET " + t.state->url + " answered " + std::to_string(r.status) + " (" +
                           bytes_text(r.body.size()) + ")");
    else
        engine_.log().warning("web: GET " + t.state->url + " failed: " + std::string(web_result_name(r.result)) + ": " +
                              r.error);
}

}  // namespace furrow::engine
