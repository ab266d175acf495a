/*
 * Handlers for trying out adverts by hand, which forward requests to the shared AdsController and
 * keep no result. The full-screen requests use index 0, while those for a single banner take the
 * caller's index. Rewarded requests carry a callback to REWARD, which only writes to the log, so
 * that line is the sign that a reward came back. Separately, the first frame starts a routine that
 * shows the test mode in adstext.
 */
#include "ads/widgets/Testingads.h"

#include "ads/AdsController.h"

namespace furrow {

FURROW_HANDLER_TABLE(Testingads, FURROW_HANDLER(ShowBanner_Admob), FURROW_HANDLER(HideBanner_Admob),
                     FURROW_HANDLER(DestroyBanner_Admob), FURROW_HANDLER(HideBanner_All),
                     FURROW_HANDLER(ShowInterStitial_Admob), FURROW_HANDLER(ShowInterStitialLoading_Admob),
                     FURROW_HANDLER(ShowRewarded_Admob), FURROW_HANDLER(ShowRewardedLoading_Admob),
                     FURROW_HANDLER(ShowRewardedInterstitial_Admob),
                     FURROW_HANDLER(ShowRewardedInterstitialLoading_Admob), FURROW_HANDLER(ShowInterStitial_All),
                     FURROW_HANDLER(ShowInterStitial_Loading_All), FURROW_HANDLER(ShowRewarded_All),
                     FURROW_HANDLER(ShowRewardedAd_Loading_All), FURROW_HANDLER(ShowBanner_MAX),
                     FURROW_HANDLER(HideBanner_MAX), FURROW_HANDLER(ShowInterStitial_MAX),
                     FURROW_HANDLER(ShowInterStitial_Loading_MAX), FURROW_HANDLER(ShowRewarded_MAX),
                     FURROW_HANDLER(ShowRewardedLoading_Max), FURROW_HANDLER(ShowDebugger_Max), FURROW_HANDLER(REWARD))

namespace {

// Looks up Instance at each call and dereferences it, so the controller must exist before a
// handler runs or the wait in ShowTestMode ends.
AdsController& controller() { return *AdsController::Instance; }

}  // namespace

void Testingads::on_first_frame() { start_routine("ShowTestMode", ShowTestMode()); }

engine::Routine Testingads::ShowTestMode() {
    co_await engine::wait_seconds(2.0);
    // TestMode is read once, after the wait, so a later change to it does not alter the text.
    adstext->text = controller().TestMode ? "TestMode is ON" : "TestMode is OFF";
}

// Builds a new callback for each request, bound to this component; a countdown may hold it for
// seconds before it is due.
engine::Callback Testingads::reward() { return engine::Callback::to<&Testingads::REWARD>(*this); }

void Testingads::REWARD() { log().error("REWARDED"); }

void Testingads::ShowBanner_Admob(int index) { controller().ShowBannerAd_Admob(index); }

void Testingads::HideBanner_Admob(int index) { controller().HideBannerAd_Admob(index); }

void Testingads::DestroyBanner_Admob(int index) { controller().DestroyBannerAd_Admob(index); }

void Testingads::HideBanner_All() {
    // Banners are hidden per network, so one request needs both calls.
    controller().HideAllBanners_Admob();
    controller().HideAllBanners_Max();
}

void Testingads::ShowInterStitial_Admob() { controller().ShowInterstitialAd_Admob(0); }

void Testingads::ShowInterStitialLoading_Admob() { controller().ShowInterstitialAd_Loading_Admob(0); }

void Testingads::ShowRewarded_Admob() { controller().ShowRewardedAd_Admob(0, reward()); }

void Testingads::ShowRewardedLoading_Admob() { controller().ShowRewardedAd_Loading_Admob(0, reward()); }

void Testingads::ShowRewardedInterstitial_Admob() { controller().ShowRewardedInterstitialAd_Admob(0, reward()); }

void Testingads::ShowRewardedInterstitialLoading_Admob() {
    controller().ShowRewardedInterstitialAd_Loading_Admob(0, reward());
}

void Testingads::ShowInterStitial_All() { controller().ShowInterstitialAd_All(0); }

void Testingads::ShowInterStitial_Loading_All() { controller().ShowInterstitialAd_Loading_All(0); }

// The empty last argument is the failure callback, so a failed request reports nothing back here;
// only a reward does.
void Testingads::ShowRewarded_All() { controller().ShowRewardedAd_All(0, reward(), {}); }

void Testingads::ShowRewardedAd_Loading_All() { controller().ShowRewardedAd_Loading_All(0, reward(), {}); }

void Testingads::ShowBanner_MAX(int index) { controller().ShowBannerAd_Max(index); }

void Testingads::HideBanner_MAX(int index) { controller().HideBannerAd_Max(index); }

void Testingads::ShowInterStitial_MAX() { controller().ShowInterstitialAd_Max(0); }

void Testingads::ShowInterStitial_Loading_MAX() { controller().ShowInterstitialAd_Loading_Max(0); }

void Testingads::ShowRewarded_MAX() { controller().ShowRewardedAd_Max(0, reward()); }

void Testingads::ShowRewardedLoading_Max() { controller().ShowRewardedAd_Loading_Max(0, reward()); }

void Testingads::ShowDebugger_Max() { controller().ShowDebugger_Max(); }

}  // namespace furrow
