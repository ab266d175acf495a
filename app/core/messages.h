#pragma once
// The player's message log: what happened in a player's words, apart from the engine log. Read
// from the game once a frame: cutscene narration as it is spoken, the lines the scene announces
// as its panels come up, coins earned and spent, levels opened, saves and failed saves, saved
// progress that could not be read; and the front end's own notes. The engine log stays one key
// away (the full log view) and in --log FILE.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::app::core {

enum class MessageKind { story, gain, note, warning };

struct Message {
    std::string text;
    MessageKind kind = MessageKind::note;
};

class PlayerLog {
public:
    static constexpr std::size_t kKeep = 500;

    // Looks at the game once: call after every frame (and once at the start).
    void observe(engine::Engine& engine);
    void add(std::string text, MessageKind kind = MessageKind::note);
    const std::deque<Message>& lines() const { return lines_; }

private:
    std::deque<Message> lines_;
    std::string cutscene_title_, cutscene_line_;
    std::vector<std::pair<const void*, bool>> announced_;
    std::optional<long long> coins_;
    std::optional<int> unlocked_;
    std::uint64_t saves_ = 0, failed_saves_ = 0;
    bool started_ = false;
};

}  // namespace furrow::app::core
