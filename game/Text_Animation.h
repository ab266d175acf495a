#pragma once
// Types a world-space label out character by character, once per object life.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace furrow {

class Text_Animation : public engine::Component {
public:
    FURROW_COMPONENT(Text_Animation)

    engine::Ref<engine::Text> textComponent;
    std::string targetText;
    float animationSpeed = 0;  // characters per second
    float timeElapsed = 0;     // progress in characters

    void on_first_frame() override;
    void on_update() override;
};

// Length of UTF-8 text in UTF-16 units, the unit the typing counts in.
std::size_t utf16_length(std::string_view text);
// The longest prefix of UTF-8 text of at most `units` UTF-16 units; never splits a character.
std::string_view utf16_prefix(std::string_view text, std::size_t units);

}  // namespace furrow
