/*
 * Carries each GET from request to queued answer, leaving the moving of bytes to a derived client.
 * A request either finishes inside get() (refused, or answered by a local service) or waits in
 * transfers_ until a later advance_network() ends it. Answers pass through finish(), which posts
 * them and only marks the transfer; remove_finished() erases it afterwards, so loops over the list
 * stay valid.
 */
#include "platform/web/network_web_client.h"

#include <algorithm>
#include <cmath>

namespace furrow::engine {

std::string bytes_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

NetworkWebClient::NetworkWebClient(Engine& engine, const Device& device, WebLimits limits)
    : engine_(engine), device_(device), limits_(limits), queue_(engine, "web") {}

void NetworkWebClient::serve_locally(std::string url, LocalService service) {
    for (auto& [served, existing] : local_services_)
        if (served == url) {
            // A second registration for the same address replaces the first, so an address has at
            // most one service.
            existing = std::move(service);
            return;
        }
    local_services_.emplace_back(std::move(url), std::move(service));
}

WebRequest NetworkWebClient::get(std::string url, BasicCallback<WebResponse> done) {
    engine_.log().info("web: GET " + url);
    transfers_.push_back(new_transfer());
    wake(SystemHook::real_time_start);
    Transfer& t = *transfers_.back();
    t.state->url = std::move(url);
    t.state->cancels = cancels_;
    t.done = std::move(done);
    // Made before the checks below, so the caller can still cancel an answer that is already
    // queued.
    WebRequest handle(t.state);

    const std::string& address = t.state->url;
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
            // The cap holds for local answers too: with a cap of 1024, a body of 1025 bytes is
            // dropped and only its status kept.
            if (t.response.body.size() > limits_.max_body_bytes) {
                t.response = {WebResult::data_processing_error,
                              t.response.status,
                              {},
                              "the body is longer than " + bytes_text(limits_.max_body_bytes)};
            }
            finish(t);
        } else {
            // Asked at 3.0 s with a 10 s limit, the request fails at 13.0 s.
            t.local_deadline = engine_.unscaled_time() + limits_.total_seconds;
            next_local_deadline_ = std::min(next_local_deadline_, t.local_deadline);
        }
        return handle;
    }
    if (std::string error = start_transfer(t); !error.empty()) {
        fail_at_once(t, std::move(error));
        return handle;
    }
    // Set only after a successful start, so release_transfer() is not called for a transfer that
    // never started.
    set_on_network(t, true);
    return handle;
}

void NetworkWebClient::set_on_network(Transfer& t, bool on) {
    // finish() clears a flag that take_off_network() may have cleared already; without this check
    // the unsigned count would wrap below zero.
    if (t.on_network == on) return;
    t.on_network = on;
    if (on)
        ++on_network_;
    else
        --on_network_;
}

void NetworkWebClient::fail_at_once(Transfer& t, std::string error) {
    t.response = {WebResult::connection_error, 0, {}, std::move(error)};
    finish(t);
}

void NetworkWebClient::take_off_network(Transfer& t) {
    if (!t.on_network) return;
    release_transfer(t);
    set_on_network(t, false);
}

// Called from the derived destructor, since release_transfer() is virtual and the derived part is
// gone by the time this base is destroyed.
void NetworkWebClient::release_all() {
    for (auto& t : transfers_)
        take_off_network(*t);
}

void NetworkWebClient::advance_network() {
    // Runs before advance_transfers(), so cancelled transfers have left the network before the
    // library is asked about them.
    if (*cancels_ != cancels_seen_ || engine_.unscaled_time() + kTimeSlack >= next_local_deadline_ ||
        (on_network_ > 0 && !device_.online()))
        look_at_transfers();
    if (on_network_ > 0) advance_transfers();
    if (finished_ > 0 || transfers_.empty()) remove_finished();
}

void NetworkWebClient::remove_finished() {
    if (finished_ > 0) std::erase_if(transfers_, [](const auto& t) { return t->finished; });
    finished_ = 0;
    if (transfers_.empty()) rest(SystemHook::real_time_start);
}

void NetworkWebClient::look_at_transfers() {
    cancels_seen_ = *cancels_;
    // Rebuilt from infinity by this pass, so only local requests still waiting count towards it.
    next_local_deadline_ = kNoDeadline;
    const double now = engine_.unscaled_time();
    for (auto& t : transfers_) {
        if (t->finished) continue;
        // Tested first, so a request cancelled by its deadline posts no answer.
        if (t->state->cancelled) {
            engine_.log().info("web: GET " + t->state->url + " cancelled");
            take_off_network(*t);
            t->finished = true;
            ++finished_;
        } else if (t->local_deadline >= 0 && now + kTimeSlack >= t->local_deadline) {
            t->response = {WebResult::connection_error,
                           0,
                           {},
                           "no answer within " + std::to_string(std::lround(limits_.total_seconds * 1000)) + " ms"};
            finish(*t);
        } else if (t->on_network && !device_.online()) {
            take_off_network(*t);
            t->response = {WebResult::connection_error, 0, {}, "the device lost its network"};
            finish(*t);
        } else if (t->local_deadline >= 0) {
            next_local_deadline_ = std::min(next_local_deadline_, t->local_deadline);
        }
    }
}

void NetworkWebClient::finish(Transfer& t) {
    // Clears the flag and count without calling release_transfer(); a transfer the library still
    // holds must be taken off first.
    set_on_network(t, false);
    t.finished = true;
    ++finished_;
    log_answer(t);
    // Captures initialise in order: the copy for the watcher is made before the response is moved
    // into the callback. The shared state lets the delivery outlive the transfer.
    queue_.post(Callback::unowned(
        "web answer", [this, state = t.state, response = t.response, answer = t.done.with(std::move(t.response))] {
            if (state->cancelled) return;
            // Set before the callback runs, so dropping the handle inside it cancels nothing.
            state->delivered = true;
            answered(state->url, response);
            answer();
        }));
}

void NetworkWebClient::log_answer(const Transfer& t) {
    const WebResponse& r = t.response;
    if (r.ok())
        engine_.log().info("web: GET " + t.state->url + " answered " + std::to_string(r.status) + " (" +
                           bytes_text(r.body.size()) + ")");
    else
        engine_.log().warning("web: GET " + t.state->url + " failed: " + std::string(web_result_name(r.result)) + ": " +
                              r.error);
}

}  // namespace furrow::engine
