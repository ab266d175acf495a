#pragma once
// The character picker: each character button may have a glow child, found by name on the first
// frame; choosing a character lights its button's glow and puts out every other. A button without
// a glow child is never highlighted.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow {

struct CharacterButton {
    engine::Ref<engine::Object> buttonObject;
    std::string glowChildName = "Glow";
    engine::Ref<engine::Object> glowObject;  // found on the first frame; empty without such a child
};

class CharacterSelector : public engine::Component {
public:
    FURROW_COMPONENT(CharacterSelector)

    std::vector<CharacterButton> characters;

    void on_first_frame() override;
    // The pressed button's object; one that is no entry's button puts every glow out.
    void OnCharacterSelected(const engine::Object* selectedButton);
};

}  // namespace furrow
