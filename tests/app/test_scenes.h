#pragma once
// A three-scene build list for the runner's tests: the yard holds buttons (a lever among them that
// acts on press, release and click), labels, the farmer on foot, a well with a trigger volume, a
// marker without one and a probe component whose handlers log what they see; the barn is a second scene to load; the
// field holds a running tractor and places to drive it to; the kiosk uses the phone's services.

#include "app/command_line.h"
#include "platform/ads/ad_network.h"
#include "platform/consent/consent.h"
#include "platform/engine/engine.h"
#include "platform/web/web_client.h"

namespace furrow::app::testing {

// Logs what the runner's commands cause, so a script can expect it.
class Probe : public engine::Component {
public:
    FURROW_COMPONENT(Probe)

    void on_first_frame() override;
    void on_background() override;
    void on_foreground() override;

    void Ping();           // "Ping N", and the Counter label reads "Clicks: N"
    void Add(int amount);  // "Add AMOUNT"
    void ReportFrame();    // "frame N"
    void ReportNetwork();  // "network reachable" / "network not reachable"
    void LoadNext();       // loads the barn

private:
    int clicks_ = 0;
};

// A button's three pointer events, each logged with its frame: "lever down at frame N", "lever up
// at frame N", "lever pulled at frame N" (the click).
class Lever : public engine::Component {
public:
    FURROW_COMPONENT(Lever)
    void Down();
    void Up();
    void Pull();
};

// Logs "NAME touched by OTHER" when something enters its object's volume.
class Toucher : public engine::Component {
public:
    FURROW_COMPONENT(Toucher)
    // Like a boarding zone: gone in the step that touched it.
    bool destroy_on_touch = false;
    void on_contact_enter(engine::Object& other) override;
};

// Starts its vehicle's engine on the first frame, as boarding would.
class Ignition : public engine::Component {
public:
    FURROW_COMPONENT(Ignition)
    void on_first_frame() override;
};

// The kiosk scene: a stall that uses every phone service the way the game's components do, and
// publishes what it heard, for the runner's phone commands and expect-field.
class Kiosk : public engine::Component {
public:
    FURROW_COMPONENT(Kiosk)

    // Delivery on; loads an interstitial, a rewarded and an app-open advert; asks the country;
    // updates consent for the EEA; reads the tracking status.
    void on_first_frame() override;

    void ShowRewarded();  // a reward adds 10 coins
    void ShowInterstitial();
    void ShowBanner();  // creates and loads a bottom banner the first time
    void HideBanner();
    void AskConsent();    // loads and shows the consent form if required
    void CheckAppOpen();  // app_open_can_show := whether the app-open advert can be shown
    void ReadTracking();  // tracking := the tracking status

    struct ConsentState {
        int status = 0;  // ConsentStatus as a number
        bool can_request_ads = false;
    };

    // Published.
    int coins = 0;
    std::string country;  // the answer, trimmed; "failed" after a failed lookup
    bool lookup_done = false;
    std::vector<engine::FullScreenAdPtr> ready;  // interstitial, rewarded, app open
    ConsentState consent;
    int tracking = 0;
    bool app_open_can_show = false;
    int closed = 0;  // full-screen adverts closed

private:
    void on_loaded(int slot, engine::FullScreenAdPtr ad);
    void OnInterstitial(engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError> error);
    void OnRewarded(engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError> error);
    void OnAppOpen(engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError> error);
    void OnClosed();
    void OnReward(engine::Reward reward);
    void OnCountry(engine::WebResponse response);
    void OnConsent(std::optional<engine::FormError> error);

    engine::BannerViewPtr banner_;
    engine::WebRequest lookup_;
};

engine::BuildList test_build_list(const engine::DeviceProfile& profile);

}  // namespace furrow::app::testing
