#pragma once
// The phone's own screens, above everything the game draws: the full-screen advert on screen,
// the banners at their edges, the consent and privacy-options forms, the tracking prompt, and the
// home screen while the game is in the background. Read from the phone's services once a frame;
// a run without a service shows none of its screens.
//
// Their keys, taken before the game's (the front end keeps its own, `q` and `?` among them):
//   background     `b` brings the game back
//   tracking       `y` allow, `n` ask the app not to track
//   consent forms  `y` consent, `n` do not consent
//   advert         Esc closes it (a rewarded one pays only once its countdown is over)

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/consent/consent.h"
#include "platform/engine/engine.h"

namespace furrow::app::core {

enum class PhoneScreen { none, background, tracking, consent_form, privacy_options, advert };

// "none", "background", "tracking", "consent_form", "privacy_options", "advert".
std::string_view screen_name(PhoneScreen screen);

// Each phone screen's answers: the word a page gives, the key a terminal's player presses for it
// (0: Esc), and the line a recording holds.
struct PhoneAnswer {
    PhoneScreen screen;
    std::string_view word;
    char key;
    std::string_view recorded;
};
std::span<const PhoneAnswer> phone_answers();

struct PhoneView {
    std::optional<engine::FullScreenAdOnScreen> advert;
    std::vector<engine::BannerOnScreen> banners;  // visible ones only
    engine::ConsentForm form = engine::ConsentForm::none;
    bool tracking_prompt = false;
    bool background = false;

    // The screen on top, which takes the keys.
    PhoneScreen top() const;
};

PhoneView read_phone(const engine::Engine& engine);

// The player's key on the phone screen on top; false when that screen has no use for it.
bool answer_phone(engine::Engine& engine, PhoneScreen screen, char key, bool escape);

}  // namespace furrow::app::core
