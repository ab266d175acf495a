#pragma once
// A play button behind a rewarded advert, the cargo list's second play button: pressing it asks
// the ad controller for rewarded slot 0, and the play action runs once the advert rewarded the
// player or could not be shown (the controller may run neither, when all adverts are removed).
// Without a live controller the action runs at once, after the line saying the advert was not
// shown.

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class RewardedPlay : public engine::Component {
public:
    FURROW_COMPONENT(RewardedPlay)

    // What playing does: the scene binds the menu's play action to it.
    engine::UiEvent on_play;

    void request();
    void play() { on_play.invoke(); }
};

}  // namespace furrow
