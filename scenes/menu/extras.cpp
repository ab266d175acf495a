// The music player with its playlist and the character picker.

#include "platform/audio/audio.h"
#include "scenes/menu/menu.h"

namespace furrow::scenes::menu {

// The player sits outside the canvas and the buttons on the panel, so closing the panel does not
// switch the player off.
Music build_music(Engine& engine, Object& canvas) {
    Music m;
    // Always on, so the playlist plays from the menu's first frame.
    auto& player = point(engine, "MusicSetting", nullptr, {}).add_component<MusicSetting>();
    // The wiring calls PlayTrackByLevel with 1 for career level 0, so a change in the order or
    // number of tracks touches the level tunes as well.
    player.musicTracks = {engine::make_clip("Sunrise Over the Fields", 142), engine::make_clip("Village Fair", 118),
                          engine::make_clip("Harvest Moon", 165), engine::make_clip("Canal Breeze", 131)};
    m.player = &player;

    engine::Panel& music = panel(engine, "MusicPanel", &canvas, "Music");
    m.MusicPanel = &music.object();
    m.PreviousTrack = &button(engine, "PreviousTrack", m.MusicPanel, "Previous track", ',', {340, 360});
    m.PlayMusic = &button(engine, "PlayMusic", m.MusicPanel, "Play", 'y', {520, 360});
    m.PauseMusic = &button(engine, "PauseMusic", m.MusicPanel, "Pause", 'z', {680, 360});
    m.NextTrack = &button(engine, "NextTrack", m.MusicPanel, "Next track", '.', {840, 360});
    m.MusicBack = &button(engine, "MusicBack", m.MusicPanel, "Back", 'k', {100, 640});
    return m;
}

// The selector is given a button and a glow name per character; wire_characters later passes it
// the pressed button's object.
Characters build_characters(Engine& engine, Object& canvas) {
    Characters c;
    engine::Panel& picker = panel(engine, "CharacterPanel", &canvas, "Characters");
    c.CharacterPanel = &picker.object();
    // On the panel: it finds the glows when the picker first opens.
    c.selector = &c.CharacterPanel->add_component<CharacterSelector>();
    const char* names[] = {"Bashir the farmer", "Nusrat the farmer", "Grandpa Gulzar"};
    // The bound must match the names above. Index 0 gets key 1 at x 300, index 2 gets key 3 at x
    // 820.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        engine::Button& b = button(engine, "Character" + n, c.CharacterPanel, names[i], static_cast<char>('1' + i),
                                   {300.0f + 260.0f * static_cast<float>(i), 340});
        // Placed as the button's first child and switched off; publish_description reads it as
        // child 0.
        Object& glow = point(engine, "Glow" + n, &b.object(), {}, 0, false);
        glow.add_component<engine::Image>().sprite = "Glow";
        // The glow is given by name and the last member is left empty, so renaming the glow object
        // must go through this entry too.
        c.selector->characters.push_back({&b.object(), glow.name(), {}});
        c.buttons.push_back(&b);
    }
    c.CharacterBack = &button(engine, "CharacterBack", c.CharacterPanel, "Back", 'k', {100, 640});
    return c;
}

}  // namespace furrow::scenes::menu
