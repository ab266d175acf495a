// The AdMob manager's start-up: the chain from the first frame to the first loads, the cookie
// question, the consent flow and its failures, the low-end device refusal, the re-run when the tracking
// step completes, the region check and the privacy extras of every request.

#include <gtest/gtest.h>

#include "platform/engine/fields.h"
#include "services/AttPermissionRequest.h"
#include "tests/ads/admob_fixture.h"

namespace furrow::ads_test {
namespace {

// Drives a simulated ads scene through its first moments and judges the result mostly from the log
// lines, the stored preferences and the number of loads the SDK received. A test passes hooks that
// alter the device, the manager and controller fields, the preferences or the country answer, and
// these shape the run that start() begins. Simulated time then moves just as far as a test asks,
// by frames, by seconds or until a given line appears, so the order of those calls is part of what
// is tested. Most of the larger tests walk a table and build a new scene for each row, so nothing
// stored or logged in one row's scene is counted in the next.
constexpr std::string_view kConsentKey = AdmobManager::ConsentKey;

TEST(AdmobStartUp, FirstLoadsGoOutZeroFourAndElevenSecondsAfterInitialisation) {
    AdsScene scene;
    scene.start();
    // Delivery is switched on before anything is asked of the SDK.
    const auto texts = scene.log.texts();
    // Searching backwards from position 0 can match only at the start of the text, so this is a
    // prefix test. A line that merely contains "ads: " further on is passed over.
    const auto first_sdk_line =
        std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("ads: ", 0) == 0; });
    // This has to be an assertion that stops the test, because the next line dereferences the
    // iterator and the end iterator must not be read.
    ASSERT_NE(first_sdk_line, texts.end());
    EXPECT_EQ(*first_sdk_line, "ads: main-thread delivery on");
    EXPECT_TRUE(scene.logged("ads: crash reporting off"));
    EXPECT_TRUE(scene.manager().startStuffLoaded);
    EXPECT_EQ(scene.sdk_loads(AdFormat::app_open), 1u) << "app-open adverts load on the first frame";

    // The elapsed time is compared with zero because a negative result means the line never came.
    // The call also leaves the clock at the moment of the match, which makes initialisation the
    // zero point for the waits below.
    ASSERT_GE(scene.seconds_until(debug("Google Mobile Ads initialization complete.")), 0);
    EXPECT_EQ(scene.sdk_loads(AdFormat::interstitial), 1u) << "the first interstitial goes out at once";
    EXPECT_EQ(scene.sdk_loads(AdFormat::rewarded), 0u);
    // Each wait is measured from the previous match. The rewarded load comes 4 seconds after
    // initialisation and the rewarded-interstitial load 7 seconds after that, 4 + 7 = 11 in total.
    // The tolerance is one frame, since work is only picked up on a frame.
    EXPECT_NEAR(scene.seconds_until("ads: load rewarded unit="), 4.0, kFrame);
    EXPECT_NEAR(scene.seconds_until("ads: load rewarded-interstitial unit="), 7.0, kFrame);
    EXPECT_EQ(scene.sdk_loads(AdFormat::banner), 0u) << "banners wait until one is shown";
    EXPECT_TRUE(scene.logged("ads: load interstitial unit=" + test_unit(AdFormat::interstitial)));
    EXPECT_FALSE(scene.logged("ads: set request configuration")) << "test mode leaves it alone";
}

TEST(AdmobStartUp, FirstLoadsRunInRealTimeWhileTheGameIsPaused) {
    AdsScene scene;
    scene.start();
    // The pause comes after start(), so the first frame has already run at normal speed and only
    // the later waits are put to the test.
    scene.engine.set_time_scale(0);
    ASSERT_GE(scene.seconds_until(debug("Google Mobile Ads initialization complete.")), 0);
    // Here the whole 11 seconds are measured in one go from initialisation. A wait counted in
    // scaled time would make no progress at a scale of 0, so the line would never appear.
    EXPECT_NEAR(scene.seconds_until("ads: load rewarded-interstitial unit="), 11.0, kFrame);
}

TEST(AdmobStartUp, TheCookieQuestion) {
    enum class Press { nothing, yes, no };
    struct Case {
        const char* what;
        // No value means the key is absent from the store, which is a different starting state
        // from a stored 0, an earlier refusal.
        std::optional<int> stored;
        Press press;
        bool asked;
        std::optional<int> stored_after;
        const char* answer_line;  // "" when none
    };
    // Only a stored 1 skips the question. A stored 0 brings the panel back, and the fourth row
    // shows the new answer replacing it, 0 becoming 1. The last row shows that a stored yes is
    // still announced in the log although nobody pressed anything.
    const Case cases[] = {
        {"first start, unanswered", std::nullopt, Press::nothing, true, std::nullopt, ""},
        {"first start, yes", std::nullopt, Press::yes, true, 1, "Consent for cookies: ACCEPTED"},
        {"first start, no", std::nullopt, Press::no, true, 0, "Consent for cookies: DECLINED"},
        {"a stored no is asked again", 0, Press::yes, true, 1, "Consent for cookies: ACCEPTED"},
        {"a stored yes is not asked", 1, Press::nothing, false, 1, "Consent for cookies: ACCEPTED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsScene scene({.scene = [](AdmobManager& m, AdsController&) { m._AskCookieConsent = true; },
                        .store =
                            [&c](engine::PrefsStore& s) {
                                // The key is written only for rows that have a value, so that the
                                // later has_key check can tell an answer the manager wrote from
                                // one that was never given.
                                if (c.stored) s.set_int(kConsentKey, *c.stored);
                            }});
        scene.start();
        EXPECT_EQ(scene.consent_panel().active_self(), c.asked);
        // The open question also pauses the game by setting the time scale to 0, and the answer
        // must set it back to 1.
        EXPECT_EQ(scene.engine.time_scale(), c.asked ? 0.0 : 1.0);
        // Three seconds pass before the check so that a start-up which ignored the open panel
        // would have had time to reach the SDK.
        scene.seconds(3);
        EXPECT_EQ(scene.logged("ads: initialize"), !c.asked) << "the network waits for the answer";

        if (c.press != Press::nothing) {
            EXPECT_TRUE((c.press == Press::yes ? scene.yes_button() : scene.no_button()).tap());
        }
        scene.seconds(1);
        // A question that was never put counts as answered. The stored yes gives asked = false and
        // so answered = true without a press, while the first row gives asked = true with no press
        // and so stays unanswered, with the panel up and the game paused.
        const bool answered = !c.asked || c.press != Press::nothing;
        EXPECT_EQ(scene.logged("ads: initialize"), answered);
        EXPECT_EQ(scene.consent_panel().active_self(), !answered);
        EXPECT_EQ(scene.engine.time_scale(), answered ? 1.0 : 0.0);
        EXPECT_EQ(scene.store().has_key(kConsentKey), c.stored_after.has_value());
        if (c.stored_after) {
            EXPECT_EQ(scene.store().get_int(kConsentKey), *c.stored_after);
            // The answer has to arrive in two places, the game's own preferences and the
            // application preferences on the ads side, and both must hold the same number.
            EXPECT_EQ(scene.ads->application_preference(kConsentKey), *c.stored_after);
            // Limited to rows with a press, because the stored yes was put there by the test's own
            // set-up and not by an answer.
            if (c.press != Press::nothing) {
                EXPECT_FALSE(scene.store().dirty()) << "the answer is saved at once";
            }
        }
        if (*c.answer_line) {
            EXPECT_EQ(scene.count(c.answer_line), 1u);
        }
    }
}

TEST(AdmobStartUp, TheCookieAnswerIsWrittenWhateverDebugModeSays) {
    AdsScene scene({.scene = [](AdmobManager& m, AdsController& c) {
        m._AskCookieConsent = true;
        c.DebugMode = false;
    }});
    scene.start();
    ASSERT_TRUE(scene.no_button().tap());
    scene.seconds(2);
    EXPECT_TRUE(scene.logged("Consent for cookies: DECLINED"));
    EXPECT_FALSE(scene.logged("###ADMOB###")) << "the framed lines stay quiet";
}

// The consent flow with the debug geography the country gives, and the extras every request then
// carries.
TEST(AdmobStartUp, ConsentFlowAndPrivacyExtras) {
    // Says whether a form is expected for the row and, if so, how it is answered. With none, the
    // test also requires that no form appears.
    enum class Form { none, consent, decline };
    struct Case {
        const char* country;
        const char* geography;
        Form form;
        const char* outcome;
        const char* extras;
    };
    // A form appears for the EEA and regulated US state rows only. npa is 0 after consent and 1
    // after a refusal, and also 1 where no form was shown. rdp is sent for the US rows alone and
    // follows the same answer, so a US refusal gives {npa=1, rdp=1} while a GB refusal gives
    // {npa=1}. The outcome line is the same in every row: a refusal changes the extras, not
    // whether the SDK is initialised.
    const Case cases[] = {
        {"DE", "EEA", Form::consent, "Consent obtained. Initializing ads...", "{npa=0}"},
        {"GB", "EEA", Form::decline, "Consent obtained. Initializing ads...", "{npa=1}"},
        {"US", "RegulatedUSState", Form::consent, "Consent obtained. Initializing ads...", "{npa=0, rdp=0}"},
        {"US", "RegulatedUSState", Form::decline, "Consent obtained. Initializing ads...", "{npa=1, rdp=1}"},
        {"PK", "Other", Form::none, "Consent obtained. Initializing ads...", "{npa=1}"},
        {"", "Other", Form::none, "Consent obtained. Initializing ads...", "{npa=1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + c.geography);
        // Storing the country beforehand makes it a cached answer, so it is known without a web
        // lookup by the time the consent request picks its geography.
        AdsScene scene({.store = [&c](engine::PrefsStore& s) { s.set_string("UserCountry", c.country); }});
        scene.start();
        EXPECT_TRUE(scene.logged(debug("Gathering consent.")));
        EXPECT_TRUE(scene.logged(debug("Consent CanRequestAds is False")));
        EXPECT_TRUE(scene.logged(std::string("consent: update under-age=false debug-geography=") + c.geography));
        // Half a second lets the consent update come back. The form can be on screen only after
        // that, so the checks below depend on this wait.
        scene.seconds(0.5);
        EXPECT_TRUE(scene.logged(debug("Consent information updated successfully.")));
        EXPECT_EQ(scene.consent->form_on_screen() == engine::ConsentForm::consent, c.form != Form::none);
        if (c.form != Form::none) {
            EXPECT_FALSE(scene.logged("ads: initialize")) << "the SDK waits for the form";
            scene.consent->answer_form(c.form == Form::consent);
        }
        ASSERT_GE(scene.seconds_until(debug("Google Mobile Ads initialization complete."), 2), 0);
        EXPECT_TRUE(scene.logged(debug("Consent form handled successfully.")));
        EXPECT_TRUE(scene.logged(debug(c.outcome)));
        // The first interstitial goes out as soon as initialisation completes, so its line is
        // already in the log and shows the extras that the consent answer produced.
        EXPECT_TRUE(
            scene.logged("ads: load interstitial unit=" + test_unit(AdFormat::interstitial) + " extras=" + c.extras));
    }
}

TEST(AdmobStartUp, ConsentFailuresStillInitialiseTheSdk) {
    struct Case {
        const char* what;
        const char* country;
        double offline_after;  // seconds after the first frame; 0: offline from the start
        const char* failure;
        const char* initialisation;
    };
    // The two rows break different steps. Offline from the start, the update itself fails. With
    // the network lost after 0.1 seconds, the update has already been sent and it is the form that
    // cannot be loaded, which needs a country that gets a form, hence DE. The two spaces after the
    // colon in the second failure text are part of what is compared.
    const Case cases[] = {
        {"update fails offline", "PK", 0,
         "Consent information update failed: Error making request: the device has no network.",
         "Google Mobile Ads initialization failed."},
        {"form fails offline", "DE", 0.1,
         "Consent form handling failed:  The consent form could not be loaded: the device has no network.",
         "Google Mobile Ads initialization failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsScene scene({.device = [&c](DeviceProfile& p) { p.network = c.offline_after > 0; },
                        .store = [&c](engine::PrefsStore& s) { s.set_string("UserCountry", c.country); }});
        scene.start();
        scene.seconds(c.offline_after);
        scene.device->set_network(false);
        // A failed initialisation is the expected result here, since the device is still offline.
        // The line proves that the consent failure did not end the chain before the SDK was
        // called.
        ASSERT_GE(scene.seconds_until(debug(c.initialisation), 2), 0);
        EXPECT_TRUE(scene.logged(debug(c.failure)));
        // The first loads still go out, and fail by themselves.
        ASSERT_GE(scene.seconds_until("###ADMOB### Interstitial ad 0 failed to load an ad with error : Code: 2", 3), 0);
    }
}

TEST(AdmobStartUp, RealUnitsAndTheRequestConfigurationOutsideTestMode) {
    // Both sides must leave test mode together: the simulated device is set to live adverts and
    // the controller's flag is cleared. The manager's own flag is not touched, so its later value
    // shows that it was taken from the controller.
    AdsScene scene({.device = [](DeviceProfile& p) { p.ads.live = true; },
                    .scene = [](AdmobManager&, AdsController& c) { c.TestMode = false; }});
    scene.start();
    EXPECT_FALSE(scene.manager()._TestMode) << "the controller's TestMode reaches the manager";
    EXPECT_EQ(scene.manager().InterstitialAdId[0], "ca-app-pub-1111111111111111/1000000001") << "trimmed";
    EXPECT_EQ(scene.manager()._AppOpenAdId[0], "ca-app-pub-1111111111111111/1000000004");
    // Outside test mode no debug geography is forced, whatever the country.
    EXPECT_TRUE(scene.logged("consent: update under-age=false debug-geography=none"));
    ASSERT_GE(scene.seconds_until(debug("Google Mobile Ads initialization complete.")), 0);
    EXPECT_TRUE(scene.logged(
        "ads: set request configuration child-directed=no under-age-of-consent=no publisher-first-party-id=off"));
    // Ending the text at "extras=" pins down the complete unit id, so a longer id with the same
    // beginning would not match, and leaves the extras themselves open.
    EXPECT_TRUE(scene.logged("ads: load interstitial unit=ca-app-pub-1111111111111111/1000000001 extras="));
}

TEST(AdmobStartUp, MediationAdaptersAreListedWhenAsked) {
    AdsScene scene({.scene = [](AdmobManager& m, AdsController&) { m._UseMediation = true; }});
    scene.start();
    ASSERT_GE(scene.seconds_until(debug("Google Mobile Ads initialization complete.")), 0);
    EXPECT_TRUE(scene.logged(debug("Adapter: SandboxAdapter is initialized.")));
}

TEST(AdmobStartUp, LowSpecDevices) {
    struct Case {
        const char* what;
        int ram_mb;
        int vram_mb;
        int min_ram_gb;
        bool offline;
        bool check_internet;
        bool low;
    };
    // The two memory limits treat their boundary differently. Main memory is low only below the
    // minimum: 4 GB is 4,096 MB, so 3,900 fails and 4,096 passes, and 3,900 must not be rounded up
    // to 4 GB. Graphics memory is low at 256 MB and passes at 257. The later rows ask for just 1
    // GB, so that main memory cannot be the cause of their result.
    const Case cases[] = {
        {"3,900 MB below 4 GB", 3900, 1024, 4, false, false, true},
        {"4,096 MB of 4 GB", 4096, 1024, 4, false, false, false},
        {"256 MB of graphics memory", 4096, 256, 1, false, false, true},
        {"257 MB of graphics memory", 4096, 257, 1, false, false, false},
        {"offline, connectivity checked", 4096, 1024, 1, true, true, true},
        {"offline, connectivity not checked", 4096, 1024, 1, true, false, false},
    };
    for (const Case& c : cases) {
        // Being low and being refused are separate matters. Each device is run with the stop flag
        // on and off, and only low together with stop keeps the consent flow and the SDK from
        // starting.
        for (const bool stop : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (stop ? ", stopping ads" : ", not stopping"));
            AdsScene scene({.device =
                                [&c](DeviceProfile& p) {
                                    p.system_memory_mb = c.ram_mb;
                                    p.graphics_memory_mb = c.vram_mb;
                                    p.network = !c.offline;
                                },
                            .scene =
                                [&c, stop](AdmobManager& m, AdsController&) {
                                    m.minRamSize_GB = c.min_ram_gb;
                                    m.CheckInternetConnectivity = c.check_internet;
                                    m.StopShowingAdsOnLowEndDevices = stop;
                                }});
            scene.start();
            EXPECT_EQ(scene.manager().lowDeviceSpecs(), c.low);
            scene.device->set_network(true);  // the refusal holds for the run
            // Twelve seconds go past the last of the first loads, due 11 seconds after
            // initialisation, so a load that was merely late would still be noticed.
            scene.seconds(12);
            EXPECT_EQ(scene.logged("ads: initialize"), !(c.low && stop));
            EXPECT_EQ(scene.logged("consent: update"), !(c.low && stop));
            // Only a device that comes back online passes the test again.
            if (c.low && !c.offline) {
                EXPECT_EQ(scene.sdk_loads(AdFormat::interstitial) + scene.sdk_loads(AdFormat::app_open), 0u);
                if (!stop) {
                    EXPECT_TRUE(scene.logged(debug("lowDeviceSpecs == true so returning without destroy banner")));
                }
            }
        }
    }
}

TEST(AdmobStartUp, OnAttCompletedRunsTheStartUpAgain) {
    AdsScene scene;
    scene.start();
    scene.seconds(1);
    // The earlier second lets the first run finish its consent update. Emitting sooner could find
    // that adverts may not be requested yet, and the re-run would then take the longer way.
    AttPermissionRequest::OnAttCompleted.emit();
    scene.seconds(1);
    // Ads may be requested by now, so the re-run goes straight to the SDK.
    EXPECT_EQ(scene.count(debug("Consent CanRequestAds is True")), 1u);
    EXPECT_EQ(scene.exactly("ads: initialize"), 2u);
    EXPECT_EQ(scene.sdk_loads(AdFormat::app_open), 1u) << "the per-kind set-up is done once";

    // One more subscription per enabling, none ever released.
    scene.manager().set_enabled(false);
    scene.manager().set_enabled(true);
    // Initialisation has run twice so far. Disabling and enabling leaves the old subscription in
    // place and adds another, so this one signal runs the start-up twice more, 2 + 2 = 4.
    AttPermissionRequest::OnAttCompleted.emit();
    scene.seconds(1);
    EXPECT_EQ(scene.exactly("ads: initialize"), 4u);
}

TEST(AdmobStartUp, EachRerunOfTheCookieQuestionAddsAPairOfListeners) {
    AdsScene scene({.scene = [](AdmobManager& m, AdsController&) { m._AskCookieConsent = true; }});
    scene.start();
    // The question is still open when the start-up runs again, so the same buttons receive a
    // second pair of listeners. One tap then reaches both: the answer is logged twice and the
    // consent update is requested twice.
    AttPermissionRequest::OnAttCompleted.emit();
    ASSERT_TRUE(scene.yes_button().tap());
    scene.seconds(1);
    EXPECT_EQ(scene.count("Consent for cookies: ACCEPTED"), 2u);
    EXPECT_EQ(scene.count("consent: update"), 2u);
}

TEST(AdmobStartUp, AClickAfterTheManagerIsGoneIsDroppedWithALine) {
    AdsScene scene({.scene = [](AdmobManager& m, AdsController&) { m._AskCookieConsent = true; }});
    scene.start();
    engine::Object& panel = scene.consent_panel();
    // The panel must be detached before the manager's object is destroyed, or it would go down
    // with its parent and there would be no button left to tap.
    panel.set_parent(nullptr);  // the panel outlives the manager's object
    scene.engine.keep_alive(panel);
    scene.engine.destroy(scene.manager().object());
    // One frame lets the destruction take effect before the tap.
    scene.frames(1);
    ASSERT_TRUE(scene.yes_button().tap());
    EXPECT_TRUE(scene.logged("AdmobManager.OnConsentChoice(true): dropped, its target is gone"));
    // The dropped click must have no side effect, so no answer is stored and the question remains
    // open for a later start.
    EXPECT_FALSE(scene.store().has_key(kConsentKey));
}

// --- the region check ---

TEST(AdmobRegionCheck, CachedFreshFailedAndMalformedAnswers) {
    struct Case {
        const char* what;
        std::optional<std::string> cached;
        // Supplies the server's reply. An empty optional would mean that no reply has come yet,
        // which none of these rows uses.
        std::function<std::optional<engine::WebResponse>()> answer;
        bool online;
        const char* code;
        std::optional<std::string> stored;
        const char* line;
    };
    // A cached row offers US as its web answer, so a lookup made by mistake would show in the
    // code. A fresh answer is trimmed and put in upper case before it is judged: " de\r\n" becomes
    // DE, while "Germany" is reported as GERMANY and turned down for its length, and D1 for its
    // digit. In the last row the escape character must appear in the log as the visible text \x1b,
    // so that a reply cannot send control codes to a terminal.
    const Case cases[] = {
        {"cached", "PK", [] { return country_body("US"); }, true, "PK", "PK",
         "[Region Check] Loaded cached country: PK"},
        {"cached empty", "", [] { return country_body("US"); }, true, "", "", "[Region Check] Loaded cached country: "},
        {"fresh, lower case with a line break", std::nullopt, [] { return country_body(" de\r\n"); }, true, "DE", "DE",
         "[Region Check] Detected country: DE"},
        {"server error", std::nullopt, [] { return country_error(); }, true, "", std::nullopt,
         "[Region Check] Failed to detect country, defaulting to unknown."},
        {"offline", std::nullopt, [] { return country_body("DE"); }, false, "", std::nullopt,
         "[Region Check] Failed to detect country, defaulting to unknown."},
        {"a word", std::nullopt, [] { return country_body("Germany"); }, true, "", std::nullopt,
         "[Region Check] The answer \"GERMANY\" is not a two-letter country code; it is not kept."},
        {"a digit", std::nullopt, [] { return country_body("D1"); }, true, "", std::nullopt,
         "[Region Check] The answer \"D1\" is not a two-letter country code; it is not kept."},
        {"empty", std::nullopt, [] { return country_body(" \n"); }, true, "", std::nullopt,
         "[Region Check] The answer \"\" is not a two-letter country code; it is not kept."},
        {"a page", std::nullopt, [] { return country_body("<html>\x1b[2J</html>"); }, true, "", std::nullopt,
         "[Region Check] The answer \"<HTML>\\x1b[2J</HTML>\" is not a two-letter country code; it is not kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdsScene scene({.device = [&c](DeviceProfile& p) { p.network = c.online; },
                        .store =
                            [&c](engine::PrefsStore& s) {
                                if (c.cached) s.set_string("UserCountry", *c.cached);
                            },
                        .country = c.answer});
        scene.start();
        scene.frames(3);
        // The condition groups as (cached or offline) ? 0 : 1. An offline request is still logged
        // as a GET, as the next check requires, but it never gets as far as the function that
        // supplies the answer, so it does not count as a lookup.
        EXPECT_EQ(scene.lookups, c.cached || !c.online ? 0 : 1);
        EXPECT_EQ(scene.logged("web: GET"), !c.cached);
        EXPECT_EQ(scene.manager().userCountryCode, c.code);
        // A failed or rejected answer leaves the key absent. That matters for the next start,
        // because any stored value counts as cached and would prevent a new lookup.
        EXPECT_EQ(scene.store().has_key("UserCountry"), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(scene.store().get_string("UserCountry"), *c.stored);
        }
        EXPECT_TRUE(scene.logged(c.line));
        const bool malformed = std::string_view(c.line).find("is not a two-letter") != std::string_view::npos;
        if (malformed) {
            // A malformed answer logs two lines, first the reason and then the same failure line
            // as a server error.
            EXPECT_TRUE(scene.logged("[Region Check] Failed to detect country, defaulting to unknown."));
        }
        if (!c.cached && c.stored) {
            EXPECT_FALSE(scene.store().dirty()) << "the code is saved at once";
        }
    }
}

TEST(AdmobRegionCheck, ADetectedCountryReachesTheNextRequests) {
    AdsScene scene({.country = [] { return country_body("us"); }});
    scene.start();
    scene.frames(2);
    ASSERT_EQ(scene.manager().userCountryCode, "US");
    // The request is built directly, after the lookup has finished, to show that the code is read
    // when a request is made. No form has been answered, so npa is 1, and the detected US adds
    // rdp=1. Comparing the whole map also catches any extra entry that should not be there.
    EXPECT_EQ(scene.manager().CreateAdRequest().extras,
              (std::map<std::string, std::string>{{"npa", "1"}, {"rdp", "1"}}));
}

TEST(AdmobRegionCheck, TheRequestIsReleasedWhenTheRoutineIsAbandoned) {
    // The empty optional keeps the request waiting, so it is still pending when the routine is
    // abandoned.
    AdsScene scene({.country = [] { return std::optional<engine::WebResponse>(); }});
    scene.start();
    scene.frames(5);
    ASSERT_EQ(scene.web->pending(), 1u);
    // Deactivating the object ends the routine in mid-wait. The request must be released with it,
    // which shows as a cancelled line and a pending count that falls from 1 to 0.
    scene.manager().object().set_active(false);
    scene.frames(1);
    EXPECT_TRUE(scene.logged("web: GET " + std::string(kCountryUrl) + " cancelled"));
    EXPECT_EQ(scene.web->pending(), 0u);
    scene.seconds(11);  // past the request's time limit: nothing comes back
    EXPECT_FALSE(scene.logged("[Region Check]"));
    EXPECT_FALSE(scene.store().has_key("UserCountry"));
}

}  // namespace
}  // namespace furrow::ads_test

namespace furrow::ads_test {
namespace {

// What a script's expect-field reads of the manager.
TEST(AdmobFields, ScriptsReadTheSlotsAndFlags) {
    AdsScene scene(
        {.scene = [](AdmobManager& m, AdsController&) { m.Advanced.OnlyHideTopBannersWhenAppOpenShown = true; }});
    scene.start();
    // Three seconds are enough for the app-open advert to fill its slot and too few for the
    // rewarded one, whose load is due 4 seconds after initialisation. The table below relies on
    // that gap.
    scene.seconds(3);
    struct Case {
        const char* path;
        const char* text;
    };
    // The paths cover a plain name, an index in brackets and a dotted member. A slot that holds an
    // advert reads as true and an empty one as false, so a script can test for an advert without
    // knowing its type.
    const Case cases[] = {
        {"userCountryCode", "PK"},
        {"startStuffLoaded", "true"},
        {"_appOpenAd[0]", "true"},
        {"isLoadingAppopenAd[0]", "true"},
        {"_rewardedAd[0]", "false"},
        {"_bannerShowing[1]", "false"},
        {"Advanced.OnlyHideTopBannersWhenAppOpenShown", "true"},
        {"CoolDownTime_Temp", "0"},
        {"InterstitialAdId[0]", "ca-app-pub-3940256099942544/1033173712"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const engine::FieldRead read = engine::read_field(scene.manager(), c.path);
        // A path that cannot be read gives no value, only an error text. The test stops here in
        // that case, because the next line dereferences the value.
        ASSERT_TRUE(read.value) << read.error;
        EXPECT_TRUE(engine::field_equals(*read.value, c.text)) << engine::field_text(*read.value);
    }
}

}  // namespace
}  // namespace furrow::ads_test
