/*
 * Gathers the state of the phone's own screens from the engine's services and passes the player's
 * answers back to them. read_phone takes a snapshot, top decides which of the screens in it is in
 * front, and answer_phone sends a key to the service behind the screen it is given. The answer
 * table lists the same choices as words, keys and recorded lines, so it and the switch in
 * answer_phone must be changed together.
 */
#include "app/core/phone_view.h"

#include "platform/tracking/tracking.h"

namespace furrow::app::core {

namespace {

// The two consent screens have the same words and recorded lines, so a recorded line alone does
// not tell which form was answered.
constexpr PhoneAnswer kPhoneAnswers[] = {
    {PhoneScreen::advert, "close-ad", 0, "close-ad"},
    {PhoneScreen::consent_form, "consent", 'y', "consent-form consent"},
    {PhoneScreen::consent_form, "decline", 'n', "consent-form decline"},
    {PhoneScreen::privacy_options, "consent", 'y', "consent-form consent"},
    {PhoneScreen::privacy_options, "decline", 'n', "consent-form decline"},
    {PhoneScreen::tracking, "allow", 'y', "tracking allow"},
    {PhoneScreen::tracking, "deny", 'n', "tracking deny"},
};

}  // namespace

std::span<const PhoneAnswer> phone_answers() { return kPhoneAnswers; }

std::string_view screen_name(PhoneScreen screen) {
    switch (screen) {
        case PhoneScreen::none: return "none";
        case PhoneScreen::background: return "background";
        case PhoneScreen::tracking: return "tracking";
        case PhoneScreen::consent_form: return "consent_form";
        case PhoneScreen::privacy_options: return "privacy_options";
        case PhoneScreen::advert: return "advert";
    }
    // Reached only by a value outside the enumerators.
    return "none";
}

// The order of the checks is the stacking order: with a tracking prompt and an advert both
// showing, the prompt takes the keys, and the advert gets them once the prompt is gone.
PhoneScreen PhoneView::top() const {
    if (background) return PhoneScreen::background;
    if (tracking_prompt) return PhoneScreen::tracking;
    if (form == engine::ConsentForm::consent) return PhoneScreen::consent_form;
    if (form == engine::ConsentForm::privacy_options) return PhoneScreen::privacy_options;
    if (advert) return PhoneScreen::advert;
    return PhoneScreen::none;
}

PhoneView read_phone(const engine::Engine& engine) {
    PhoneView view;
    view.background = engine.in_background();
    // A service the engine does not have leaves its fields at their defaults, which stand for
    // nothing on screen.
    if (const auto* ads = engine.find_system<engine::AdNetwork>()) {
        view.advert = ads->full_screen_ad();
        for (engine::BannerOnScreen& b : ads->banners())
            if (b.visible) view.banners.push_back(std::move(b));
    }
    if (const auto* consent = engine.find_system<engine::ConsentInformation>()) view.form = consent->form_on_screen();
    if (const auto* tracking = engine.find_system<engine::TrackingAuthorization>())
        view.tracking_prompt = tracking->prompt_showing();
    return view;
}

// Returns false for a key the screen does not use, without touching the service; otherwise the
// result is the service's own.
bool answer_phone(engine::Engine& engine, PhoneScreen screen, char key, bool escape) {
    const bool yes = key == 'y' || key == 'Y';
    const bool no = key == 'n' || key == 'N';
    switch (screen) {
        case PhoneScreen::tracking:
            // Must come before the call: answer_prompt gets only yes or not yes, so any other key
            // would count as a refusal.
            if (!yes && !no) return false;
            return engine.system<engine::TrackingAuthorization>().answer_prompt(yes);
        case PhoneScreen::consent_form:
        // Both forms are answered through the one consent service, where true means consent.
        case PhoneScreen::privacy_options:
            if (!yes && !no) return false;
            return engine.system<engine::ConsentInformation>().answer_form(yes);
        // Letters do nothing here, and without Esc the advert service is not asked to close.
        case PhoneScreen::advert: return escape && engine.system<engine::AdNetwork>().close_full_screen_ad();
        // The key that brings the game back is a kept key with an action of its own, so it is not
        // handled here.
        case PhoneScreen::background:
        case PhoneScreen::none: return false;
    }
    return false;
}

}  // namespace furrow::app::core
