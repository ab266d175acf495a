/*
 * Plays the game through its screen and controls, one decision a frame. before_frame reads the
 * screen, lets a prompt or advert on top be answered first, otherwise asks the handler of the
 * current phase for a Move, and act carries it out; play then steps the engine. Phases run from
 * starting through the menu to playing, completed and leaving, and back to the menu or the next
 * level. begin_level has to run before playing, since it collects the panels, zones and markers
 * the driving code relies on. Two watchdogs, one on unscaled time and one on progress in game
 * time, end a run that hangs.
 */
#include "app/autoplay/autoplayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string_view>

#include "game/PrefsKeys.h"
#include "platform/ads/ad_network.h"
#include "platform/animation/animation.h"
#include "platform/consent/consent.h"
#include "platform/engine/portable_math.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/render.h"
#include "platform/tracking/tracking.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"

namespace furrow::app::autoplay {

using engine::Object;
using engine::Vec3;

namespace {

// Driving a pass: how far ahead on the line the bot aims, and the speed that keeps the
// implement on its row.
constexpr float kLookAhead = 6.0f;
constexpr float kPassSpeedKmh = 30.0f;
// A distance to the target has to shrink by this much to count as progress.
constexpr float kProgressMetres = 1.0f;
// Steering keys of field passes, apart from the objects' sequence numbers.
constexpr std::uint64_t kPassKey = std::uint64_t{1} << 62;

// Rounds to the given number of decimals and never uses an exponent: fixed(74.26, 1) gives 74.3.
std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out.precision(decimals);
    out << std::fixed << value;
    return out.str();
}

float flat_distance(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, 0, a.z - b.z}.flat_length(); }

// The signed ground distance of v along a unit direction, negative when v points the other way;
// height is ignored.
float along(Vec3 v, Vec3 direction) { return v.x * direction.x + v.z * direction.z; }

// Reads the number a label starts with and ignores what follows it: "250 coins" gives 250. Text
// that starts with no number, or with one too large for an int, gives 0, so callers cannot tell
// those cases from a real zero.
int parse_int(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr != text.data() ? value : 0;
}

template <class T>
std::vector<engine::Ref<T>> live(const std::vector<engine::Ref<T>>& refs) {
    // Drops references that are already empty; an object destroyed later is caught where it is
    // used.
    std::vector<engine::Ref<T>> out;
    for (const auto& r : refs)
        if (r) out.push_back(r);
    return out;
}

}  // namespace

bool AutoplayResult::all_completed() const {
    // A reason for stopping outweighs the levels played. With no reason and no levels the answer
    // is true, which is what a career already over needs.
    if (!stuck.empty()) return false;
    return std::all_of(levels.begin(), levels.end(), [](const LevelReport& l) { return l.completed; });
}

std::string describe(const LevelReport& level) {
    std::string line = "level " + std::to_string(level.number) + (level.completed ? " completed" : " failed") + " in " +
                       fixed(level.seconds, 1) + " s, coins " + std::to_string(level.coins);
    if (level.completed_by_skip) line += " (the skip completed it)";
    return line;
}

std::vector<std::string> closing_lines(const AutoplayResult& result) {
    std::vector<std::string> lines;
    if (!result.stuck.empty()) lines.push_back("stopped: " + result.stuck);
    if (result.career_over)
        lines.push_back(result.levels.empty() ? "nothing to play: the saved progress is past the last story level"
                                              : "career over: the last story level is done");
    return lines;
}

std::string describe(const Deed& deed) {
    switch (deed.kind) {
        case Deed::Kind::waited: return "waited";
        case Deed::Kind::tapped: return "tapped " + std::string(deed.what);
        case Deed::Kind::allowed_tracking: return "allowed tracking";
        case Deed::Kind::consented: return "consented on the consent form";
        case Deed::Kind::closed_advert: return "closed the advert";
        case Deed::Kind::steered: return "heading for " + std::string(deed.what);
    }
    return "waited";
}

void Autoplayer::RefusedLoads::write(const engine::LogEntry& entry) {
    // Tests for the prefix only: rfind from position 0 cannot match further in. await_next_level
    // relies on this count to notice a refused load, so the wording has to match the engine's log
    // entry.
    if (entry.level == engine::LogLevel::error && entry.text.rfind("Cannot load scene", 0) == 0) ++count;
}

// Takes the present load count as already seen, so only a later load makes the screen read as
// loaded. The clock may be null, and step then leaves it alone.
Autoplayer::Autoplayer(GameHost& host, AutoplaySettings settings, runner::VirtualClock* clock)
    : host_(host),
      settings_(settings),
      clock_(clock),
      engine_(host.engine()),
      input_(host.input()),
      scene_loads_(host.engine().scene_loads()) {}

double Autoplayer::now() const { return engine_.time(); }

// Advances the game by one fixed frame, through the replacement stepper if one is set, and moves
// the virtual clock after it by the same frame.
void Autoplayer::step() {
    if (stepper_)
        stepper_(engine_, runner::kFrameSeconds);
    else
        engine_.step(runner::kFrameSeconds);
    if (clock_) clock_->advance_frame();
}

AutoplayResult Autoplayer::play(std::ostream& out) {
    while (before_frame(out))
        step();
    return result_;
}

// Returns whether the caller should step the engine next. The first call sets the time marks, so
// time spent between construction and play is not counted, and after the run has finished it does
// nothing.
bool Autoplayer::before_frame(std::ostream& out) {
    if (finished_) return false;
    if (!started_) {
        watch_.emplace(engine_.log(), refused_);
        started_ = now();
        phase_since_ = *started_;
        running_at_ = engine_.unscaled_time();
    } else if (engine_.quit_requested()) {
        stop("the game quit");
    }
    // Cleared each frame, so a deed never outlives the frame it was done in.
    deed_ = {};
    if (phase_ != Phase::done && engine_.in_background()) {
        // Away from the game, as a player with the phone in a pocket: nothing to see or tap, and
        // the time away is no time the game stood still.
        hold_still();
        running_at_ = engine_.unscaled_time();
        return true;
    }
    if (phase_ != Phase::done) {
        read_screen(screen_);
        const Screen& screen = screen_;
        if (std::optional<Move> answer = answer_overlays()) {
            // An overlay being answered or waited out is no freeze, although a countdown may hold
            // the game at time scale 0 beneath it.
            running_at_ = engine_.unscaled_time();
            act(*answer, screen);
        } else {
            act(decide(screen, out), screen);
        }
        // This watchdog uses unscaled time because game time does not advance at scale 0, where
        // the progress check below would wait for ever.
        if (engine_.time_scale() > 0) running_at_ = engine_.unscaled_time();
        if (engine_.unscaled_time() - running_at_ > kFrozenSeconds)
            stop("the game stood still for " + fixed(kFrozenSeconds, 0) + " s with nothing to answer; " + where());
        // Judged after the move, which may have been the progress.
        if (phase_ == Phase::playing && now() - last_progress_ > settings_.stuck_seconds)
            stop("level " + std::to_string(level_.number) + " stuck after " + fixed(now() - level_start_, 1) +
                 " s: no progress for " + fixed(settings_.stuck_seconds, 0) + " s; " + where());
    }
    if (phase_ != Phase::done) return true;
    finish();
    return false;
}

// Ends the run at once from outside, without waiting for another frame. A reason recorded earlier
// is kept, and a finished run is left as it is.
void Autoplayer::give_up(std::string why) {
    if (finished_) return;
    stop(std::move(why));
    finish();
}

// Releases the controls first, since the last steering input would otherwise stay set, then stops
// listening to the engine log.
void Autoplayer::finish() {
    hold_still();
    result_.game_seconds = started_ ? now() - *started_ : 0;
    watch_.reset();
    finished_ = true;
}

// --- read ---

void Autoplayer::read_screen(Screen& s) const {
    // True once a load has happened since scene_loads_ was last taken and no further one is
    // pending, so a scene is not judged halfway through a change.
    s.loaded = engine_.scene_loads() != scene_loads_ && !engine_.scene_load_pending();
    s.scene = engine_.active_scene().index;
    s.failed = active(failed_panel_);
    s.completed = active(completed_panel_);
    s.cutscene = std::any_of(cutscenes_.begin(), cutscenes_.end(), [](const auto& t) { return t && t->playing(); });
    s.body = engine::player_body(engine_);
    // Stays null for a body whose vehicle controller is missing or switched off; play_level then
    // walks instead of driving.
    s.vehicle = nullptr;
    if (s.body)
        if (auto* vehicle = s.body->get_component<engine::VehicleController>();
            vehicle && vehicle->is_active_and_enabled())
            s.vehicle = vehicle;
    s.direction_marker = nullptr;
    for (const engine::ObjectRef& m : direction_markers_)
        if (active(m)) {
            s.direction_marker = m.get();
            break;
        }
    // The standing markers are gathered again only when the engine's lifecycle count has moved;
    // otherwise last frame's list is still right. begin_level clears the stamp because it replaces
    // markers_.
    if (s.standing_read_at == engine_.lifecycle_changes()) return;
    s.standing_read_at = engine_.lifecycle_changes();
    s.standing.clear();
    for (const Marker& m : markers_)
        if (m.volume && m.volume->is_active_and_enabled()) {
            // The first standing marker's width serves for the whole field.
            if (s.standing.empty()) s.standing_size = m.size;
            s.standing.push_back(m.centre);
        }
}

// What the scene publishes for the level that has just loaded; what stands still is read once.
void Autoplayer::begin_level() {
    // Marks this load as seen, so the screen reads as loaded again only after the next one.
    scene_loads_ = engine_.scene_loads();
    level_ = {};
    level_start_ = now();
    last_progress_ = now();
    phase_ = Phase::playing;
    phase_since_ = now();
    pass_.reset();
    on_line_ = false;
    // Zero means no target: the next steering move starts afresh, and where() leaves out the
    // distance to go.
    target_key_ = 0;
    body_ = {};
    steering_.reset();
    markers_.clear();
    screen_.standing_read_at.reset();
    cutscenes_.clear();
    standing_ = 0;

    const scenes::SceneDescription* scene = scenes::published(engine_);
    const scenes::SceneDescription nothing;
    const scenes::SceneDescription& d = scene ? *scene : nothing;
    completed_panel_ = d.completed_panel;
    failed_panel_ = d.failed_panel;
    skip_button_ = d.skip_button;
    engine_start_button_ = d.engine_start_button;
    next_level_button_ = d.next_level_button;
    menu_button_ = d.menu_button;
    boarding_zones_ = live(d.boarding_zones);
    task_zones_ = live(d.task_zones);
    direction_markers_ = live(d.direction_markers);
    counters_ = live(d.marker_counters);
    story_levels_ = d.story_levels;
    // The markers of the levels that are not on (their root is off) never stand in this one: the
    // bot looks at this level's alone, every frame.
    for (const auto& volume : d.counted_markers)
        if (volume && volume->object().root().active_self())
            markers_.push_back({volume, volume->object().to_world(volume->centre), volume->size.x});
    screen_.standing.reserve(markers_.size());
    // A cutscene with its own camera takes the screen: the player watches it.
    for (engine::TimelinePlayer* timeline : engine_.find_components<engine::TimelinePlayer>(true))
        if (!timeline->object().destroy_pending() && timeline->get_component<engine::Camera>())
            cutscenes_.emplace_back(timeline);

    // The label on screen comes first. An absent or unreadable one leaves 0, and the saved level
    // number is used instead.
    if (d.level_label) level_.number = parse_int(d.level_label->text);
    if (level_.number == 0) level_.number = host_.prefs().get_int(prefs_keys::LevelStatus);
    if (!scene) {
        stop("the gameplay scene publishes no description to play it by");
        return;
    }
    if (!completed_panel_ || !failed_panel_) {
        stop("level " + std::to_string(level_.number) + ": the scene publishes no completed or failed panel");
        return;
    }
    // Level numbers count from 1 here: with 10 story levels, level 10 is still played and 11 ends
    // the career.
    if (story_levels_ > 0 && level_.number > story_levels_) {
        // The saved progress is past the story: nothing is left to play.
        result_.career_over = true;
        phase_ = Phase::done;
    }
}

// --- decide ---

Autoplayer::Move Autoplayer::decide(const Screen& screen, std::ostream& out) {
    // Each handler returns the move for this frame and may change phase_; the new phase's handler
    // is first asked in the next frame.
    switch (phase_) {
        case Phase::starting: return await_start();
        case Phase::menu: return in_menu(out);
        case Phase::waiting_for_level: return await_level(screen);
        case Phase::playing: return in_level(screen, out);
        case Phase::completed: return on_completed_panel(screen, out);
        case Phase::leaving: return await_next_level(screen);
        case Phase::done: break;
    }
    return Move::still();
}

// Empty means that nothing covers the game and the phase may decide. A still move is an answer
// too: it keeps the phase from acting while something is up that can only be waited for, such as a
// question whose button is not clickable yet.
std::optional<Autoplayer::Move> Autoplayer::answer_overlays() {
    if (auto* tracking = engine_.find_system<engine::TrackingAuthorization>(); tracking && tracking->prompt_showing()) {
        if (tracking->answer_prompt(true)) deed_.kind = Deed::Kind::allowed_tracking;
        return Move::still();
    }
    if (auto* consent = engine_.find_system<engine::ConsentInformation>();
        consent && consent->form_on_screen() != engine::ConsentForm::none) {
        if (consent->answer_form(true)) deed_.kind = Deed::Kind::consented;
        return Move::still();
    }
    if (auto* ads = engine_.find_system<engine::AdNetwork>())
        if (const std::optional<engine::FullScreenAdOnScreen> advert = ads->full_screen_ad()) {
            // The close is tried only once the reward is no longer pending and the advert has had
            // its time, and the deed is noted only if the close succeeded.
            if (!advert->reward_pending && advert->seconds_on_screen >= kAdvertSeconds && ads->close_full_screen_ad())
                deed_.kind = Deed::Kind::closed_advert;
            return Move::still();
        }
    const scenes::OverlayDescription* overlays = scenes::published_overlays(engine_);
    if (!overlays) return std::nullopt;
    if (active(overlays->cookie_question)) {
        if (engine::Button* yes = tappable(overlays->cookie_yes)) return Move::tap(*yes);
        return Move::still();
    }
    if (active(overlays->no_internet)) {
        if (engine::Button* close = tappable(overlays->no_internet_close)) return Move::tap(*close);
        return Move::still();
    }
    if (active(overlays->advert_countdown)) return Move::still();
    return std::nullopt;
}

// The first scenes (a tracking gate, a splash) lead to a menu or straight to a level.
Autoplayer::Move Autoplayer::await_start() {
    // When nothing has been published after kStartSeconds, begin_level is called all the same; it
    // finds no description and stops the run with that reason.
    const scenes::SceneDescription* scene = scenes::published(engine_);
    // A scene that publishes a level is played; one that publishes nothing is a splash, waited out.
    if (scene && scene->play_level_button.assigned())
        enter_menu(*scene);
    else if (scene || now() - phase_since_ > kStartSeconds)
        begin_level();
    return Move::still();
}

void Autoplayer::enter_menu(const scenes::SceneDescription& menu) {
    // Taken on entering, so await_level can tell the load that the play button starts from the one
    // that brought the menu.
    scene_loads_ = engine_.scene_loads();
    menu_ = &menu;
    // A new visit forgets the taps of the last one, so the shop is browsed again with the coins
    // earned since.
    visit_ = {};
    if (menu.story_levels > 0) story_levels_ = menu.story_levels;
    phase_ = Phase::menu;
    phase_since_ = now();
}

// One tap a frame, each after the screen has shown what the last one did.
Autoplayer::Move Autoplayer::in_menu(std::ostream& out) {
    const scenes::SceneDescription* menu = menu_.get();
    if (!menu) {
        stop("the menu went away before a level was chosen");
        return Move::still();
    }
    // The limit covers the whole visit, shopping included, since phase_since_ is not renewed
    // between taps.
    if (now() - phase_since_ > kStartSeconds) {
        stop("no level started from the menu in " + fixed(kStartSeconds, 0) + " s");
        return Move::still();
    }
    if (engine::Button* accept = tappable(menu->accept_button)) return Move::tap(*accept);
    if (!visit_.shop_done)
        if (std::optional<Move> shop = shopping(*menu, out)) return *shop;

    engine::Button* play = tappable(menu->play_level_button);
    if (!play) {
        // Career mode first, then its level list.
        engine::Button* next = nullptr;
        // Career mode is tried once a visit. If its button is not clickable then, the level list
        // is tried in the same frame.
        if (!visit_.mode_tapped) {
            visit_.mode_tapped = true;
            next = tappable(menu->career_mode_button);
        }
        if (!next) next = tappable(menu->open_levels_button);
        if (!next) stop("the menu shows no way to the career list");
        return next ? Move::tap(*next) : Move::still();
    }
    const int chosen = chosen_level(*menu);
    if (chosen < 0) {
        stop("the career list shows no chosen level");
        return Move::still();
    }
    // This index counts from 0: with 10 story levels, 0 to 9 are the story and 10 lies past it.
    if (story_levels_ > 0 && chosen >= story_levels_) {
        // The menu chose the level after the story: the saved progress has told it all.
        result_.career_over = true;
        phase_ = Phase::done;
        return Move::still();
    }
    // Choosing the level and pressing play take two frames. If the level's button is not
    // clickable, play is pressed straight away with the level already marked.
    if (!visit_.level_tapped) {
        visit_.level_tapped = true;
        if (engine::Button* level = tappable(menu->career_level_buttons[static_cast<std::size_t>(chosen)]))
            return Move::tap(*level);
    }
    phase_ = Phase::waiting_for_level;
    phase_since_ = now();
    return Move::tap(*play);
}

// Browses the shop once round from the tractor on display, buys the first one the coins reach and
// drives it; empty once the shop is done with.
std::optional<Autoplayer::Move> Autoplayer::shopping(const scenes::SceneDescription& menu, std::ostream& out) {
    const bool open = std::any_of(menu.shop_models.begin(), menu.shop_models.end(),
                                  [this](const engine::ObjectRef& m) { return active(m); });
    if (!open) {
        // The shop is entered once a visit. Finding it closed after that, or finding no clickable
        // button to it, ends the shopping.
        engine::Button* enter = visit_.shop_opened ? nullptr : tappable(menu.shop_button);
        if (!enter) {
            visit_.shop_done = true;
            return std::nullopt;
        }
        visit_.shop_opened = true;
        return Move::tap(*enter);
    }
    if (visit_.bought) {
        // Choosing the tractor closes the shop.
        engine::Button* choose = tappable(menu.choose_button);
        // Shopping ends only with the tap on the choose button; until it becomes clickable the bot
        // waits in the shop.
        if (choose) visit_.shop_done = true;
        return choose ? Move::tap(*choose) : Move::still();
    }
    const int coins = menu.shop_coins_label ? parse_int(menu.shop_coins_label->text) : 0;
    const int price = menu.price_label ? parse_int(menu.price_label->text) : 0;
    if (engine::Button* buy = tappable(menu.buy_button); buy && price <= coins) {
        visit_.bought = true;
        // Worked out from the labels before the tap: with 2500 coins and a price of 2000 the line
        // says 500 left.
        out << "bought a tractor for " << price << " coins, coins left " << coins - price << '\n' << std::flush;
        return Move::tap(*buy);
    }
    // One tap for each model brings the display back to where it began: with 4 models, the fourth
    // tap returns to the first, which is checked once more before the shop is closed.
    engine::Button* step = visit_.browsed < menu.shop_models.size() ? tappable(menu.shop_next_button) : nullptr;
    if (!step) {
        visit_.shop_done = true;
        if (engine::Button* close = tappable(menu.shop_close_button)) return Move::tap(*close);
        return std::nullopt;
    }
    ++visit_.browsed;
    return Move::tap(*step);
}

// The career level whose selection marker is up, or -1.
int Autoplayer::chosen_level(const scenes::SceneDescription& menu) const {
    for (std::size_t i = 0; i < menu.career_level_buttons.size(); ++i) {
        const engine::Button* level = menu.career_level_buttons[i].get();
        // Skipped without renumbering, so the index returned still fits career_level_buttons.
        if (!level) continue;
        for (const engine::ObjectRef& marker : menu.level_markers)
            if (active(marker) && marker->parent() == &level->object()) return static_cast<int>(i);
    }
    return -1;
}

Autoplayer::Move Autoplayer::await_level(const Screen& screen) {
    // Another scene loading in between is waited through, as long as the gameplay scene follows
    // within kLeaveSeconds.
    if (screen.loaded && screen.scene == kGameplayScene)
        begin_level();
    else if (now() - phase_since_ > kLeaveSeconds)
        stop("the gameplay scene (build index " + std::to_string(kGameplayScene) + ") did not load");
    return Move::still();
}

Autoplayer::Move Autoplayer::in_level(const Screen& screen, std::ostream& out) {
    if (screen.failed) {
        finish_level(out, false);
        stop("level " + std::to_string(level_.number) + " ran out of time: " + where());
        return Move::still();
    }
    if (screen.completed) {
        level_.completed = true;
        // The flag still holds the previous frame's value, because it is cleared only after both
        // panels were found down. It is therefore true when the tap on skip came just before the
        // panel.
        level_.completed_by_skip = skipped_this_frame_;
        // Taken as the panel appears, so the wait for the payouts is not counted as playing time.
        level_.seconds = now() - level_start_;
        phase_ = Phase::completed;
        phase_since_ = now();
        return Move::still();
    }
    skipped_this_frame_ = false;
    return play_level(screen);
}

// The payouts settle on the completed panel; then the next-level button.
Autoplayer::Move Autoplayer::on_completed_panel(const Screen& screen, std::ostream& out) {
    if (screen.failed) {
        stop("level " + std::to_string(level_.number) + " showed the failed panel after completing");
        return Move::still();
    }
    if (now() - phase_since_ < kPanelSettleSeconds) return Move::still();
    finish_level(out, true);
    // Both counts are taken before the tap, so a load or a refusal that the tap causes at once is
    // still seen as new.
    scene_loads_ = engine_.scene_loads();
    refused_at_leave_ = refused_.count;
    // Back through the menu, as a player choosing the next level there; a scene without a menu
    // button is left by its next-level button.
    engine::Button* leave = menu_button_ ? tappable(menu_button_) : tappable(next_level_button_);
    if (!leave) {
        stop("level " + std::to_string(level_.number) + ": the completed panel's way on is not clickable");
        return Move::still();
    }
    phase_ = Phase::leaving;
    phase_since_ = now();
    return Move::tap(*leave);
}

Autoplayer::Move Autoplayer::await_next_level(const Screen& screen) {
    const bool story_told = story_levels_ > 0 && level_.number >= story_levels_;
    // A refused load after the last story level is the expected end of the career; after any
    // earlier level it stops the run.
    if (refused_.count > refused_at_leave_) {
        if (story_told) {
            result_.career_over = true;
            phase_ = Phase::done;
        } else {
            stop("level " + std::to_string(level_.number) + ": the next level did not load");
        }
        return Move::still();
    }
    if (screen.loaded) {
        // The level just left is already in the list, so a limit of 3 ends the run when the scene
        // after the third level has loaded. The end of the story is tested before the limit, so
        // that it is the one reported.
        const bool budget_spent =
            settings_.max_levels && static_cast<int>(result_.levels.size()) >= *settings_.max_levels;
        const scenes::SceneDescription* scene = scenes::published(engine_);
        if (story_told) {
            result_.career_over = true;
            phase_ = Phase::done;
        } else if (budget_spent) {
            phase_ = Phase::done;
        } else if (scene && scene->play_level_button.assigned()) {
            enter_menu(*scene);
        } else if (screen.scene == kGameplayScene) {
            begin_level();
        } else {
            stop("level " + std::to_string(level_.number) + ": the next level did not load");
        }
        return Move::still();
    }
    if (now() - phase_since_ > kLeaveSeconds)
        stop("level " + std::to_string(level_.number) + ": the way on led nowhere in " + fixed(kLeaveSeconds, 0) +
             " s");
    return Move::still();
}

Autoplayer::Move Autoplayer::play_level(const Screen& screen) {
    // Comes before the early returns below, so that a cutscene starting or ending counts as
    // progress too.
    note_progress(screen);
    // Skipping is the player's choice; a cutscene that hides the skip button is watched anyway.
    if (settings_.skip_cutscenes)
        if (engine::Button* skip = tappable(skip_button_)) {
            skipped_this_frame_ = true;
            return Move::tap(*skip);
        }
    // Without a body, or while a cutscene plays, the controls are left alone.
    if (!screen.body || screen.cutscene) return Move::still();
    if (screen.body != body_.get()) {
        // Boarding swaps the farmer for a vehicle: a new journey.
        body_ = screen.body;
        steering_.reset();
        target_key_ = 0;
        pass_.reset();
    }
    return screen.vehicle ? drive(screen) : walk(screen);
}

Autoplayer::Move Autoplayer::walk(const Screen& screen) {
    const Object& body = *screen.body;
    const Object* marker = screen.direction_marker;
    // Measured from the active direction marker when there is one, so the zone next to it wins
    // over one that merely lies closer to the farmer.
    Object* zone = nearest(boarding_zones_, marker ? marker->position() : body.position());
    if (!zone) {
        target_name_.clear();
        return Move::still();
    }
    target_name_ = zone->name();
    const Vec3 aim = runner::aim_point(*zone);
    return Move::steer(aim, zone->sequence(), flat_distance(aim, body.position()));
}

Autoplayer::Move Autoplayer::drive(const Screen& screen) {
    const Object& body = *screen.body;
    // The engine comes before any driving: until it runs, the bot presses the start button or
    // waits for it to become clickable.
    if (!screen.vehicle->engine_running()) {
        target_name_ = "the engine-start button";
        engine::Button* start = tappable(engine_start_button_);
        return start ? Move::tap(*start) : Move::still();
    }
    if (std::optional<Move> pass = work_field(screen)) return *pass;
    Object* marker = screen.direction_marker;
    Object* target = nearest(task_zones_, marker ? marker->position() : body.position());
    // With no task zone active, the direction marker itself is the destination.
    if (!target) target = marker;
    if (!target) {
        target_name_.clear();
        return Move::still();
    }
    target_name_ = target->name();
    const Vec3 aim = runner::aim_point(*target);
    return Move::steer(aim, target->sequence(), flat_distance(aim, body.position()));
}

// The field pass by pass while counted markers stand and the vehicle carries what counts them;
// empty when there is no field work to do.
std::optional<Autoplayer::Move> Autoplayer::work_field(const Screen& screen) {
    const Object& body = *screen.body;
    if (screen.standing.empty()) {
        pass_.reset();
        return std::nullopt;
    }
    // The implement is looked up again only when it changes (boarding, a hitched implement).
    const auto carried = [&body](const Object& o) { return &o == &body || o.is_descendant_of(body); };
    if (!counter_ || !counter_->is_active_and_enabled() || !carried(counter_->object())) {
        counter_ = {};
        for (auto* volume : body.get_components_in_children<engine::TriggerVolume>())
            if (volume->is_active_and_enabled() &&
                std::any_of(counters_.begin(), counters_.end(), [&](const auto& c) { return c.get() == volume; })) {
                counter_ = volume;
                break;
            }
    }
    if (!counter_) {
        pass_.reset();
        return std::nullopt;
    }
    const FieldGeometry g = field_geometry(body, *screen.vehicle, *counter_, screen.standing_size);
    // A finished pass is dropped and the next one chosen in the same frame, so the vehicle does
    // not idle between rows.
    if (pass_ && pass_finished(*pass_, g, screen.standing)) pass_.reset();
    if (!pass_) {
        pass_ = next_pass(screen.standing, g.implement, g.at, body.yaw());
        if (!pass_) return std::nullopt;
        on_line_ = false;
        // Gives each pass its own steering keys, so the distance reached on the last pass is not
        // held against the new one.
        ++pass_serial_;
        target_name_ =
            "the field pass at x " + fixed(pass_->x, 1) + (pass_->direction > 0 ? " northward" : " southward");
    }
    return follow_pass(g);
}

Autoplayer::FieldGeometry Autoplayer::field_geometry(const Object& body, const engine::VehicleController& vehicle,
                                                     const engine::TriggerVolume& counter, float marker_size) const {
    FieldGeometry g;
    g.implement.width = counter.size.x;
    // The wheelbase over the tangent of the steering angle: 2.5 at 30 degrees gives about 4.3. The
    // angle is taken as at least 5 degrees, which keeps the divisor away from zero.
    g.implement.turn_radius =
        vehicle.wheelbase / engine::portable::tan(engine::radians(std::max(5.0f, vehicle.max_steer_angle)));
    g.implement.marker_size = marker_size;
    g.at = body.position();
    g.counter_at = counter.object().to_world(counter.centre);
    // How far the counting volume trails the vehicle's origin; the harvester's is under it.
    const float trail = std::max(0.0f, along(g.at - g.counter_at, body.forward()));
    // How far the vehicle's origin must go past the last marker for the counting volume to have
    // left it behind: a trail of 3, a volume 2 deep and a marker of 1 give 3 + 1 + 0.5 + 1 = 5.5.
    g.clear = trail + counter.size.z / 2 + g.implement.marker_size / 2 + 1.0f;
    return g;
}

bool Autoplayer::pass_finished(const Pass& p, const FieldGeometry& g, const std::vector<Vec3>& standing) const {
    // The direction's sign lets one test serve both ways. Southward, with the last marker at z 10
    // and a clearance of 5.5, the pass ends at z 4.5, as -1 * (4.5 - 10) = 5.5.
    const float d = static_cast<float>(p.direction);
    if (d * (g.at.z - p.z_last()) >= g.clear) return true;
    // Under way, with nothing left in its lane ahead of the implement: an earlier sweep took it
    // all. (While still coming round to its start, everything lies behind the implement.)
    if (!on_line_) return false;
    // Half the implement plus half a marker, since touching is enough: an implement 4 wide and
    // markers of 1 reach 2.5 to either side of the line.
    const float lane = g.implement.width / 2 + g.implement.marker_size / 2;
    // A marker up to its own size behind the counting volume still keeps the pass open, as the
    // volume may not have left it yet.
    for (const Vec3& m : standing)
        if (std::abs(m.x - p.x) < lane && d * (m.z - g.counter_at.z) > -g.implement.marker_size) return false;
    return true;
}

Autoplayer::Move Autoplayer::follow_pass(const FieldGeometry& g) {
    const Pass& p = *pass_;
    const float d = static_cast<float>(p.direction);
    // Distance along the pass from its first marker, negative while the vehicle is still short of
    // it.
    const float s = d * (g.at.z - p.z_first());
    const Vec3 end{p.x, 0, p.z_last() + d * g.clear};
    if (!on_line_) {
        // Well short of the pass the line itself brings the vehicle in; nearer, it first backs
        // off to a point far enough out to run in straight.
        if (s < -(kLeadIn + 2)) {
            on_line_ = true;
        } else {
            // Lies further out than the kLeadIn + 2 at which the line is taken, so the vehicle
            // crosses that limit on its way here instead of having to stop on the point.
            const Vec3 start{p.x, 0, p.z_first() - d * (kLeadIn + 6)};
            if (flat_distance(start, g.at) < 3)
                on_line_ = true;
            else
                return Move::steer(start, kPassKey + 2 * pass_serial_,
                                   flat_distance(start, g.at) + flat_distance(start, end));
        }
    }
    // This aim point moves ahead with the vehicle and is never reached, so progress is measured to
    // the fixed end of the pass instead. The odd key sets this leg apart from the approach, which
    // uses the even one: pass 3 adds 6 and then 7.
    const Vec3 carrot{p.x, 0, g.at.z + d * kLookAhead};
    return Move::steer(carrot, kPassKey + 2 * pass_serial_ + 1, flat_distance(end, g.at), kPassSpeedKmh);
}

void Autoplayer::note_progress(const Screen& screen) {
    // Kept for where(), which reports it when a run stops.
    standing_ = screen.standing.size();
    // Anything the player would see change: a marker counted, a zone used, a new body or engine
    // state, a cutscene starting or ending.
    std::uint64_t s = standing_;
    const auto count_active = [this](const std::vector<engine::ObjectRef>& list) {
        return static_cast<std::uint64_t>(
            std::count_if(list.begin(), list.end(), [this](const auto& o) { return active(o); }));
    };
    // Multiplying before each addition keeps the counts apart: one boarding zone and no task zone
    // gives 31, the reverse gives 1, so swapping one for the other still shows as a change.
    s = s * 31 + count_active(boarding_zones_);
    s = s * 31 + count_active(task_zones_);
    s = s * 31 + count_active(direction_markers_);
    s = s * 31 + (screen.cutscene ? 1 : 0);
    s = s * 1000003 + (screen.body ? screen.body->sequence() : 0);
    if (screen.body)
        if (const auto* v = screen.body->get_component<engine::VehicleController>())
            s = s * 3 + (v->engine_running() ? 1 : 2);
    if (s != signature_) {
        signature_ = s;
        last_progress_ = now();
    }
}

void Autoplayer::finish_level(std::ostream& out, bool completed) {
    level_.completed = completed;
    // A completed level already has its time from the moment its panel appeared; only a failed one
    // is timed here.
    if (!completed) level_.seconds = now() - level_start_;
    // Read only now, so that a completed level's payouts, which settled on the panel, are
    // included.
    level_.coins = host_.prefs().get_int(prefs_keys::CoinStatus);
    result_.levels.push_back(level_);
    out << describe(level_) << '\n' << std::flush;
}

void Autoplayer::stop(std::string why) {
    // The first reason stands, and a career that has ended is not turned into a failure. Setting
    // the phase is enough here: before_frame calls finish in the same frame.
    if (phase_ == Phase::done) return;
    result_.stuck = std::move(why);
    phase_ = Phase::done;
}

engine::Button* Autoplayer::tappable(const engine::Ref<engine::Button>& button) const {
    // Null covers a button that is unset, gone or not clickable at the moment, so callers need a
    // single test before tapping.
    return button && button->clickable() ? button.get() : nullptr;
}

// Considers active candidates only and returns null when there are none; of two at the same
// distance the earlier in the list wins.
Object* Autoplayer::nearest(const std::vector<engine::ObjectRef>& candidates, Vec3 from) const {
    Object* best = nullptr;
    float best_distance = 0;
    for (const engine::ObjectRef& c : candidates) {
        if (!active(c)) continue;
        const float d = flat_distance(runner::aim_point(*c), from);
        if (!best || d < best_distance) {
            best = c.get();
            best_distance = d;
        }
    }
    return best;
}

// --- act ---

void Autoplayer::act(const Move& move, const Screen& screen) {
    switch (move.kind) {
        case Move::Kind::hold_still: hold_still(); return;
        case Move::Kind::tap:
            // The stick is released before a tap, so the body does not keep moving on the last
            // frame's input.
            hold_still();
            deed_ = {Deed::Kind::tapped, move.button->object().name()};
            move.button->tap();
            return;
        case Move::Kind::steer:
            deed_ = {Deed::Kind::steered, target_name_};
            // The body is present here: steering moves come from walk and drive, which play_level
            // calls only after finding one.
            steer(*screen.body, move);
            return;
    }
}

void Autoplayer::steer(Object& body, const Move& move) {
    if (move.key != target_key_) {
        target_key_ = move.key;
        steering_.reset();
        // The largest float makes the first distance to a new target count as progress at once.
        best_distance_ = std::numeric_limits<float>::max();
    }
    last_distance_ = move.progress_distance;
    // Progress is measured against the best distance so far, so circling does not count: with a
    // best of 20, reaching 19.2 changes nothing, while 18.9 becomes the new best and renews the
    // time limit.
    if (move.progress_distance < best_distance_ - kProgressMetres) {
        best_distance_ = move.progress_distance;
        last_progress_ = now();
    }
    runner::SteerCommand command = steering_.steer(body, move.target);
    // Above the limit only forward throttle is cut; steering goes on, and so does reversing. A
    // move without a limit carries none above 0 and is left alone.
    if (move.speed_limit_kmh > 0 && command.z > 0)
        if (const auto* v = body.get_component<engine::VehicleController>(); v && v->speed_kmh() > move.speed_limit_kmh)
            command.z = 0;
    input_.set_move(command.x, command.z);
}

void Autoplayer::hold_still() { input_.set_move(0, 0); }

std::string Autoplayer::where() const {
    // Looked up afresh rather than taken from screen_, because the move just made may have changed
    // who is under control.
    Object* body = engine::player_body(engine_);
    if (!body) return "nobody under the player's control";
    const Vec3 p = body->position();
    std::string text = runner::object_path(*body) + " at (" + fixed(p.x, 1) + ", " + fixed(p.z, 1) + ")";
    if (target_name_.empty()) return text + " with nothing active to head for";
    text += " heading for " + target_name_;
    if (target_key_) text += ", " + fixed(last_distance_, 1) + " m to go";
    if (standing_) text += ", " + std::to_string(standing_) + " markers standing";
    return text;
}

}  // namespace furrow::app::autoplay
