/*
 * Turns changes in the game's state into lines for the player by comparing each look with what the
 * last one remembered. observe reads the cutscene, the scene's panels, the coins and the save
 * store in turn, passes what is new to add, and stores the values for the next look. The first
 * call mostly sets the baselines, with started_ holding back lines about things that were already
 * so.
 */
#include "app/core/messages.h"

#include <algorithm>
#include <cctype>

#include "platform/animation/animation.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/ui.h"
#include "scenes/description.h"

namespace furrow::app::core {

namespace {

// Reads the first run of digits, allowing only spaces and '-' before it: "120 coins" gives 120,
// "Coins: 120" gives nothing.
std::optional<long long> number_in(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (!digits.empty() || (c != ' ' && c != '-'))
            break;
    // Fifteen digits always fit a long long, so stoll cannot overflow.
    if (digits.empty() || digits.size() > 15) return std::nullopt;
    return std::stoll(digits);
}

}  // namespace

void PlayerLog::add(std::string text, MessageKind kind) {
    if (lines_.size() == kKeep) lines_.pop_front();
    lines_.push_back({std::move(text), kind});
}

void PlayerLog::observe(engine::Engine& engine) {
    const scenes::SceneDescription* scene = scenes::published(engine);

    if (engine::TimelinePlayer* cut = engine::TimelinePlayer::current(engine); cut && cut->playing()) {
        // A new title forgets the last line, so a cutscene that opens with the words the previous
        // one ended on still has them logged.
        if (cut->title != cutscene_title_) {
            cutscene_title_ = cut->title;
            cutscene_line_.clear();
        }
        if (!cut->current_line().empty() && cut->current_line() != cutscene_line_) {
            cutscene_line_ = cut->current_line();
            add(cutscene_line_, MessageKind::story);
        }
    } else {
        // Forgotten as well once nothing plays, so the same cutscene played again is logged again.
        cutscene_title_.clear();
        cutscene_line_.clear();
    }

    if (scene) {
        std::vector<std::pair<const void*, bool>> now;
        for (const scenes::Announcement& a : scene->announcements) {
            // A line is added only when its panel goes from down to up; one that stays up is not
            // announced twice. A panel missing from the last look counts as having been down.
            const bool up = a.when && a.when->active_in_hierarchy();
            const auto before = std::find_if(announced_.begin(), announced_.end(),
                                             [&](const auto& e) { return e.first == a.when.get(); });
            const bool was_up = before != announced_.end() && before->second;
            if (up && !was_up && started_) add(a.text, MessageKind::gain);
            now.emplace_back(a.when.get(), up);
        }
        // Replaced whole, so panels of a scene that has gone drop out.
        announced_ = std::move(now);

        std::optional<long long> coins;
        // The saved count is used when the scene names a key for it; the label's text is read only
        // without a store or a key.
        if (auto* prefs = engine.find_system<engine::PrefsSystem>(); prefs && !scene->coins_key.empty())
            coins = prefs->store().get_int(scene->coins_key);
        else if (scene->coins_label && scene->coins_label->is_active_and_enabled())
            coins = number_in(scene->coins_label->text);
        // The first count read only sets the baseline. After that, 100 followed by 130 gives "+30
        // coins: 130 in all".
        if (coins) {
            if (coins_ && *coins > *coins_)
                add("+" + std::to_string(*coins - *coins_) + " coins: " + std::to_string(*coins) + " in all",
                    MessageKind::gain);
            else if (coins_ && *coins < *coins_)
                add("Spent " + std::to_string(*coins_ - *coins) + " coins: " + std::to_string(*coins) + " left");
            coins_ = coins;
        }
    }

    if (auto* prefs = engine.find_system<engine::PrefsSystem>()) {
        engine::PrefsStore& store = prefs->store();
        if (scene && !scene->unlock_key.empty()) {
            const int unlocked = store.get_int(scene->unlock_key);
            // The stored number is one below the level named in the message: a rise to 2 announces
            // level 3.
            if (unlocked_ && unlocked > *unlocked_)
                add("Level " + std::to_string(unlocked + 1) + " is open to play.", MessageKind::gain);
            unlocked_ = unlocked;
        }
        if (!started_ && !store.opening_problem().empty()) add(store.opening_problem(), MessageKind::warning);
        // Several saves between two looks give one line. Saves made before the first look go
        // unmentioned, but failed ones are reported even then.
        if (store.saves() > saves_ && started_) add("Progress saved.");
        if (store.failed_saves() > failed_saves_)
            add("Progress not saved: " + store.last_save_error(), MessageKind::warning);
        saves_ = store.saves();
        failed_saves_ = store.failed_saves();
    }
    // Set last, so every check above sees false throughout the first call.
    started_ = true;
}

}  // namespace furrow::app::core
