#pragma once
// The loading percentage: over `loadDuration` seconds of scaled time it counts from about 1% to
// "100%" in `percentText`, then logs "Loading Complete!". It only writes text; it neither waits for
// nor drives a real load. The percentage is taken after the frame's time is added, so the last
// counted frame can read a little over 100 before the final "100%".

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class CircularLoading : public engine::Component {
public:
    FURROW_COMPONENT(CircularLoading)

    engine::Ref<engine::Text> percentText;  // may be absent
    float loadDuration = 3;
    bool autoStart = true;

    void on_first_frame() override;
    // One more run; a run already going goes on beside it.
    void StartLoading();

    // "p%" for `elapsed` of `duration`: p rounded to the nearest whole number, halves to even.
    static std::string PercentLabel(float elapsed, float duration);

private:
    engine::Routine AnimateLoading();
};

}  // namespace furrow
