#pragma once
// The web GET on libcurl's multi interface, driven by its sockets and polled once per step
// (real_time_start, so also while the application is in the background): libcurl runs, without
// blocking, only for the sockets that are ready or when a timer it asked for is due. Which of them
// are is learnt from a SocketWatch (socket_watch.h), so a transfer that waits on a silent server
// costs a frame one atomic read and no system call.
// libcurl itself is only ever called from the main thread. Name resolution runs on libcurl's own
// resolver thread, so a slow DNS answer does not hold the frame either.
//
// Requests to an address a local service claims (serve_locally) never reach the network: the
// service answers them by itself, on the game's own (unscaled) time, within the same time limit.

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/service_queue.h"
#include "platform/web/socket_watch.h"
#include "platform/web/web_client.h"

namespace furrow::engine {

class CurlWebClient final : public WebClient {
public:
    CurlWebClient(Engine& engine, const Device& device, WebLimits limits = {});
    ~CurlWebClient() override;
    CurlWebClient(const CurlWebClient&) = delete;
    CurlWebClient& operator=(const CurlWebClient&) = delete;

    WebRequest get(std::string url, BasicCallback<WebResponse> done) override;
    std::size_t pending() const override { return transfers_.size() + queue_.pending(); }
    std::size_t in_flight_on_network() const override;
    const WebLimits& limits() const override { return limits_; }
    void serve_locally(std::string url, LocalService service) override;
    void advance_network() override;

    void real_time_start() override { advance_network(); }

private:
    struct Transfer;

    static int on_socket(CURL* easy, curl_socket_t socket, int what, void* self, void* socket_data);
    static int on_timer(CURLM* multi, long timeout_ms, void* self);
    void drive(curl_socket_t socket, int events);
    void collect();
    void finish(Transfer& transfer, CURLcode code);
    void release(Transfer& transfer);
    void fail_at_once(Transfer& transfer, std::string error);
    void log_answer(const Transfer& transfer);

    Engine& engine_;
    const Device& device_;
    WebLimits limits_;
    CURLM* multi_ = nullptr;
    ServiceQueue queue_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::size_t finished_ = 0;  // of transfers_, awaiting removal
    std::vector<std::pair<std::string, LocalService>> local_services_;
    // Started with the first transfer on the network.
    std::unique_ptr<SocketWatch> watch_;
    std::vector<pollfd> ready_;
};

}  // namespace furrow::engine
