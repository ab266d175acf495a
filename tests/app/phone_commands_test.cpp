// The runner's commands for the phone's own screens and services, and expect-field, on the kiosk
// test scene.

#include <gtest/gtest.h>

#include "tests/app/app_fixture.h"
#include "tests/support/loopback_server.h"

namespace furrow::app::testing {
namespace {

// A script written to a temporary directory is run against the Kiosk scene through run_cli, and
// the exit code comes back with the error text. Where success is expected, the assertions live in
// the script as expect- lines and the C++ side checks for kExitOk. Where failure is expected,
// failure() cuts the location off the error text so that the message can be compared whole. The
// script and the data directory share one TempDir, so two runs in one test use the same data path.
class PhoneCommands : public ::testing::Test {
protected:
    CliResult run(std::string_view text, std::vector<std::string> extra = {}) {
        write_file(tmp_.path() / "kiosk.script", text);
        std::vector<std::string> args{"run",           (tmp_.path() / "kiosk.script").string(),
                                      "--data",        (tmp_.path() / "data").string(),
                                      "--start-scene", "Kiosk"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_cli(args);
    }
    // The message of a failed run, without its FILE:LINE.
    static std::string failure(const CliResult& r) {
        // The search for ": " starts at ".script:", so an earlier colon in the text cannot end the
        // location. With "k.script:2: bad\n", at is 10 and the length is 16 - 10 - 3 = 3, which
        // leaves "bad" without the final newline. Text that has no location comes back whole.
        const std::size_t at = r.err.find(": ", r.err.find(".script:"));
        return at == std::string::npos ? r.err : r.err.substr(at + 2, r.err.size() - at - 3);
    }

private:
    TempDir tmp_;
};

TEST_F(PhoneCommands, AdvertsAreWatchedClosedAndSeen) {
    // The coins are checked straight after watch-ad, but Kiosk.closed is checked a frame after
    // each advert goes.
    const CliResult r = run(R"(wait 1.5
expect-field Kiosk.ready[1] true
expect-ad none
call Kiosk.ShowRewarded
expect-ad rewarded
watch-ad
expect-field Kiosk.coins 10
expect-ad none
frames 1
expect-field Kiosk.closed 1
call Kiosk.ShowInterstitial
expect-ad interstitial
close-ad
frames 1
expect-field Kiosk.closed 2
call Kiosk.ShowBanner
wait 1.5
expect-banner 0 shown
call Kiosk.HideBanner
expect-banner 0 hidden
expect-log "ads: load rewarded unit=ca-app-pub-3940256099942544/5224354917 extras={npa=1}"
)");
    EXPECT_EQ(r.code, kExitOk) << r.err;
}

TEST_F(PhoneCommands, NoFillFailsEveryLoadInTheLog) {
    // A false ready flag could also mean a load still under way; the three logged messages show
    // that the loads ended in failure.
    const CliResult r = run(R"(wait 1.5
expect-field Kiosk.ready[0] false
expect-field Kiosk.ready[1] false
expect-field Kiosk.ready[2] false
expect-log-count "Message: No fill." 3
)",
                            {"--ad-fill", "0"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
}

TEST_F(PhoneCommands, FailuresSayWhatWasOnScreen) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"close-ad\n", "expected a full-screen advert on screen, got none"},
        {"watch-ad\n", "expected a rewarded advert on screen, got none"},
        {"wait 1.5\ncall Kiosk.ShowInterstitial\nwatch-ad\n",
         "expected a rewarded or rewarded-interstitial advert on screen, got interstitial #1"},
        {"wait 1.5\ncall Kiosk.ShowInterstitial\nexpect-ad app-open\n",
         "expected app-open on screen, got interstitial #1"},
        {"expect-banner 0 shown\n", "expected banner 0 shown, got 0 banner views"},
        {"consent-form consent\n", "expected a consent form on screen, got none"},
        {"tracking allow\n", "expected the tracking prompt on screen, got none"},
        {"frames 1\nexpect-field Kiosk.coins 5\n", "expected Kiosk.coins = \"5\", got \"0\""},
        {"frames 1\nexpect-field Kiosk.nothing 1\n",
         "expected a field Kiosk.nothing, got none: Kiosk publishes no field 'nothing'; it publishes coins, country, "
         "lookup_done, ready, consent, tracking, app_open_can_show, closed"},
        {"frames 1\nexpect-field Kiosk.ready[3] true\n",
         "expected a field Kiosk.ready[3], got none: ready: it is a list of 3, read as [0] to [2], got [3]"},
        {"expect-field Nobody.x 1\n", "expected a component of class 'Nobody', got none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const CliResult r = run(c.script);
        EXPECT_EQ(r.code, kExitFailed);
        EXPECT_EQ(failure(r), c.message);
    }
}

TEST_F(PhoneCommands, TheScriptAnswersTheCountryLookup) {
    struct Case {
        std::string script;
        std::string country;
    };
    // An answer of " de" must be read without its space. The hanging lookup is still open after
    // 9.9 s and has failed by 10.1 s, which brackets its time limit.
    const Case cases[] = {
        {"frames 2\n", "failed"},
        {"country-answer \" de\"\nframes 2\n", "de"},
        {"country-answer hang\nwait 9.9\nexpect-field Kiosk.lookup_done false\nwait 0.2\n", "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The expected country becomes the script's last line, so a wrong one fails the run
        // itself.
        const CliResult r = run(c.script + "expect-field Kiosk.country " + c.country + "\n");
        EXPECT_EQ(r.code, kExitOk) << r.err;
    }
}

TEST_F(PhoneCommands, ARealLookupHoldsVirtualTimeUntilItIsAnswered) {
    test_support::LoopbackServer server;
    // The server takes 300 ms; frames would race past that, but virtual time waits for the answer,
    // which the frame after the request delivers.
    const CliResult r =
        run("frames 2\nexpect-field Kiosk.country de\n", {"--country-url", server.url("/slow-country")});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // Scripted and real answers exclude each other: this is refused although the server is still
    // up.
    const CliResult scripted = run("country-answer de\n", {"--country-url", server.url("/country")});
    EXPECT_EQ(scripted.code, kExitFailed);
    EXPECT_EQ(failure(scripted),
              "expected the script to answer the country lookup, got --country-url: the lookup is real");
}

TEST_F(PhoneCommands, ConsentFormAndTrackingPromptAreAnswered) {
    // Declining leaves the status at 2 yet lets adverts be requested. Kiosk.tracking is checked
    // again after ReadTracking, not straight after the prompt is answered.
    const CliResult r = run(R"(wait 0.5
expect-field Kiosk.consent.status 2
expect-field Kiosk.consent.can_request_ads false
call Kiosk.AskConsent
frames 1
consent-form decline
frames 1
expect-field Kiosk.consent.status 2
expect-field Kiosk.consent.can_request_ads true
expect-field Kiosk.tracking 0
tracking allow
call Kiosk.ReadTracking
expect-field Kiosk.tracking 3
)",
                            {"--platform", "ios"});
    EXPECT_EQ(r.code, kExitOk) << r.err;
}

TEST_F(PhoneCommands, TheClockMovesAnAdvertPastItsExpiry) {
    // The clock steps add up to 14399 s and then 14401 s, one second either side of four hours.
    // CheckAppOpen is called after each step, before the field is read.
    const CliResult r = run(R"(wait 1.5
call Kiosk.CheckAppOpen
expect-field Kiosk.app_open_can_show true
clock +14399
call Kiosk.CheckAppOpen
expect-field Kiosk.app_open_can_show true
clock +2
call Kiosk.CheckAppOpen
expect-field Kiosk.app_open_can_show false
)");
    EXPECT_EQ(r.code, kExitOk) << r.err;
    // A step without its plus sign is a usage error, not a failed expectation.
    EXPECT_EQ(run("clock 5\n").code, kExitUsage);
}

}  // namespace
}  // namespace furrow::app::testing
