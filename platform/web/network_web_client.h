#pragma once
// What every web client does besides moving bytes, written once: the refusals that need no
// network (an offline device, no address), the local services and the time limit of a local
// request that is never answered, the body cap on a local answer, losing the network mid-request,
// cancelling, the log lines, and the one delivery of each answer through the "web" service queue.
//
// A client on a network library (libcurl natively, the page's fetch in the browser) adds the
// transfer itself: it starts one, moves those in flight on once per frame without blocking, and
// finishes each through finish() with its response filled in.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/service_queue.h"
#include "platform/web/web_client.h"

namespace furrow::engine {

class NetworkWebClient : public WebClient {
public:
    NetworkWebClient(Engine& engine, const Device& device, WebLimits limits);
    ~NetworkWebClient() override = default;
    NetworkWebClient(const NetworkWebClient&) = delete;
    NetworkWebClient& operator=(const NetworkWebClient&) = delete;

    WebRequest get(std::string url, BasicCallback<WebResponse> done) final;
    std::size_t pending() const override { return transfers_.size() + queue_.pending(); }
    std::size_t in_flight_on_network() const override { return on_network_; }
    const WebLimits& limits() const override { return limits_; }
    void serve_locally(std::string url, LocalService service) override;
    void advance_network() final;

    // Sockets follow real time: moved on in the background too (engine.h). Only while requests
    // are under way: the hook rests once the last is done and wakes with the next get(). A frame
    // in which nothing but the network can have moved asks only the library.
    void real_time_start() override { advance_network(); }

protected:
    struct Transfer {
        virtual ~Transfer() = default;
        std::shared_ptr<detail::WebTransferState> state = std::make_shared<detail::WebTransferState>();
        BasicCallback<WebResponse> done;
        WebResponse response;
        bool on_network = false;
        bool finished = false;
        // A local request that its service never answers fails at this unscaled time.
        double local_deadline = -1;
    };

    // A transfer of the library's own kind, with room for its bookkeeping.
    virtual std::unique_ptr<Transfer> new_transfer() = 0;
    // Puts T on the network; "" once it is under way, else why it could not start (the request
    // then fails at once as a connection error).
    virtual std::string start_transfer(Transfer& t) = 0;
    // Moves the transfers on the network on without blocking; finish()es each that is done.
    virtual void advance_transfers() = 0;
    // Ends a transfer still on the network: cancelled, or the device lost its network.
    virtual void release_transfer(Transfer& t) = 0;

    // T's response is complete: logged, and delivered through the queue in a later frame.
    void finish(Transfer& t);
    // Releases T from the network and clears the flag.
    void take_off_network(Transfer& t);
    void release_all();

    Engine& engine() { return engine_; }

private:
    void fail_at_once(Transfer& t, std::string error);
    void log_answer(const Transfer& t);
    void set_on_network(Transfer& t, bool on);
    // Cancels, local time limits and a lost network, for each transfer.
    void look_at_transfers();
    void remove_finished();

    Engine& engine_;
    const Device& device_;
    WebLimits limits_;
    ServiceQueue queue_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::size_t finished_ = 0;    // of transfers_, awaiting removal
    std::size_t on_network_ = 0;  // of transfers_
    std::shared_ptr<std::uint64_t> cancels_ = std::make_shared<std::uint64_t>(0);
    std::uint64_t cancels_seen_ = 0;
    // The earliest time limit of a local request that is never answered.
    double next_local_deadline_ = kNoDeadline;
    static constexpr double kNoDeadline = std::numeric_limits<double>::infinity();
    std::vector<std::pair<std::string, LocalService>> local_services_;
};

// "1 byte", "1024 bytes".
std::string bytes_text(std::size_t n);

}  // namespace furrow::engine
