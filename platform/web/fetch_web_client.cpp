#include "platform/web/fetch_web_client.h"

#include <algorithm>
#include <cmath>

// The page's side, in fetch.js.
extern "C" {
// 1 once started; 0 where no fetch can finish (node).
int furrow_fetch_start(int id, const char* url, double total_ms, int cap);
// -1 while in flight; else the HTTP status, 0 when no response came.
int furrow_fetch_poll(int id);
// The failure's words (empty when the exchange completed), at most SIZE bytes with the NUL.
void furrow_fetch_error(int id, char* text, int size);
// Copies the body, at most SIZE bytes; -1 when it was longer than the cap.
int furrow_fetch_body(int id, char* body, int size);
// Ends the request (aborting it if still in flight) and forgets it.
void furrow_fetch_end(int id);
}

namespace furrow::engine {

namespace {

bool http_address(const std::string& url) {
    const auto starts = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            const char c = url[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

int next_id() {
    static int id = 0;
    return ++id;
}

}  // namespace

struct FetchWebClient::FetchTransfer final : Transfer {
    int id = 0;
};

FetchWebClient::FetchWebClient(Engine& engine, const Device& device, WebLimits limits)
    : NetworkWebClient(engine, device, limits) {}

FetchWebClient::~FetchWebClient() { release_all(); }

std::unique_ptr<NetworkWebClient::Transfer> FetchWebClient::new_transfer() { return std::make_unique<FetchTransfer>(); }

std::string FetchWebClient::start_transfer(Transfer& transfer) {
    auto& t = static_cast<FetchTransfer&>(transfer);
    if (!http_address(t.state->url)) return "only http and https addresses are asked";
    t.id = next_id();
    if (!furrow_fetch_start(t.id, t.state->url.c_str(), limits().total_seconds * 1000,
                            static_cast<int>(limits().max_body_bytes)))
        return "unavailable: this build steps its frames without yielding to the network";
    active_.push_back(&t);
    return {};
}

void FetchWebClient::advance_transfers() {
    // finish() may be reached for several in one pass; the list is walked by a copy, whose room
    // is kept so that a frame waiting on a fetch allocates nothing.
    walk_.assign(active_.begin(), active_.end());
    for (FetchTransfer* t : walk_) {
        const int status = furrow_fetch_poll(t->id);
        if (status < 0) continue;
        WebResponse& r = t->response;
        r.status = status;
        char error[256] = {};
        furrow_fetch_error(t->id, error, sizeof error);
        const std::size_t cap = limits().max_body_bytes;
        std::string body(cap, '\0');
        const int got = furrow_fetch_body(t->id, body.data(), static_cast<int>(cap));
        if (error[0]) {
            r.result = WebResult::connection_error;
            r.error = error;
        } else if (got < 0) {
            r.result = WebResult::data_processing_error;
            r.error = "the body is longer than " + bytes_text(cap);
        } else {
            body.resize(static_cast<std::size_t>(got));
            r.body = std::move(body);
            const bool ok = status >= 200 && status < 300;
            r.result = ok ? WebResult::success : WebResult::protocol_error;
            if (!ok) r.error = "HTTP status " + std::to_string(status);
        }
        take_off_network(*t);
        finish(*t);
    }
}

void FetchWebClient::release_transfer(Transfer& transfer) {
    auto& t = static_cast<FetchTransfer&>(transfer);
    furrow_fetch_end(t.id);
    std::erase(active_, &t);
}

WebClient& install_web_client(Engine& engine, const Device& device) {
    return engine.add_system_as<WebClient, FetchWebClient>(engine, device);
}

}  // namespace furrow::engine
