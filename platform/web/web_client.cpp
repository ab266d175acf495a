/*
 * Names the results and lets a request handle cancel by marking the shared state, which the client
 * acts on when it next looks at its transfers.
 */
#include "platform/web/web_client.h"

namespace furrow::engine {

std::string_view web_result_name(WebResult result) {
    switch (result) {
        case WebResult::success: return "success";
        case WebResult::connection_error: return "connection error";
        case WebResult::protocol_error: return "protocol error";
        case WebResult::data_processing_error: return "data processing error";
    }
    return "connection error";
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // The request held until now is cancelled before it is replaced.
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

bool WebRequest::pending() const { return state_ && !state_->cancelled && !state_->delivered; }

void WebRequest::cancel() {
    if (state_ && !state_->delivered && !state_->cancelled) {
        state_->cancelled = true;
        // Counted once per request, as a cancelled or delivered one never gets here.
        if (state_->cancels) ++*state_->cancels;
    }
    state_.reset();
}

}  // namespace furrow::engine
