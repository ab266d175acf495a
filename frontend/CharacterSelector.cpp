#include "frontend/CharacterSelector.h"

namespace furrow {

// The choice takes the button's object, which no handler table entry can carry: scenes bind it
// in code.
FURROW_NO_HANDLERS(CharacterSelector)

void CharacterSelector::on_first_frame() {
    for (CharacterButton& entry : characters)
        if (entry.buttonObject)
            if (engine::Object* glow = entry.buttonObject->find_child(entry.glowChildName)) entry.glowObject = glow;
}

void CharacterSelector::OnCharacterSelected(const engine::Object* selectedButton) {
    for (CharacterButton& entry : characters)
        if (entry.glowObject)
            entry.glowObject->set_active(selectedButton && entry.buttonObject.get() == selectedButton);
}

}  // namespace furrow
