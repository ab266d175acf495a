#pragma once
// The consent stand-in (the flow is told in consent.h). The player's answer and the region it
// was given for live in DATA_DIR/consent.json:
//
//     {"answer":"declined","geography":"EEA"}
//
// An update answers after kUpdateSeconds of real time, a form appears the frame after it was
// asked for, and a form's callback comes the frame after the player answered.

#include <filesystem>
#include <optional>

#include "platform/consent/consent.h"
#include "platform/device/device.h"
#include "platform/engine/service_queue.h"
#include "platform/prefs/data_dir_files.h"

namespace furrow::engine {

class SandboxConsent final : public ConsentInformation {
public:
    static constexpr std::string_view file_name = data_files::consent;
    static constexpr double kUpdateSeconds = 0.25;

    SandboxConsent(Engine& engine, const Device& device);

    bool can_request_ads() const override;
    ConsentStatus consent_status() const override { return status_; }
    void update(const ConsentRequestParameters& parameters, FormCallback done) override;
    void load_and_show_form_if_required(FormCallback done) override;
    void show_privacy_options_form(FormCallback done) override;
    void reset() override;

    ConsentForm form_on_screen() const override { return form_; }
    bool answer_form(bool consent) override;

private:
    enum class Answer { none, consented, declined };

    static bool regulated(DebugGeography geography) { return geography != DebugGeography::other; }
    ConsentStatus status_for(DebugGeography geography) const;
    void reply(FormCallback& done, std::optional<FormError> error);
    void show_form(ConsentForm form, FormCallback done);
    void store();

    Engine& engine_;
    const Device& device_;
    ServiceQueue queue_;
    ConsentStatus status_ = ConsentStatus::undetermined;
    Answer answer_ = Answer::none;
    std::optional<DebugGeography> geography_;  // of the last update, in this run or the last
    ConsentForm form_ = ConsentForm::none;
    FormCallback form_done_;
};

}  // namespace furrow::engine
