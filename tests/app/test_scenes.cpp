/*
 * Builds four small scenes whose components turn engine events into log lines, label text and
 * fields that can be checked from outside. test_build_list registers one build function per scene,
 * and that function creates the objects, attaches the components and, in the Yard, binds button
 * events to handlers by name. Handlers and callbacks reach the platform through the engine's
 * systems. The Kiosk starts its ad, country and consent requests on its first frame, and their
 * callbacks fill the state that its later handlers read, so that frame has to come before its ad
 * handlers are called.
 */
#include "tests/app/test_scenes.h"

#include <string>

#include "platform/device/device.h"
#include "platform/engine/fields.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/tracking/tracking.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::testing {

using namespace engine;

// build_yard binds handlers by string, so a name such as "Ping" has to match an entry here;
// renaming a handler means changing both places.
FURROW_HANDLER_TABLE(Probe, FURROW_HANDLER(Ping), FURROW_HANDLER(Add), FURROW_HANDLER(ReportFrame),
                     FURROW_HANDLER(ReportNetwork), FURROW_HANDLER(LoadNext))
FURROW_HANDLER_TABLE(Lever, FURROW_HANDLER(Down), FURROW_HANDLER(Up), FURROW_HANDLER(Pull))
FURROW_NO_HANDLERS(Toucher)
FURROW_NO_HANDLERS(Ignition)
FURROW_HANDLER_TABLE(Kiosk, FURROW_HANDLER(ShowRewarded), FURROW_HANDLER(ShowInterstitial), FURROW_HANDLER(ShowBanner),
                     FURROW_HANDLER(HideBanner), FURROW_HANDLER(AskConsent), FURROW_HANDLER(CheckAppOpen),
                     FURROW_HANDLER(ReadTracking))
FURROW_RECORD_FIELDS(Kiosk::ConsentState, FURROW_FIELD(status), FURROW_FIELD(can_request_ads))
FURROW_FIELD_TABLE(Kiosk, FURROW_FIELD(coins), FURROW_FIELD(country), FURROW_FIELD(lookup_done), FURROW_FIELD(ready),
                   FURROW_FIELD(consent), FURROW_FIELD(tracking), FURROW_FIELD(app_open_can_show), FURROW_FIELD(closed))

void Probe::on_first_frame() {
    // The preference is read on the first frame, not while the scene is built, so the line shows
    // what the store holds by then.
    log().info("Probe first frame StartValue=" + std::to_string(prefs(engine()).get_int("StartValue")));
}

void Probe::on_background() { log().info("Probe went to the background"); }
void Probe::on_foreground() { log().info("Probe came back"); }

void Probe::Ping() {
    ++clicks_;
    log().info("Ping " + std::to_string(clicks_));
    // Labels are found by name at each click, so a scene without a Counter still gets the log
    // line, and a Counter without a Text is skipped.
    for (Object* o : engine().find_objects("Counter"))
        if (auto* label = o->get_component<Text>()) label->text = "Clicks: " + std::to_string(clicks_);
}

void Probe::Add(int amount) { log().info("Add " + std::to_string(amount)); }

void Probe::ReportFrame() { log().info("frame " + std::to_string(engine().frame_count())); }

void Probe::ReportNetwork() {
    const bool reachable = engine().system<Device>().network_reachability() != NetworkReachability::not_reachable;
    log().info(reachable ? "network reachable" : "network not reachable");
}

// The name must match the one test_build_list registers.
void Probe::LoadNext() { engine().load_scene("Barn"); }

// The three lever handlers log the frame number so that a hold can be measured: down at frame 100
// and up at frame 130 means 30 frames.
void Lever::Down() { log().info("lever down at frame " + std::to_string(engine().frame_count())); }
void Lever::Up() { log().info("lever up at frame " + std::to_string(engine().frame_count())); }
void Lever::Pull() { log().info("lever pulled at frame " + std::to_string(engine().frame_count())); }

void Toucher::on_contact_enter(Object& other) {
    log().info(object().name() + " touched by " + other.name());
    if (destroy_on_touch) engine().destroy(object());
}

// The controller is used without a null check, so an object with Ignition must also have a
// VehicleController, as the Tractor does.
void Ignition::on_first_frame() { get_component<VehicleController>()->start_engine(); }

void Kiosk::on_first_frame() {
    auto& ads = engine().system<AdNetwork>();
    // The callbacks write the Kiosk's fields without a lock, so main-thread delivery is requested
    // before the first load.
    ads.set_main_thread_delivery(true);
    // Slot 0 is the interstitial, 1 the rewarded ad and 2 the app-open ad. The slots must exist
    // before any load starts, because on_loaded indexes them without growing the vector.
    ready.resize(3);
    AdRequest request;
    request.extras["npa"] = "1";
    using Loaded = FullScreenLoadCallback;
    ads.load(AdFormat::interstitial, std::string(published_test_ad_unit(AdFormat::interstitial)), request,
             Loaded::to<&Kiosk::OnInterstitial>(*this));
    ads.load(AdFormat::rewarded, std::string(published_test_ad_unit(AdFormat::rewarded)), request,
             Loaded::to<&Kiosk::OnRewarded>(*this));
    ads.load(AdFormat::app_open, std::string(published_test_ad_unit(AdFormat::app_open)), request,
             Loaded::to<&Kiosk::OnAppOpen>(*this));
    lookup_ = engine().system<WebClient>().get(engine().system<Device>().country_lookup_url(),
                                               BasicCallback<WebResponse>::to<&Kiosk::OnCountry>(*this));
    ConsentRequestParameters parameters;
    parameters.debug = ConsentDebugSettings{DebugGeography::eea, {}};
    engine().system<ConsentInformation>().update(parameters, FormCallback::to<&Kiosk::OnConsent>(*this));
    ReadTracking();
}

// Shared end of the three load callbacks. A failed load arrives as a null ad and leaves its slot
// as it was. The closed callback is attached before the move, since ad no longer holds the object
// afterwards.
void Kiosk::on_loaded(int slot, FullScreenAdPtr ad) {
    if (!ad) return;
    ad->events.closed = Callback::to<&Kiosk::OnClosed>(*this);
    ready[static_cast<std::size_t>(slot)] = std::move(ad);
}
void Kiosk::OnInterstitial(FullScreenAdPtr ad, std::optional<LoadAdError>) { on_loaded(0, std::move(ad)); }
void Kiosk::OnRewarded(FullScreenAdPtr ad, std::optional<LoadAdError>) { on_loaded(1, std::move(ad)); }
void Kiosk::OnAppOpen(FullScreenAdPtr ad, std::optional<LoadAdError>) { on_loaded(2, std::move(ad)); }

void Kiosk::ShowRewarded() {
    // An empty slot means the ad has not loaded, and the call does nothing. Coins are added in
    // OnReward, not here, so showing an ad alone earns none.
    if (ready[1]) ready[1]->show(BasicCallback<Reward>::to<&Kiosk::OnReward>(*this));
}
void Kiosk::ShowInterstitial() {
    if (ready[0]) ready[0]->show();
}
void Kiosk::OnClosed() { ++closed; }
void Kiosk::OnReward(Reward reward) { coins += static_cast<int>(reward.amount); }

void Kiosk::ShowBanner() {
    // The first call creates and loads the banner; later calls show that same one. HideBanner
    // keeps it, so showing it again needs no second load.
    if (!banner_) {
        banner_ = engine().system<AdNetwork>().create_banner(std::string(published_test_ad_unit(AdFormat::banner)),
                                                             AdSize::banner(), AdPosition::bottom);
        banner_->load({});
    } else {
        banner_->show();
    }
}
void Kiosk::HideBanner() {
    if (banner_) banner_->hide();
}

void Kiosk::OnCountry(WebResponse response) {
    // Set on failure too, so that a finished lookup can be told from one still pending; country
    // then says how it ended.
    lookup_done = true;
    const std::size_t first = response.body.find_first_not_of(" \t\r\n");
    const std::size_t last = response.body.find_last_not_of(" \t\r\n");
    // Trims white space at both ends: in " FR\n" first is 1 and last is 2, so two characters from
    // index 1 give "FR". A blank body is handled apart because substr throws when it starts at
    // npos.
    country = !response.ok()               ? "failed"
              : first == std::string::npos ? ""
                                           : response.body.substr(first, last - first + 1);
}

void Kiosk::AskConsent() {
    engine().system<ConsentInformation>().load_and_show_form_if_required(FormCallback::to<&Kiosk::OnConsent>(*this));
}
void Kiosk::OnConsent(std::optional<FormError>) {
    // The error argument is ignored and the state is read afresh, so a failed update or form still
    // records the current status.
    auto& info = engine().system<ConsentInformation>();
    consent = {static_cast<int>(info.consent_status()), info.can_request_ads()};
}

// The slot is tested first, so an ad that has not loaded gives false instead of a null
// dereference.
void Kiosk::CheckAppOpen() { app_open_can_show = ready[2] && ready[2]->can_show(); }
void Kiosk::ReadTracking() { tracking = static_cast<int>(engine().system<TrackingAuthorization>().status()); }

namespace {

Button& button(Engine& engine, Object& parent, const std::string& name) {
    return engine.create_object(name, &parent).add_component<Button>(name);
}

void build_yard(Engine& engine) {
    Probe& probe = engine.create_object("GameSystems").add_component<Probe>();

    Object& canvas = engine.create_object("Canvas");
    button(engine, canvas, "PlayButton").on_click.bind(probe, "Ping");
    button(engine, canvas, "LockedButton").interactable = false;
    Lever& lever = engine.create_object("LeverWorks").add_component<Lever>();
    // The button named Lever and the Lever component sit on different objects, so press, release
    // and click all reach LeverWorks through their bindings.
    Button& handle = button(engine, canvas, "Lever");
    handle.on_press.bind(lever, "Down");
    handle.on_release.bind(lever, "Up");
    handle.on_click.bind(lever, "Pull");
    Object& hidden = engine.create_object("HiddenButton", &canvas, false);
    hidden.add_component<Button>("Hidden");
    engine.create_object("Counter", &canvas).add_component<Text>("Clicks: 0");
    // Both objects named Twin are active and differ in their parent, so the name alone does not
    // single one out, unlike the inactive Spare pair below.
    engine.create_object("Twin", &canvas);
    Object& hud = engine.create_object("Hud");
    engine.create_object("Twin", &hud);
    // Two inactive objects of one name: the first is taken, no error.
    engine.create_object("Spare", &canvas, false);
    engine.create_object("Spare", &hud, false);

    Object& farmer = engine.create_object("Farmer");
    farmer.add_component<Body>();
    farmer.add_component<TriggerVolume>(0.5f);
    farmer.add_component<WalkingController>();

    Object& well = engine.create_object("Well");
    well.set_position({8, 0, 0});
    well.add_component<TriggerVolume>(Vec3{2, 2, 2});
    well.add_component<Toucher>();

    Object& stile = engine.create_object("Stile");
    stile.set_position({0, 0, 6});
    stile.add_component<TriggerVolume>(Vec3{2, 2, 2});
    stile.add_component<Toucher>().destroy_on_touch = true;

    engine.create_object("Marker").set_position({0, 0, -5});
    engine.create_object("Faraway").set_position({1000, 0, 1000});
}

void build_barn(Engine& engine) { engine.create_object("BarnSign").add_component<Text>("Barn"); }

void build_kiosk(Engine& engine) { engine.create_object("Stall").add_component<Kiosk>(); }

void build_field(Engine& engine) {
    Object& tractor = engine.create_object("Tractor");
    tractor.add_component<Body>();
    tractor.add_component<TriggerVolume>(Vec3{2, 2, 4});
    tractor.add_component<VehicleController>();
    tractor.add_component<Ignition>();

    Object& gate = engine.create_object("Gate");
    gate.set_position({30, 0, 40});
    gate.add_component<TriggerVolume>(Vec3{4, 2, 4});
    gate.add_component<Toucher>();
    // Behind the tractor once it is through the gate heading north-east.
    Object& shed = engine.create_object("Shed");
    // 24/32 equals 30/40, so the Shed is on the straight line from the origin to the Gate, 40
    // units out where the Gate is 50.
    shed.set_position({24, 0, 32});
    shed.add_component<TriggerVolume>(Vec3{4, 2, 4});
    shed.add_component<Toucher>();
    engine.create_object("Post").set_position({-15, 0, 10});
}

}  // namespace

// The profile is ignored, so all devices get the same scenes. Keep the order when adding one,
// since scripts can also refer to a scene by number.
BuildList test_build_list(const DeviceProfile& /*profile*/) {
    BuildList list;
    list.add("Yard", build_yard);
    list.add("Barn", build_barn);
    list.add("Field", build_field);
    list.add("Kiosk", build_kiosk);
    return list;
}

}  // namespace furrow::app::testing
