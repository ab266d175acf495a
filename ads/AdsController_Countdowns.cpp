// The loading overlay's countdowns. Each counts whole seconds of real time, so it runs on while it
// holds the game at time scale 0, and each can end early once its advert is ready. A countdown
// for a slot the AdMob manager does not have refuses before it touches the overlay, the time
// scale or the volume, so a caller's mistake can never leave the game frozen behind it.
//
// The caller's reward and failure callbacks wait in the routine and are handed on as they came:
// one whose owner has gone meanwhile (the shop closed, the level reloaded) is dropped when it is
// due, with a log line.

#include <cmath>
#include <string>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/audio/audio.h"
#include "platform/ui/slider_tween.h"

namespace furrow {

void AdsController::LoadingType() {
    _loadingAdStuff& overlay = _LoadingAdStuff;
    if (!overlay.ShowLoadingBar) {
        set_active(overlay.LoadingType_Integer, true);
        set_active(overlay.LoadingType_Bar, false);
        return;
    }
    set_active(overlay.LoadingType_Integer, false);
    set_active(overlay.LoadingType_Bar, true);
    if (engine::Slider* bar = overlay.Loading_Bar.get()) {
        // Nothing stops the fill when a countdown ends early: it runs to its end, then the bar
        // drops back to empty.
        engine::tween_slider_value(
            *bar, 1.0f, overlay._CountdownTime,
            engine::Callback::owned_by(*this, "AdsController.LoadingType", [ref = engine::Ref<engine::Slider>(bar)] {
                if (ref) ref->set_value(0);
            }));
    }
}

double AdsController::begin_countdown() {
    _loadingAdStuff& overlay = _LoadingAdStuff;
    LoadingType();
    set_active(overlay._Timer_Panel, true);
    set_active(overlay._FullScreenBackGround, overlay.ShowBackground);
    const double seen = engine().time_scale();
    engine().set_time_scale(overlay.PauseTimeScale ? 0 : 1);
    set_volume(overlay.PauseAudioListerner ? 0 : 1);
    return seen;
}

void AdsController::show_countdown(float currentTime) {
    if (engine::Text* display = _LoadingAdStuff._CountdownDisplay.get())
        display->text = std::to_string(std::lround(currentTime));
}

void AdsController::set_volume(float volume) {
    if (auto* audio = engine().find_system<engine::AudioSystem>()) audio->volume = volume;
}

// A game that was paused before an AdMob countdown keeps what the countdown set; any other ends
// at 1, never at an earlier scale.
void AdsController::restore_time_and_volume(double timescale_seen) {
    if (timescale_seen != 0) engine().set_time_scale(1);
    set_volume(1);
}

void AdsController::hide_banner_cover_after_countdown() {
    if (_LoadingAdStuff.ShowBackground) set_active(_LoadingAdStuff.BlackBackgroundImageForBanners, false);
}

engine::Routine AdsController::RunCountdown(Countdown countdown) {
    if (!countdown.slots_exist()) co_return;
    const _loadingAdStuff& overlay = _LoadingAdStuff;
    const double seen = begin_countdown();
    countdown.request_loads();
    bool ready = countdown.ready();
    float currentTime = static_cast<float>(overlay._CountdownTime);
    if (countdown.ready_at_start && overlay.ShowWhenLoaded && ready) currentTime = 0;
    while (currentTime > 0) {
        show_countdown(currentTime);
        if (countdown.sampled_before_wait) ready = countdown.ready();
        co_await engine::wait_real_seconds(1.0);
        if (!countdown.sampled_before_wait) ready = countdown.ready();
        currentTime = overlay.ShowWhenLoaded && ready ? 0.0f : currentTime - 1;
    }
    show_countdown(0);
    set_active(overlay._Timer_Panel, false);
    countdown.hand_over(seen);
}

engine::Routine AdsController::Countdown_Admob(int index) {
    const auto loaded = [this, index] { return slot_loaded(SlotKind::interstitial, index); };
    return RunCountdown({
        .slots_exist = [this, index] { return has_slot(SlotKind::interstitial, index, "Countdown_Admob"); },
        .request_loads =
            [this, index, loaded] {
                if (loaded()) return;
                _admobManager->RequestAndLoadInterstitialAd(index);
                PrintStatus("RequestAndLoadInterstitialAd in loading");
            },
        .ready = loaded,
        .hand_over =
            [this, index](double seen) {
                set_active(_LoadingAdStuff._FullScreenBackGround, false);
                hide_banner_cover_after_countdown();
                restore_time_and_volume(seen);
                _admobManager->ShowInterstitialAd(index);
            },
    });
}

// The slot may be a rewarded one or, past the rewarded units, a rewarded-interstitial one.
engine::Routine AdsController::Countdown_Admob(int index, engine::Callback _reward, engine::Callback _failed) {
    return RunCountdown({
        .slots_exist =
            [this, index] {
                return slot_exists(SlotKind::rewarded_interstitial, index) ||
                       has_slot(SlotKind::rewarded, index, "Countdown_Admob");
            },
        .request_loads =
            [this, index] {
                AdmobManager& manager = *_admobManager;
                const auto i = static_cast<std::size_t>(index);
                if (i < manager._RewardedAdUnit.size()) {
                    if (!slot_loaded(SlotKind::rewarded, index)) manager.RequestAndLoadRewardedAd(index);
                } else if (i < manager._RewardedInterstitalAdUnit.size()) {
                    if (!slot_loaded(SlotKind::rewarded_interstitial, index))
                        manager.RequestAndLoadRewarded_InterstitalAd(index);
                }
            },
        .ready =
            [this, index] {
                return slot_loaded(SlotKind::rewarded, index) || slot_loaded(SlotKind::rewarded_interstitial, index);
            },
        .hand_over =
            [this, index, _reward, _failed](double seen) {
                restore_time_and_volume(seen);
                set_active(_LoadingAdStuff._FullScreenBackGround, false);
                ShowRewarded_Admob(index, _reward, _failed);
            },
    });
}

// Ends in the rewarded routing, so a loaded rewarded advert is preferred to the one it waited for.
engine::Routine AdsController::Countdown_Admob_RewardedInterstitial(int index, engine::Callback _reward,
                                                                    engine::Callback _failed) {
    const auto loaded = [this, index] { return slot_loaded(SlotKind::rewarded_interstitial, index); };
    return RunCountdown({
        .slots_exist =
            [this, index] {
                return has_slot(SlotKind::rewarded_interstitial, index, "Countdown_Admob_RewardedInterstitial");
            },
        .request_loads =
            [this, index, loaded] {
                if (!loaded()) _admobManager->RequestAndLoadRewarded_InterstitalAd(index);
            },
        .ready = loaded,
        .ready_at_start = false,
        .hand_over =
            [this, index, _reward, _failed](double seen) {
                restore_time_and_volume(seen);
                set_active(_LoadingAdStuff._FullScreenBackGround, false);
                hide_banner_cover_after_countdown();
                ShowRewarded_Admob(index, _reward, _failed);
            },
    });
}

// The priority countdowns keep a ready flag per network, of which only AdMob's can ever be set.
// The flags are sampled before each wait, so an advert that loads during a wait ends the countdown
// one step later than the AdMob countdowns would. These end at time scale 1 whatever it was.
engine::Routine AdsController::CountdownInterstitial_All(int index) {
    const auto loaded = [this, index] { return slot_loaded(SlotKind::interstitial, index); };
    return RunCountdown({
        .slots_exist = [this, index] { return has_slot(SlotKind::interstitial, index, "CountdownInterstitial_All"); },
        .request_loads =
            [this, index, loaded] {
                if (!loaded()) _admobManager->RequestAndLoadInterstitialAd(index);
            },
        .ready = loaded,
        .sampled_before_wait = true,
        .hand_over =
            [this, index](double) {
                restore_time_and_volume(1);
                set_active(_LoadingAdStuff._FullScreenBackGround, false);
                hide_banner_cover_after_countdown();
                ShowInterstitialAd_All(index);
            },
    });
}

// Watches slot 0 of both rewarded kinds whatever `index` is, and hands `index` on. It runs even
// while adverts are removed: the walk it ends in refuses.
engine::Routine AdsController::CountdownRewarded_All(int index, engine::Callback _reward, engine::Callback _failed) {
    return RunCountdown({
        .slots_exist =
            [this] {
                return has_slot(SlotKind::rewarded, 0, "CountdownRewarded_All") &&
                       has_slot(SlotKind::rewarded_interstitial, 0, "CountdownRewarded_All");
            },
        .request_loads =
            [this] {
                if (!slot_loaded(SlotKind::rewarded, 0)) _admobManager->RequestAndLoadRewardedAd(0);
                if (!slot_loaded(SlotKind::rewarded_interstitial, 0))
                    _admobManager->RequestAndLoadRewarded_InterstitalAd(0);
            },
        .ready =
            [this] { return slot_loaded(SlotKind::rewarded, 0) || slot_loaded(SlotKind::rewarded_interstitial, 0); },
        .sampled_before_wait = true,
        .hand_over =
            [this, index, _reward, _failed](double) {
                set_active(_LoadingAdStuff._FullScreenBackGround, false);
                restore_time_and_volume(1);
                ShowRewardedAd_All(index, _reward, _failed);
            },
    });
}

}  // namespace furrow
