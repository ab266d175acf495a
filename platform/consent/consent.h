#pragma once
// The ad network's consent SDK: whether adverts may be requested, and the consent flow that asks
// the player where the law requires it.
//
//     auto& consent = engine.system<ConsentInformation>();
//     ConsentRequestParameters params;
//     params.debug = ConsentDebugSettings{DebugGeography::eea};          // test mode only
//     consent.update(params, FormCallback::to<&C::on_info_updated>(*this));
//     // on_info_updated(std::nullopt):
//     consent.load_and_show_form_if_required(FormCallback::to<&C::on_form_handled>(*this));
//     // on_form_handled(std::nullopt):
//     if (consent.can_request_ads()) ...;
//     // an advert request carries "npa" "0" only when consent_status() == ConsentStatus::obtained
//
// Results: every callback receives an absent error on success or a FormError with a message, and
// arrives through the "consent" service queue (service_queue.h) in a later frame, on the main
// thread. Status and can-request-ads are plain reads.
//
// The flow of the sandbox that stands behind it:
// - Before any update the status is what the last run left (kept in the data directory), or
//   `undetermined` on a fresh install.
// - update() decides the status for the geography: the debug geography when debug settings are
//   given, else the device's own region, which on a desktop is outside every regulated region.
//   EEA and the regulated US state give `required` until the player has answered the consent
//   form; any other region gives `not_required`. An offline device fails the update.
// - load_and_show_form_if_required() shows the consent form only while the status is `required`
//   and the player has not answered; the callback comes when the player has answered. Consent
//   makes the status `obtained`; a decline keeps it `required`, with ads allowed (requests then
//   carry "npa" "1"), and the form is not shown again until the privacy options or a reset.
// - show_privacy_options_form() shows the privacy-options form where a regulated region applies
//   (its answer replaces the earlier one), else fails with "Privacy options are not required.".
// - reset() forgets the stored answer and the status (back to `undetermined`).
// - can_request_ads() is true when the status is `obtained` or `not_required`, or `required`
//   with a declined answer.
//
// Log lines: "consent: update under-age=false debug-geography=EEA", "consent: status Required",
// "consent: load and show the form if required", "consent: form shown", "consent: the player
// consented" / "consent: the player declined", "consent: show the privacy options form",
// "consent: reset".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/engine.h"

namespace furrow::engine {

enum class ConsentStatus { undetermined, not_required, required, obtained };
// "Unknown", "NotRequired", "Required", "Obtained".
std::string_view consent_status_name(ConsentStatus status);

enum class DebugGeography { eea, regulated_us_state, other };
// "EEA", "RegulatedUSState", "Other".
std::string_view debug_geography_name(DebugGeography geography);

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::other;
    std::vector<std::string> test_device_ids;
};

struct ConsentRequestParameters {
    bool tag_for_under_age_of_consent = false;
    // Honoured by a test build only; without it the device's own region decides.
    std::optional<ConsentDebugSettings> debug;
};

struct FormError {
    int code = 0;
    std::string message;
};

using FormCallback = BasicCallback<std::optional<FormError>>;

enum class ConsentForm { none, consent, privacy_options };

class ConsentInformation : public EngineSystem {
public:
    virtual bool can_request_ads() const = 0;
    virtual ConsentStatus consent_status() const = 0;
    virtual void update(const ConsentRequestParameters& parameters, FormCallback done) = 0;
    virtual void load_and_show_form_if_required(FormCallback done) = 0;
    virtual void show_privacy_options_form(FormCallback done) = 0;
    virtual void reset() = 0;

    // --- the phone's own dialog, for front ends ---
    virtual ConsentForm form_on_screen() const = 0;
    // The player's answer to the form on screen; false when there is none.
    virtual bool answer_form(bool consent) = 0;
};

}  // namespace furrow::engine
