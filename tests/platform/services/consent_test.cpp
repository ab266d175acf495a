// The consent sandbox: the status each geography gives, the form and its answers, and what is
// kept between runs.

#include <gtest/gtest.h>

#include <memory>

#include "platform/consent/sandbox_consent.h"
#include "tests/platform/services/services_fixture.h"

namespace furrow::engine::testing {
namespace {

// Takes the consent sandbox through a player's whole path: an update turns the geography into a
// status, the form shows if that status requires it, and the answer decides whether ads may be
// requested. Answers reach the journal through callbacks built by `noted`, so a test has to step
// frames before it reads them. An update must succeed before a form can be asked for. The answer
// is kept in the device's data directory, and a second fixture pointed at the same directory plays
// the next run.
struct ConsentFixture : ServicesFixture {
    using ServicesFixture::ServicesFixture;

    SandboxConsent& install() { return engine.add_system_as<ConsentInformation, SandboxConsent>(engine, *device); }

    // The label goes in front of the outcome, giving lines such as "form ok" or "update error:
    // ...", so answers from different calls can be told apart in one journal.
    FormCallback noted(std::string what) {
        return note<std::optional<FormError>>(
            [what](std::optional<FormError> e) { return what + (e ? " error: " + e->message : std::string(" ok")); });
    }
    // Steps 18 frames (0.3 s at 1/60 s) after the request, so callers can read the new status as
    // soon as this returns. Without a geography the parameters carry no debug settings at all.
    void update(ConsentInformation& consent, std::optional<DebugGeography> geography) {
        ConsentRequestParameters parameters;
        if (geography) parameters.debug = ConsentDebugSettings{*geography, {}};
        consent.update(parameters, noted("update"));
        seconds(0.3);
    }
};

TEST(SandboxConsent, EachGeographyGivesItsStatus) {
    struct Case {
        std::optional<DebugGeography> geography;
        ConsentStatus status;
        bool form;
    };
    const Case cases[] = {
        {DebugGeography::eea, ConsentStatus::required, true},
        {DebugGeography::regulated_us_state, ConsentStatus::required, true},
        {DebugGeography::other, ConsentStatus::not_required, false},
        {std::nullopt, ConsentStatus::not_required, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geography ? std::string(debug_geography_name(*c.geography)) : "no debug settings");
        ConsentFixture f;
        SandboxConsent& consent = f.install();
        EXPECT_EQ(consent.consent_status(), ConsentStatus::undetermined);
        EXPECT_FALSE(consent.can_request_ads());
        f.update(consent, c.geography);
        EXPECT_EQ(consent.consent_status(), c.status);
        EXPECT_EQ(consent.can_request_ads(), !c.form);
        consent.load_and_show_form_if_required(f.noted("form"));
        f.frames(1);
        EXPECT_EQ(consent.form_on_screen() == ConsentForm::consent, c.form);
        // When a form is needed, its callback stays silent until the player answers, so "form ok"
        // can be expected here only for the rows without a form.
        if (!c.form) {
            EXPECT_EQ(f.listener.journal.back(), "form ok");
        }
    }
}

TEST(SandboxConsent, ConsentObtainsADeclineAllowsAdsAndIsNotAskedAgain) {
    for (const bool consents : {true, false}) {
        SCOPED_TRACE(consents ? "consent" : "decline");
        ConsentFixture f;
        SandboxConsent& consent = f.install();
        f.update(consent, DebugGeography::eea);
        consent.load_and_show_form_if_required(f.noted("form"));
        f.seconds(1);
        EXPECT_EQ(f.listener.journal.size(), 1u) << "the form waits for the player";
        ASSERT_TRUE(consent.answer_form(consents));
        EXPECT_EQ(consent.form_on_screen(), ConsentForm::none);
        f.frames(1);
        EXPECT_EQ(f.listener.journal.back(), "form ok");
        // A decline leaves the status at `required`, the same value as before the answer, yet ads
        // are allowed from then on. The status alone therefore does not show whether the player
        // has answered.
        EXPECT_EQ(consent.consent_status(), consents ? ConsentStatus::obtained : ConsentStatus::required);
        EXPECT_TRUE(consent.can_request_ads());

        // The next run reads the answer back and does not ask again.
        ConsentFixture next([&](DeviceProfile& p) { p.data_dir = f.dir.path(); });
        SandboxConsent& again = next.install();
        // Compared before any update in this run, so the value can only have come from the data
        // directory shared with `f`.
        EXPECT_EQ(again.consent_status(), consent.consent_status());
        next.update(again, DebugGeography::eea);
        again.load_and_show_form_if_required(next.noted("form"));
        next.frames(2);
        EXPECT_EQ(again.form_on_screen(), ConsentForm::none);
        EXPECT_EQ(next.listener.journal.back(), "form ok");

        // The privacy options ask again; a reset forgets everything.
        again.show_privacy_options_form(next.noted("privacy"));
        next.frames(1);
        EXPECT_EQ(again.form_on_screen(), ConsentForm::privacy_options);
        // Gives the opposite of the first answer, so the two passes cover both changes: obtained
        // to required, and required to obtained.
        again.answer_form(!consents);
        next.frames(1);
        EXPECT_EQ(again.consent_status(), consents ? ConsentStatus::required : ConsentStatus::obtained);
        again.reset();
        EXPECT_EQ(again.consent_status(), ConsentStatus::undetermined);
        EXPECT_FALSE(again.can_request_ads());
        // The file is looked for under `f.dir`, because `next` was configured to use that
        // directory and not its own.
        EXPECT_FALSE(std::filesystem::exists(f.dir.path() / SandboxConsent::file_name));
    }
}

TEST(SandboxConsent, MisuseAndAnOfflineDeviceFailWithAMessage) {
    ConsentFixture f;
    SandboxConsent& consent = f.install();
    consent.load_and_show_form_if_required(f.noted("form"));
    f.frames(1);
    EXPECT_EQ(f.listener.journal.back(), "form error: Consent information has not been updated.");
    f.update(consent, DebugGeography::other);
    consent.show_privacy_options_form(f.noted("privacy"));
    f.frames(1);
    EXPECT_EQ(f.listener.journal.back(), "privacy error: Privacy options are not required.");
    f.device->set_network(false);
    // EEA would have given `required` with a network. The status checked below is still the one
    // from the earlier `other` update.
    f.update(consent, DebugGeography::eea);
    EXPECT_EQ(f.listener.journal.back(), "update error: Error making request: the device has no network.");
    EXPECT_EQ(consent.consent_status(), ConsentStatus::not_required) << "a failed update changes nothing";
    EXPECT_FALSE(consent.answer_form(true)) << "no form on screen";
}

}  // namespace
}  // namespace furrow::engine::testing
