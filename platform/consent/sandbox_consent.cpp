/*
 * Keeps the player's answer and the region it was given for, and derives the consent status from
 * the two. Requests check that state first, then either post a reply or put up a form; answering
 * the form or resetting ends it. Callbacks go out through the queue rather than being called
 * directly. Answer and region are kept on disk and read back on construction.
 */
#include "platform/consent/sandbox_consent.h"

#include <nlohmann/json.hpp>

#include "platform/prefs/atomic_file.h"

namespace furrow::engine {

namespace {

constexpr int kErrorInternal = 1;
constexpr int kErrorNetwork = 2;
constexpr int kErrorMisuse = 3;

// Searches by debug_geography_name, which also supplies the stored text, so reading and writing
// use one spelling.
std::optional<DebugGeography> parse_geography(std::string_view name) {
    for (const DebugGeography g : {DebugGeography::eea, DebugGeography::regulated_us_state, DebugGeography::other})
        if (debug_geography_name(g) == name) return g;
    return std::nullopt;
}

std::string error_text(const std::optional<FormError>& error) {
    return error ? "error " + std::to_string(error->code) + ": " + error->message : "no error";
}

}  // namespace

SandboxConsent::SandboxConsent(Engine& engine, const Device& device)
    : engine_(engine), device_(device), queue_(engine, "consent") {
    const std::filesystem::path file = device_.data_dir() / file_name;
    const SmallFile stored = read_small_file(file);
    if (!stored.found) return;
    const auto json = nlohmann::json::parse(stored.text, nullptr, false);
    const std::string answer = json.is_object() ? json.value("answer", "") : "";
    const auto geography = parse_geography(json.is_object() ? json.value("geography", "") : "");
    if (!geography || (answer != "consented" && answer != "declined" && answer != "none")) {
        engine_.log().warning("consent: " + file.string() + " cannot be read; consent will be asked again");
        return;
    }
    answer_ = answer == "consented" ? Answer::consented : answer == "declined" ? Answer::declined : Answer::none;
    geography_ = geography;
    // Comes last because status_for reads answer_: a stored declined answer for a regulated region
    // gives required, not obtained.
    status_ = status_for(*geography_);
}

// A declined answer leaves the status at required, so the answer itself must separate a player who
// said no from one not yet asked.
bool SandboxConsent::can_request_ads() const {
    return status_ == ConsentStatus::obtained || status_ == ConsentStatus::not_required ||
           (status_ == ConsentStatus::required && answer_ == Answer::declined);
}

ConsentStatus SandboxConsent::status_for(DebugGeography geography) const {
    if (!regulated(geography)) return ConsentStatus::not_required;
    return answer_ == Answer::consented ? ConsentStatus::obtained : ConsentStatus::required;
}

// with() makes a separate callback with the error fixed, so form_done_ may be cleared as soon as
// this returns.
void SandboxConsent::reply(FormCallback& done, std::optional<FormError> error) {
    queue_.post(Callback::unowned("consent reply", [this, error, answer = done.with(error)] {
        engine_.log().info("consent: answered " + error_text(error));
        answer();
    }));
}

void SandboxConsent::update(const ConsentRequestParameters& parameters, FormCallback done) {
    engine_.log().info(std::string("consent: update under-age=") +
                       (parameters.tag_for_under_age_of_consent ? "true" : "false") + " debug-geography=" +
                       (parameters.debug ? std::string(debug_geography_name(parameters.debug->geography)) : "none"));
    if (!device_.online()) {
        reply(done, FormError{kErrorNetwork, "Error making request: the device has no network."});
        return;
    }
    // Without debug settings the region is other, which is unregulated, so the status becomes
    // not_required and no form is needed.
    const DebugGeography geography = parameters.debug ? parameters.debug->geography : DebugGeography::other;
    // The status is worked out when the delay ends, so an answer given meanwhile counts. The
    // caller is answered last and finds the new status in place.
    queue_.post(
        Callback::unowned("consent update",
                          [this, geography, answer = done.with(std::nullopt)] {
                              geography_ = geography;
                              status_ = status_for(geography);
                              engine_.log().info("consent: status " + std::string(consent_status_name(status_)));
                              store();
                              answer();
                          }),
        kUpdateSeconds);
}

void SandboxConsent::load_and_show_form_if_required(FormCallback done) {
    engine_.log().info("consent: load and show the form if required");
    // form_done_ covers the gap between asking for a form and its appearing, when form_ is still
    // none.
    if (form_ != ConsentForm::none || form_done_) {
        reply(done, FormError{kErrorMisuse, "A consent form is already on screen."});
    } else if (status_ == ConsentStatus::undetermined) {
        reply(done, FormError{kErrorMisuse, "Consent information has not been updated."});
    } else if (status_ != ConsentStatus::required || answer_ != Answer::none) {
        // Nothing to ask: this includes a player who declined, whose status is still required but
        // who is not asked again here.
        reply(done, std::nullopt);
    } else if (!device_.online()) {
        reply(done, FormError{kErrorNetwork, "The consent form could not be loaded: the device has no network."});
    } else {
        show_form(ConsentForm::consent, std::move(done));
    }
}

// Goes by region and not by status, so an earlier answer can be changed. Until an update or a
// stored file supplies the region, the request is misuse.
void SandboxConsent::show_privacy_options_form(FormCallback done) {
    engine_.log().info("consent: show the privacy options form");
    if (form_ != ConsentForm::none || form_done_) {
        reply(done, FormError{kErrorMisuse, "A consent form is already on screen."});
    } else if (!geography_ || !regulated(*geography_)) {
        reply(done, FormError{kErrorMisuse, "Privacy options are not required."});
    } else if (!device_.online()) {
        reply(done,
              FormError{kErrorNetwork, "The privacy options form could not be loaded: the device has no network."});
    } else {
        show_form(ConsentForm::privacy_options, std::move(done));
    }
}

void SandboxConsent::show_form(ConsentForm form, FormCallback done) {
    // The form is up from the next frame, as a real one needs a moment to load.
    form_done_ = std::move(done);
    queue_.post(Callback::unowned("consent form", [this, form] {
        if (!form_done_) return;  // reset meanwhile
        form_ = form;
        engine_.log().info(form == ConsentForm::consent ? "consent: form shown"
                                                        : "consent: privacy options form shown");
    }));
}

// Takes effect only once the form is up; between the request and that frame it returns false and
// changes nothing.
bool SandboxConsent::answer_form(bool consent) {
    if (form_ == ConsentForm::none) return false;
    form_ = ConsentForm::none;
    answer_ = consent ? Answer::consented : Answer::declined;
    if (geography_) status_ = status_for(*geography_);
    engine_.log().info(consent ? "consent: the player consented" : "consent: the player declined");
    store();
    // Must precede the clearing, since reply reads the callback from form_done_; once that is
    // cleared, another form can be requested.
    reply(form_done_, std::nullopt);
    form_done_ = {};
    return true;
}

void SandboxConsent::reset() {
    engine_.log().info("consent: reset");
    answer_ = Answer::none;
    geography_.reset();
    status_ = ConsentStatus::undetermined;
    if (form_ != ConsentForm::none || form_done_) {
        form_ = ConsentForm::none;
        // A caller still waiting on a form gets an error here, as that form will not be answered.
        reply(form_done_, FormError{kErrorInternal, "The consent information was reset."});
        form_done_ = {};
    }
    std::error_code ec;
    std::filesystem::remove(device_.data_dir() / file_name, ec);
    if (ec) engine_.log().error("consent: the stored answer could not be removed: " + ec.message());
}

// Without a region nothing is written, since the constructor rejects a file lacking one. The
// status is left out because it follows from the other two.
void SandboxConsent::store() {
    if (!geography_) return;
    const nlohmann::json stored = {{"answer", answer_ == Answer::consented  ? "consented"
                                              : answer_ == Answer::declined ? "declined"
                                                                            : "none"},
                                   {"geography", debug_geography_name(*geography_)}};
    if (const std::string error = replace_file(device_.data_dir() / file_name, stored.dump() + "\n"); !error.empty())
        engine_.log().error("consent: the answer could not be kept: " + error);
}

}  // namespace furrow::engine
