#pragma once
// The alert panel: a modal message with a title, a message and up to three buttons, shown three
// ways: with OK, with Yes and No running the caller's actions, or self-hiding after a time (a tap
// on the panel closes it sooner). The message box takes a fixed share of the canvas width and
// the height of the message wrapped at that width.
//
// One panel is live: a second one destroys its own object when it is created. Replacement rules:
// a show while another alert is open replaces its texts and buttons in place; a waiting alert
// (OK, Yes/No) shown over a self-hiding one stops the self-hiding; a self-hiding alert shown over
// a waiting one hides after its own time.

#include <string>

#include "platform/engine/callback.h"
#include "platform/engine/engine.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/ui.h"

namespace furrow {

class AlertMessage : public engine::Component {
public:
    FURROW_COMPONENT(AlertMessage)

    static inline engine::Ref<AlertMessage> Instance;

    // Shown and hidden as a whole; a tap on it closes a self-hiding alert.
    engine::Ref<engine::Object> alertPanel;
    // Its parent object is the title box.
    engine::Ref<engine::RichText> titleText;
    engine::Ref<engine::RectTransform> dialogueBoxRect;
    engine::Ref<engine::RichText> messageText;
    int paddingPercentageHorizontal = 20;
    engine::Callback Yes;
    engine::Callback No;
    engine::Ref<engine::Button> yesButton;
    engine::Ref<engine::Button> noButton;
    engine::Ref<engine::Button> okayButton;
    // An alert that waits for the player is open.
    bool showAlertCalled = false;
    engine::Ref<engine::RectTransform> canvasRect;

    void on_create() override;
    void on_first_frame() override;
    void on_enable() override { RegisterCloseEvent(); }
    void on_disable() override { UnregisterCloseEvent(); }

    void ShowAlert_Ok(const std::string& title, const std::string& message);
    void ShowAlert_YesNo(const std::string& title, const std::string& message, engine::Callback yes,
                         engine::Callback no);
    void ShowAlert_AutoHide(const std::string& title, const std::string& message, float displayTime);
    void HideAlert();
    void OnClick_YesButton();
    void OnClick_NoButton();

    float GetCanvasMaxWidth() const;
    // Whether a self-hiding alert's routine is running.
    bool SelfHiding() const;

private:
    // The steps every show shares: waiting or self-hiding, tap-to-close, texts, buttons, title box.
    void Prepare(const std::string& title, const std::string& message, bool waits, bool showYes, bool showNo,
                 bool showOkay);
    void RegisterCloseEvent();
    void UnregisterCloseEvent();
    void SetAlertPanelTexts(const std::string& title, const std::string& message);
    void SetAlertPanelButtons(bool showYes, bool showNo, bool showOkay);
    void ShowAlertPanel();
    engine::Routine ShowAndHideAlert(float displayTime);

    engine::RoutineId selfHide_;
};

}  // namespace furrow
