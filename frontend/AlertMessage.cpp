/*
 * Fills one alert panel and shows it in one of three forms: an Ok alert or a Yes/No alert, which
 * wait for a button, and one that hides itself after a time or on a tap. Each form goes through
 * Prepare, which sets the texts, the buttons and the tap-to-close, before the panel is shown and
 * sized. The flag showAlertCalled is true while a waiting alert is up, and the timing routine
 * reads it so as not to close an alert that replaced its own.
 */
#include "frontend/AlertMessage.h"

#include "platform/engine/single_instance.h"
#include "platform/ui/pointer_trigger.h"

namespace furrow {

FURROW_HANDLER_TABLE(AlertMessage, FURROW_HANDLER(HideAlert), FURROW_HANDLER(OnClick_YesButton),
                     FURROW_HANDLER(OnClick_NoButton))

namespace {

// The panel's trigger, leaving out one that is to be destroyed at the end of this frame: an
// alert shown again in the frame that removed its tap-to-close must get a working one.
engine::PointerEventTrigger* live_trigger(engine::Object& panel) {
    for (const auto& c : panel.components())
        if (auto* trigger = engine::component_cast<engine::PointerEventTrigger>(c.get());
            trigger && !trigger->destroy_pending())
            return trigger;
    return nullptr;
}

}  // namespace

namespace {
// A second panel (a splash loaded again) takes its object with it.
constexpr engine::SingleInstance kOnePanel{.duplicate = engine::SingleInstance::Duplicate::destroys_object,
                                           .duplicate_goes_on = false};
}  // namespace

void AlertMessage::on_create() { engine::claim_single_instance(*this, Instance, kOnePanel); }

// Okay goes straight to HideAlert, while Yes and No run the caller's callback first.
void AlertMessage::on_first_frame() {
    yesButton->on_click.bind<&AlertMessage::OnClick_YesButton>(*this);
    noButton->on_click.bind<&AlertMessage::OnClick_NoButton>(*this);
    okayButton->on_click.bind<&AlertMessage::HideAlert>(*this);
}

// Runs before ShowAlertPanel, which measures the message text set here.
void AlertMessage::Prepare(const std::string& title, const std::string& message, bool waits, bool showYes, bool showNo,
                           bool showOkay) {
    showAlertCalled = waits;
    // Only a self-hiding alert closes on a tap.
    if (waits)
        UnregisterCloseEvent();
    else
        RegisterCloseEvent();
    SetAlertPanelTexts(title, message);
    SetAlertPanelButtons(showYes, showNo, showOkay);
    // The title's parent object is switched off with an empty title, so no empty box is left.
    if (engine::Object* titleBox = titleText->object().parent()) titleBox->set_active(!title.empty());
}

void AlertMessage::ShowAlert_Ok(const std::string& title, const std::string& message) {
    Prepare(title, message, true, false, false, true);
    ShowAlertPanel();
}

void AlertMessage::ShowAlert_YesNo(const std::string& title, const std::string& message, engine::Callback yes,
                                   engine::Callback no) {
    Prepare(title, message, true, true, true, false);
    Yes = std::move(yes);
    No = std::move(no);
    ShowAlertPanel();
}

void AlertMessage::ShowAlert_AutoHide(const std::string& title, const std::string& message, float displayTime) {
    Prepare(title, message, false, false, false, false);
    // Both alerts leave showAlertCalled false, so an old timer left running would hide the new
    // one: a 3 s alert followed by another at 2 s would take that down at 3 s.
    stop_routine(selfHide_);
    selfHide_ = start_routine("ShowAndHideAlert", ShowAndHideAlert(displayTime));
}

void AlertMessage::SetAlertPanelTexts(const std::string& title, const std::string& message) {
    titleText->text = title;
    messageText->text = message;
}

void AlertMessage::SetAlertPanelButtons(bool showYes, bool showNo, bool showOkay) {
    yesButton->object().set_active(showYes);
    noButton->object().set_active(showNo);
    okayButton->object().set_active(showOkay);
}

void AlertMessage::ShowAlertPanel() {
    alertPanel->set_active(true);
    messageText->word_wrapping = true;
    messageText->overflow = engine::TextOverflow::overflow;
    // Twice: the first pass reads the height wrapped at the old width, the second at the new one.
    for (int pass = 0; pass < 2; ++pass)
        dialogueBoxRect->size = {GetCanvasMaxWidth(), messageText->preferred_height()};
}

// The padding is a percentage taken off the canvas width: 800 wide with a padding of 10 gives 800
// + 800 * -0.1 = 720.
float AlertMessage::GetCanvasMaxWidth() const {
    const float w = canvasRect->size.x;
    return w + w * (static_cast<float>(paddingPercentageHorizontal) / -100.0f);
}

// Counts the frame it starts in: with 1 s to show and frames of 0.25 s, it hides the panel after
// four waits.
engine::Routine AlertMessage::ShowAndHideAlert(float displayTime) {
    ShowAlertPanel();
    float elapsed = 0;
    while (true) {
        if (elapsed >= displayTime) {
            // The time is tested before the replacement check below, so the flag is needed here
            // too.
            if (!showAlertCalled) HideAlert();
            co_return;
        }
        // A waiting alert has replaced this one.
        if (showAlertCalled) co_return;
        elapsed += static_cast<float>(engine().delta_time());
        co_await engine::next_frame();
    }
}

// Follows the timer, not the panel: a tap hides the panel without stopping the routine.
bool AlertMessage::SelfHiding() const { return engine().routines().state(selfHide_) == engine::RoutineState::running; }

void AlertMessage::HideAlert() {
    showAlertCalled = false;
    alertPanel->set_active(false);
}

// The callback runs with the panel still active; the panel is hidden once it returns.
void AlertMessage::OnClick_YesButton() {
    Yes();
    HideAlert();
}

void AlertMessage::OnClick_NoButton() {
    No();
    HideAlert();
}

void AlertMessage::RegisterCloseEvent() {
    engine::Object& panel = *alertPanel;
    engine::PointerEventTrigger* trigger = live_trigger(panel);
    if (!trigger) trigger = &panel.add_component<engine::PointerEventTrigger>();
    trigger->entries.push_back({engine::PointerEvent::click, engine::Callback::to<&AlertMessage::HideAlert>(*this)});
}

void AlertMessage::UnregisterCloseEvent() {
    engine::Object& panel = *alertPanel;
    engine::PointerEventTrigger* trigger = live_trigger(panel);
    if (!trigger) return;
    // The trigger lives until the end of the frame, so its entries go now: a click before then
    // must not close a waiting alert.
    trigger->entries.clear();
    engine().destroy(*trigger);
}

}  // namespace furrow
