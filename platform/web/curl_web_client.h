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
// service answers them by itself, on the game's own (unscaled) time, within the same time limit
// (network_web_client.h).

#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/web/network_web_client.h"
#include "platform/web/socket_watch.h"

namespace furrow::engine {

class CurlWebClient final : public NetworkWebClient {
public:
    CurlWebClient(Engine& engine, const Device& device, WebLimits limits = {});
    ~CurlWebClient() override;

private:
    struct CurlTransfer;

    std::unique_ptr<Transfer> new_transfer() override;
    std::string start_transfer(Transfer& t) override;
    void advance_transfers() override;
    void release_transfer(Transfer& t) override;

    static int on_socket(CURL* easy, curl_socket_t socket, int what, void* self, void* socket_data);
    static int on_timer(CURLM* multi, long timeout_ms, void* self);
    void drive(curl_socket_t socket, int events);
    void collect();
    void finish_transfer(CurlTransfer& transfer, CURLcode code);

    CURLM* multi_ = nullptr;
    // Started with the first transfer on the network.
    std::unique_ptr<SocketWatch> watch_;
    std::vector<pollfd> ready_;
};

}  // namespace furrow::engine
