#pragma once
// The web GET in the WebAssembly builds, on the page's fetch (fetch.js): each request has an
// AbortController that ends it at the time limit (10 s in all; the browser has no separate connect
// limit), its body is read from the stream and the request aborted once it passes the cap, and
// only http and https addresses are asked. The browser follows redirects by itself, to its own
// limit. No thread and no callback into the game from the page: a frame asks the page how each
// transfer stands and takes the finished ones, whose answers then go through the service queue
// as natively.
//
// A service without CORS headers is refused by the browser: a connection error here, as the page
// says nothing more. In node, where `furrow run` and `furrow autoplay` step frames in a loop that
// never yields to its event loop, no fetch could ever finish: a request there fails at once as
// unavailable.

#include <memory>
#include <string>
#include <vector>

#include "platform/web/network_web_client.h"

namespace furrow::engine {

class FetchWebClient final : public NetworkWebClient {
public:
    FetchWebClient(Engine& engine, const Device& device, WebLimits limits = {});
    ~FetchWebClient() override;

private:
    struct FetchTransfer;

    std::unique_ptr<Transfer> new_transfer() override;
    std::string start_transfer(Transfer& t) override;
    void advance_transfers() override;
    void release_transfer(Transfer& t) override;

    std::vector<FetchTransfer*> active_;
    std::vector<FetchTransfer*> walk_;
};

}  // namespace furrow::engine
