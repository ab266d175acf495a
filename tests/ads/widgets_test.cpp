// The widgets around the ad controller: the rewarded button's readiness, the two interstitial
// triggers, and the ad test panel's label and reward.

#include <gtest/gtest.h>

#include <string>

#include "ads/widgets/MaxMediation.h"
#include "ads/widgets/QuenzelAdsManager.h"
#include "ads/widgets/RewardReadyCheck.h"
#include "ads/widgets/Testingads.h"
#include "ads/widgets/intershow.h"
#include "ads/widgets/showinterwin.h"
#include "tests/ads/ads_rig.h"

namespace furrow::ads_test {
namespace {

using Kind = AdsRig::Kind;

// Counts how often its object came alive, to see a child switched off and on within one walk.
class Probe : public engine::Component {
public:
    FURROW_COMPONENT(Probe)
    void on_enable() override { ++enables; }
    // Never reset, so a test reads it before the step it watches and compares the difference.
    int enables = 0;
};
inline FURROW_NO_HANDLERS(Probe)

    struct RewardButton {
    // A rewarded button with an icon, the icon with a glow, all switched on; the widget comes
    // alive when `activate` is called.
    explicit RewardButton(engine::Engine& e, bool with_icon = true) {
        // Created switched off, so nothing below wakes while the tree is being built; the check
        // first runs, in activate(), with its button, icon and glow already in place.
        Object& b = e.create_object("RewardedButton", nullptr, false);
        object = b;
        button = b.add_component<engine::Button>("Watch");
        if (with_icon) {
            Object& i = e.create_object("Icon", &b);
            icon = i;
            probe = i.add_component<Probe>();
            e.create_object("IconGlow", &i);
        }
        check = b.add_component<RewardReadyCheck>();
    }
    void activate() { object->set_active(true); }
    bool ready() const { return button->interactable; }
    // Looks through the parents as well, so it is false while the button object itself is off. It
    // must not be called on a widget built without an icon, where `icon` was never set.
    bool icon_shown() const { return icon->active_in_hierarchy(); }

    Ref<Object> object, icon;
    Ref<engine::Button> button;
    Ref<Probe> probe;
    Ref<RewardReadyCheck> check;
};

TEST(RewardReadyCheck, KeepsTheButtonOffUntilARewardedAdvertCanBeShownCheckingOnRealTime) {
    AdsRig rig;
    rig.start();
    RewardButton widget(rig.engine);
    widget.activate();
    EXPECT_EQ(widget.check->RewardedBtn.get(), widget.button.get());
    // Three matches the button object, the icon and the glow. A button without children gets an
    // empty list, not a list of one.
    EXPECT_EQ(widget.check->heirarchy.size(), 3u);
    EXPECT_FALSE(widget.ready());
    EXPECT_FALSE(widget.icon_shown());

    rig.engine.set_time_scale(0);  // the checks run on while the game is paused
    rig.manager().RequestAndLoadRewardedAd(0);
    // At 60 frames a second this is 1.5 s, enough for the load to finish but short of the check at
    // 2 s. Then 29 frames make 119, still too early, and one more makes 120, which is 2 s.
    rig.frames(90);
    // Asserted first, so that a button still off on the next line can only mean the check has not
    // come round, not that the advert is missing.
    ASSERT_TRUE(rig.manager()._rewardedAd[0]);
    EXPECT_FALSE(widget.ready());  // loaded, but the next check is at 2 s
    rig.frames(29);
    EXPECT_FALSE(widget.ready());
    rig.frames(1);
    EXPECT_TRUE(widget.ready());
    EXPECT_TRUE(widget.icon_shown());
    // icon_shown() says nothing about the glow, so its own switch is read here: the whole subtree
    // has to come back on, not just the direct child.
    EXPECT_TRUE(rig.engine.find_objects("IconGlow").front()->active_self());

    // Watched: the button stays on until the widget is next enabled.
    rig.controller().ShowRewardedAd_Admob(0, rig.caller().reward());
    rig.close_ad();
    EXPECT_TRUE(widget.ready());
}

TEST(RewardReadyCheck, EnabledAgainWithAnAdvertReadyItTurnsTheChildrenOffAndOnInTheSameFrame) {
    AdsRig rig;
    rig.start();
    // Loaded before the widget wakes, so the very first check succeeds and no 2 s wait is needed.
    rig.load(Kind::rewarded);
    RewardButton widget(rig.engine);
    widget.activate();
    EXPECT_TRUE(widget.ready());
    EXPECT_TRUE(widget.icon_shown());
    widget.object->set_active(false);
    // Read while the widget is off, so the comparison below counts only the second activation.
    const int enables = widget.probe->enables;
    widget.object->set_active(true);
    // No frame has run: on_enable hid the icon, the routine's first step showed it again.
    EXPECT_TRUE(widget.ready());
    EXPECT_TRUE(widget.icon_shown());
    EXPECT_TRUE(widget.probe->is_active_and_enabled());
    // Exactly one more: hiding and showing the icon during the parent's activation must not wake
    // the icon's components twice.
    EXPECT_EQ(widget.probe->enables, enables + 1);
}

TEST(RewardReadyCheck, AButtonWithoutChildrenOnlyChangesWhetherItTakesClicks) {
    AdsRig rig;
    rig.start();
    RewardButton widget(rig.engine, false);
    widget.activate();
    EXPECT_FALSE(widget.ready());
    EXPECT_TRUE(widget.check->heirarchy.empty());
    rig.load(Kind::rewarded);
    // The first check has already failed, so the button has to wait for a later one; 2 s is a full
    // interval and is sure to contain one.
    rig.seconds(2);
    EXPECT_TRUE(widget.ready());
    // With no children to hide, the check must not switch off the object it runs on, or its own
    // routine would stop with it.
    EXPECT_TRUE(widget.object->active_self());
}

TEST(RewardReadyCheck, KeepsCheckingUntilAControllerIsLive) {
    AdsRig rig({.start_offline = false});
    RewardButton widget(rig.engine);
    rig.engine.keep_alive(*widget.object);  // through the first scene's load
    widget.activate();
    // Several 2 s checks pass in this time. Finding no controller must not end the routine, or the
    // button would stay off after start() below.
    rig.seconds(5);  // no controller yet
    EXPECT_FALSE(widget.ready());
    rig.start();
    // The start-up requests the rewarded advert 4 s after the interstitial.
    rig.seconds(9);
    EXPECT_TRUE(widget.ready());
    EXPECT_TRUE(widget.icon_shown());
}

TEST(RewardReadyCheck, AManagerWithoutRewardedSlotsLeavesTheButtonOffAndSaysSoOnce) {
    AdsRig rig({.rewarded_units = 0});
    rig.start();
    RewardButton widget(rig.engine);
    widget.activate();
    // Long enough for about five more checks, so a message written at each one would push the
    // count below past one.
    rig.seconds(10);
    EXPECT_FALSE(widget.ready());
    EXPECT_EQ(rig.count("RewardReadyCheck: the AdMob manager has no rewarded slot 0"), 1u);
}

TEST(InterstitialTriggers, EachShowingOfThePanelAsksOnceAndNothingHappensOffline) {
    AdsRig rig;
    rig.start();
    Object& panel = rig.engine.create_object("WinPanel", nullptr, false);
    panel.add_component<showinterwin>();
    panel.set_active(true);
    EXPECT_TRUE(rig.overlay_shown());
    // Half a second between the two showings, so the second request comes soon after the first and
    // must still be made.
    rig.frames(30);
    panel.set_active(false);
    panel.set_active(true);
    EXPECT_EQ(rig.count("###AdsController### RequestAndLoadInterstitialAd in loading"), 2u);
    // Gives the interstitial time to come up so that it can be closed; the offline part needs to
    // start with nothing on screen.
    rig.seconds(4);
    rig.close_ad();

    intershow& button = rig.engine.create_object("InterButton").add_component<intershow>();
    rig.device->set_network(false);
    panel.set_active(false);
    // Cleared after the panel is switched off, so the log can hold only what the offline showing
    // and the button press write.
    rig.log.clear();
    panel.set_active(true);
    button.showinter();
    EXPECT_TRUE(rig.log.entries().empty());
    EXPECT_FALSE(rig.overlay_shown());

    rig.device->set_network(true);
    // The same button works once the network is back, which shows that the silence above came from
    // being offline and not from a dead widget.
    button.showinter();
    EXPECT_TRUE(rig.overlay_shown());
}

TEST(Testingads, TheLabelSaysWhetherTestModeIsOnTwoSecondsOfGameTimeAfterThePanelStarts) {
    for (const bool test_mode : {true, false}) {
        SCOPED_TRACE(test_mode);
        AdsRig rig({.configure = [test_mode](AdsController& c, AdmobManager&) { c.TestMode = test_mode; }});
        rig.start();
        Object& panel = rig.engine.create_object("AdTestPanel", nullptr, false);
        Testingads& tests = panel.add_component<Testingads>();
        panel.add_component<MaxMediation>();
        panel.add_component<QuenzelAdsManager>();
        tests.adstext = rig.engine.create_object("adstext", &panel).add_component<engine::Text>();
        panel.set_active(true);
        // Lets the panel start, and its 2 s wait begin, before the clock is stopped.
        rig.frames(1);
        rig.engine.set_time_scale(0);
        // More than twice the wait in real time: a label that ignored the time scale would already
        // have changed.
        rig.seconds(5);
        EXPECT_EQ(tests.adstext->text, "");
        rig.engine.set_time_scale(1);
        // With the clock running, 119 frames fall one short of 2 s; the single frame after them
        // makes 120 and sets the label.
        rig.frames(119);
        EXPECT_EQ(tests.adstext->text, "");
        rig.frames(1);
        EXPECT_EQ(tests.adstext->text, test_mode ? "TestMode is ON" : "TestMode is OFF");
    }
}

TEST(Testingads, ItsRewardIsAnErrorLineWhateverTheDebugSwitchSays) {
    AdsRig rig({.debug = false});
    rig.start();
    rig.load(Kind::rewarded);
    Testingads& tests = rig.engine.create_object("AdTestPanel").add_component<Testingads>();
    tests.call("ShowRewarded_Admob");
    ASSERT_EQ(rig.on_screen(), "rewarded");
    // Half a second short of the reward, then a second more to pass it, so the line is pinned to
    // within that second.
    rig.seconds(engine::kRewardSeconds - 0.5);
    EXPECT_FALSE(rig.logged("REWARDED"));
    rig.seconds(1);
    // Asserted because the loop below would pass without checking anything if no such entry
    // existed.
    ASSERT_EQ(rig.count("REWARDED"), 1u);
    for (const auto& entry : rig.log.entries()) {
        if (entry.text == "REWARDED") {
            EXPECT_EQ(entry.level, engine::LogLevel::error);
        }
    }
}

}  // namespace
}  // namespace furrow::ads_test
