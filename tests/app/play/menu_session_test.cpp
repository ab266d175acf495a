// The terminal game over the real splash, menu and shop: the loading percentage, buttons moved
// through with the arrows, Tab and Enter, locked and chosen levels, the shop's details, the music
// playing, and the game's alert panel for quitting, self-hiding messages and a save that failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "ads/AdsController.h"
#include "app/play/session.h"
#include "frontend/AlertMessage.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_system.h"
#include "tests/support/hosted_game.h"

namespace furrow::app::play {
namespace {

// Keys and simulated frames go into a PlaySession over a hosted game, and the tests search the
// text of the rendered canvas for what a player would see. The fixture runs the first frame and
// answers the cookie question; to_menu() then closes the start-up advert, waits out the splash and
// accepts the privacy notice, in that order. AdScreens leaves the question open, so its tests
// press 'y' before to_menu(). A key press shows on the next screen() by itself, but after a direct
// call into the game's alerts or adverts the tests call session.refresh() first.
constexpr double kFrame = 1.0 / 60;

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

class MenuSession : public ::testing::Test {
protected:
    // A first start asks the cookie question on the splash's first frame; the player says yes.
    explicit MenuSession(bool answer_cookies = true) : game(0), session(game.engine()) {
        session.advance(kFrame);
        if (answer_cookies) press('y');
    }
    void key(Key k) { session.key(k); }
    void press(char c) { session.key(key_of(c)); }
    void run(double seconds) {
        // The sum in t is rounded, so a wait can come out a frame longer than the division
        // suggests. Callers leave a margin around the moment they test, such as 1.1 s for
        // something due after one second.
        for (double t = 0; t < seconds; t += kFrame)
            session.advance(kFrame);
    }
    // Rendering goes to a new canvas and moves no time, so a test can take several sizes of the
    // same moment.
    std::string screen(int w = 100, int h = 32) {
        Canvas c(w, h);
        session.render(c);
        return c.dump();
    }
    // The start-up advert comes a second after the cookie question's answer: the player closes it.
    void close_start_advert() {
        run(1.1);
        // A failed ASSERT leaves this helper before Esc is pressed, but not the test that called
        // it, which carries on with the advert unclosed.
        ASSERT_TRUE(has(screen(), "App-open advert")) << screen();
        key(Key::escape);
    }
    // Splash over, privacy notice accepted: the main menu.
    void to_menu() {
        close_start_advert();
        run(2.1);
        // 'e' is the key of "Accept and continue" on the privacy notice.
        press('e');
    }
    // Rows count from 0, as the number of newlines before the match; -1 means that the text is not
    // on the screen.
    int row_of(const std::string& s, const std::string& text) {
        std::size_t at = s.find(text);
        return at == std::string::npos ? -1 : static_cast<int>(std::count(s.begin(), s.begin() + at, '\n'));
    }

    // The session is built on the game's engine, so the game must be declared first; it is then
    // also destroyed last.
    test_support::HostedGame game;
    PlaySession session;
};

TEST_F(MenuSession, TheSplashShowsItsTitleAndTheLoadingPercentage) {
    // Stops short of the one second after which the start-up advert would cover the splash.
    run(0.9);
    const std::string s = screen();
    EXPECT_TRUE(has(s, "FURROW")) << s;
    EXPECT_TRUE(has(s, "A season on the farm")) << s;
    EXPECT_TRUE(has(s, "] 3")) << "the percentage (about a third) with its bar\n" << s;
    EXPECT_FALSE(has(s, "| Game")) << "no map and no side pane without anything to follow\n" << s;
    close_start_advert();
    // With the 0.9 s above and the 1.1 s in close_start_advert(), the splash has had 3.1 s, enough
    // for the privacy notice to follow.
    run(1.1);
    EXPECT_TRUE(has(screen(), "Before you play"));
}

TEST_F(MenuSession, ArrowsTabAndEnterMoveThroughTheButtonsAndEscGoesBack) {
    close_start_advert();
    run(2.1);
    std::string s = screen();
    EXPECT_TRUE(has(s, "> [v] Read the privacy policy")) << "a panel opens with its first button in focus\n" << s;
    key(Key::down);
    s = screen();
    EXPECT_TRUE(has(s, "> [e] Accept and continue")) << s;
    EXPECT_TRUE(has(s, "  [v] Read the privacy policy")) << s;
    key(Key::enter);
    s = screen();
    EXPECT_TRUE(has(s, "+- Furrow -")) << s;
    EXPECT_TRUE(has(s, "> *[c] Career")) << "the chosen mode shines\n" << s;
    // Career has the focus, so two Tabs reach Play, the third button. Three steps up then pass the
    // second and the first and wrap to Quit at the end of the list.
    key(Key::tab);
    key(Key::tab);
    EXPECT_TRUE(has(screen(), "> [p] Play"));
    key(Key::up);
    key(Key::up);
    key(Key::up);
    EXPECT_TRUE(has(screen(), "> [u] Quit")) << "the focus wraps round\n" << screen();
    // Three steps down undo the three up, so Enter lands on Play and opens the levels.
    key(Key::down);
    key(Key::down);
    key(Key::down);
    key(Key::enter);
    s = screen();
    EXPECT_TRUE(has(s, "+- Career -")) << s;
    EXPECT_TRUE(has(s, "[1] 1 Plough the field (selected)")) << s;
    EXPECT_TRUE(has(s, "[2] 2 Sow the wheat (locked)")) << s;
    EXPECT_FALSE(has(s, "Plough the field (selected) (locked)")) << s;
    key(Key::escape);
    s = screen();
    EXPECT_FALSE(has(s, "+- Career -")) << s;
    EXPECT_TRUE(has(s, "+- Furrow -")) << s;
}

TEST_F(MenuSession, TheStatusLineNamesTheTrackAndTheCoins) {
    game.prefs().set_int("CoinStatus", 4321);
    to_menu();
    std::string s = screen();
    EXPECT_TRUE(has(s, "| Coins 4321")) << s;
    EXPECT_TRUE(has(s, "| Music: Sunrise Over the Fields")) << s;
    press('m');
    press('.');
    EXPECT_TRUE(has(screen(), "| Music: Village Fair"));
    // Pausing takes the music field off the status line altogether instead of leaving the name of
    // a silent track there.
    press('z');
    EXPECT_FALSE(has(screen(), "| Music:")) << "paused: nothing sounds";
}

// The status line's balance is the store's: buying leaves the menu's own coin label behind (the
// game refreshes it later), not the status line.
TEST_F(MenuSession, TheStatusLineReadsTheCoinsFromTheStore) {
    game.prefs().set_int("CoinStatus", 5000);
    to_menu();
    press('t');
    run(0.1);
    press('.');
    run(0.1);
    press('u');
    run(0.1);
    EXPECT_EQ(game.prefs().get_int("CoinStatus"), 2000);
    EXPECT_EQ(game.component<engine::Text>("CoinTxt").text, "5000") << "the game's own label lags";
    const std::string s = screen();
    EXPECT_TRUE(has(s.substr(0, s.find('\n')), "| Coins 2000")) << s;
}

// The driving controls in use and the character picked are marked; a locked level chosen says
// why there is no play button, and choosing an open one brings it back.
TEST_F(MenuSession, ChoicesAreMarkedAndALockedLevelSaysWhyItCannotBePlayed) {
    to_menu();
    std::string s = screen();
    EXPECT_TRUE(has(s, "[2] Touch buttons (selected)")) << "the phone's controls to begin with\n" << s;
    EXPECT_FALSE(has(s, "[1] Steering wheel (selected)")) << s;
    press('1');
    s = screen();
    EXPECT_TRUE(has(s, "[1] Steering wheel (selected)")) << s;
    EXPECT_FALSE(has(s, "[2] Touch buttons (selected)")) << s;

    press('f');
    run(0.1);
    EXPECT_FALSE(has(screen(), "(selected)")) << "no character picked yet\n" << screen();
    press('2');
    s = screen();
    EXPECT_TRUE(has(s, "[2] Nusrat the farmer (selected)")) << s;
    EXPECT_FALSE(has(s, "Bashir the farmer (selected)")) << s;
    key(Key::escape);

    press('p');
    press('3');
    s = screen();
    EXPECT_FALSE(has(s, "[p] Play level")) << s;
    EXPECT_TRUE(has(s, "Level 3 is locked: finish level 2 to open it.")) << s;
    EXPECT_EQ(session.message(), "Level 3 is locked: finish level 2 to open it.");
    press('1');
    s = screen();
    EXPECT_TRUE(has(s, "[p] Play level")) << s;
    EXPECT_FALSE(has(s, "is locked")) << s;
    press('p');
    EXPECT_TRUE(has(screen(), "Loading the farm")) << screen();
}

// A page the game opens goes to the desktop's browser; one that cannot be opened is told, with
// its address, and the menu plays on.
TEST_F(MenuSession, APageThatCannotBeOpenedIsToldWithItsAddress) {
    close_start_advert();
    run(2.1);
    auto& device = game.engine().system<engine::Device>();
    device.opener = [](const std::string&) { return std::string("cannot start xdg-open: No such file or directory"); };
    press('v');
    const std::string address = "https://furrow-game.github.io/privacy-policy";
    EXPECT_EQ(session.message(), "Could not open " + address);
    const std::string told = session.messages().lines().back().text;
    EXPECT_EQ(told, "Could not open " + address +
                        " (cannot start xdg-open: No such file or directory): open the address in a browser yourself");
    device.opener = [](const std::string&) { return std::string(); };
    press('v');
    EXPECT_EQ(session.message(), "Opened " + address);
    press('e');
    EXPECT_TRUE(has(screen(), "+- Furrow -")) << screen();
}

TEST_F(MenuSession, TheShopShowsTheModelItsDataSheetThePriceAndTheCoins) {
    game.prefs().set_int("CoinStatus", 500);
    to_menu();
    press('t');
    run(0.1);
    press('.');
    run(0.1);
    const std::string s = screen();
    // With 500 coins against a price of 3000 the tractor is out of reach, and the Buy button is
    // listed all the same.
    for (const char* text : {"Coins  500", "__|_[]_|___", "Blue Workhorse", "Engine: 4-cylinder diesel, 60 hp",
                             "Gearbox: 12 forward, 3 reverse", "Lift: 1800 kg", "Price  3000", "[u] Buy"})
        EXPECT_TRUE(has(s, text)) << text << "\n" << s;
    // The leading blanks are part of the search text: the roof must keep its indent and stay above
    // the body.
    EXPECT_LT(row_of(s, "    ____"), row_of(s, "__|_[]_|___")) << "the model keeps its shape\n" << s;
}

// Keys typed within one frame: each key after a press waits for the game to answer it, so the
// shop opened by the first shows its tractor before the next browses on, and back again.
TEST_F(MenuSession, KeysFasterThanAFrameActOnTheScreenTheLastOneOpened) {
    to_menu();
    run(0.1);
    EXPECT_EQ(session.keys({key_of('t'), key_of('.')}, kFrame), 1) << "one frame for the shop to open";
    EXPECT_TRUE(has(screen(), "Blue Workhorse")) << screen();
    EXPECT_EQ(session.keys({key_of(','), key_of('.'), key_of(',')}, kFrame), 3) << "the last press of the first keys is answered too";
    EXPECT_TRUE(has(screen(), "Red Farmhand")) << screen();
    run(0.1);
    EXPECT_FALSE(session.awaiting_frame());
    EXPECT_EQ(session.keys({key_of('.')}, kFrame), 0) << "a key after a frame needs none of its own";
    EXPECT_TRUE(has(screen(), "Blue Workhorse")) << screen();
}

// Tab round a panel's buttons on a small terminal: the labels of the buttons that came into
// focus, each seen drawn with its focus mark, until the focus is back where it started.
std::vector<std::string> focused_round(PlaySession& session, int w, int h) {
    std::vector<std::string> seen;
    std::string first;
    for (int i = 0; i < 40; ++i) {
        Canvas c(w, h);
        session.render(c);
        const int row = c.find_row("> ");
        if (row < 0) {
            ADD_FAILURE() << "the focus is on a row not drawn\n" << c.dump();
            break;
        }
        const std::string line = c.row(row);
        const std::string label = line.substr(line.find("> ") + 2);
        if (label == first) break;
        if (first.empty()) first = label;
        seen.push_back(label);
        session.key(Key::tab);
    }
    return seen;
}

bool any_holds(const std::vector<std::string>& labels, const std::string& text) {
    return std::any_of(labels.begin(), labels.end(), [&](const std::string& l) { return has(l, text); });
}

// Panels longer than the screen scroll to the button in focus: every button is reached with Tab
// and drawn while it has the focus, the menu's on 60 x 20 and the shop's on 80 x 24; then the
// focused button still does what it says.
TEST_F(MenuSession, OnASmallTerminalAPanelScrollsToItsFocus) {
    to_menu();
    std::string s = screen(60, 20);
    EXPECT_TRUE(has(s, "\u2193 more")) << s;
    const std::vector<std::string> menu = focused_round(session, 60, 20);
    for (const char* button : {"Career", "Cargo", "[p] Play", "Tractor shop", "Music", "Characters", "Steering wheel",
                               "Touch buttons", "More games", "Rate us", "[u] Quit"})
        EXPECT_TRUE(any_holds(menu, button)) << button;

    press('t');
    run(12);     // the videos' advert loads
    press('.');  // a tractor to buy
    run(0.1);
    const std::vector<std::string> shop = focused_round(session, 80, 24);
    for (const char* button : {"[u] Buy", "Unlock it with a video", "Watch a video for 1000 coins", "[k] Back"})
        EXPECT_TRUE(any_holds(shop, button)) << button;
    press(',');
    run(0.1);
    EXPECT_TRUE(any_holds(focused_round(session, 80, 24), "[e] Drive this tractor"));

    for (int i = 0; i < 10 && !has(screen(80, 24), "> [k] Back"); ++i)
        key(Key::tab);
    key(Key::enter);
    s = screen(80, 24);
    EXPECT_FALSE(has(s, "Tractor shop -")) << s;
    EXPECT_TRUE(has(s, "+- Furrow -")) << "the menu again\n" << s;
}

// The game waits behind the quit question; answered No, by its key or by Esc, it runs again: its
// clock moves and its keys act.
TEST_F(MenuSession, QuittingAsksWithTheGamesYesNoAlert) {
    to_menu();
    struct No {
        const char* name;
        Key key;
        char then;  // a key of the screen behind, and what it opens
        const char* opens;
    };
    for (const No& no : {No{"n", key_of('n'), 't', "Price "}, No{"Esc", Key::escape, 'k', "+- Furrow -"}}) {
        SCOPED_TRACE(no.name);
        press('q');
        std::string s = screen();
        EXPECT_TRUE(has(s, "Quit Furrow?")) << s;
        EXPECT_TRUE(has(s, "> [y] Yes")) << s;
        EXPECT_TRUE(has(s, "[n] No")) << s;
        EXPECT_TRUE(session.confirming_quit()) << "the game's own Yes/No asks it";
        EXPECT_TRUE(session.frozen()) << "and the game waits for the answer";
        const double asked = game.engine().unscaled_time();
        run(0.5);
        EXPECT_EQ(game.engine().unscaled_time(), asked);

        key(no.key);
        EXPECT_FALSE(session.finished());
        EXPECT_FALSE(session.confirming_quit());
        EXPECT_FALSE(session.frozen());
        EXPECT_FALSE(has(screen(), "Quit Furrow?"));
        run(0.5);
        EXPECT_GT(game.engine().unscaled_time(), asked + 0.4) << "the clock runs again";
        press(no.then);
        run(0.1);
        EXPECT_TRUE(has(screen(), no.opens)) << screen();
    }
    press('q');
    press('y');
    EXPECT_TRUE(session.finished());
}

TEST_F(MenuSession, AlertsAreAsWideAsTheGameLaysThemOutAndAsHighAsTheirWrappedMessage) {
    to_menu();
    AlertMessage& alert = *AlertMessage::Instance;
    const std::string words =
        "The harvest festival starts when the last field is cut and the grain is sold at "
        "the market in town, so finish your work before the sun goes down.";
    alert.ShowAlert_Ok("Festival", words);
    // The alert was raised behind the session's back, so the session has to read the UI again
    // before it can draw it.
    session.refresh();
    std::string s = screen(100, 32);
    // The box is 80 % of the canvas: 1024 units in cells of 16, 64 columns, and the frame.
    const int top = row_of(s, "+- Furrow -");
    ASSERT_GE(top, 0) << s;
    // Cuts the top edge from its corner to the end of the line. 1024 / 16 gives 64 columns inside,
    // and the other four of the 68 are the frame.
    const std::string frame =
        s.substr(s.find("+- Furrow -"), s.find('\n', s.find("+- Furrow -")) - s.find("+- Furrow -"));
    EXPECT_EQ(frame.size(), 68u) << s;
    // A blank row, the title, the message as the game wrapped it for the box's height, a blank
    // row, the OK button, a blank row: then the frame.
    const auto message_lines = static_cast<int>(alert.messageText->lines().size());
    EXPECT_EQ(message_lines, 3);
    // At 36 units a line, the three lines make the box 108 units high.
    EXPECT_FLOAT_EQ(alert.dialogueBoxRect->size.y, static_cast<float>(message_lines) * 36);
    EXPECT_TRUE(has(s, "Festival")) << s;
    EXPECT_TRUE(has(s, "> [o] OK")) << s;
    // Counting starts on the row of the top edge, so the result is the distance to the bottom
    // edge: 1 + 1 + 3 + 1 + 1 + 1 + 1 = 9.
    const int bottom = row_of(s.substr(s.find("+- Furrow -") + 1), "+---");
    EXPECT_EQ(bottom, 1 + 1 + message_lines + 1 + 1 + 1 + 1) << s;

    // A narrower terminal wraps the message at the room there is: the box grows in height.
    const std::string narrow = screen(50, 32);
    EXPECT_LT(narrow.find("+- Furrow -"), narrow.size()) << narrow;
    const int narrow_bottom = row_of(narrow.substr(narrow.find("+- Furrow -") + 1), "+---");
    EXPECT_GT(narrow_bottom, bottom) << narrow;

    // A self-hiding alert goes at any key, and the key does nothing else.
    press('o');
    alert.ShowAlert_AutoHide("", "Saved.", 10);
    session.refresh();
    s = screen();
    EXPECT_TRUE(has(s, "(any key closes this)")) << s;
    // 'u' is the key of the main menu's Quit button, so a key that leaked through the alert would
    // reach it.
    press('u');
    EXPECT_FALSE(alert.alertPanel->active_self());
    EXPECT_FALSE(session.finished()) << "the menu's Quit key was the tap, not a press";
    EXPECT_TRUE(has(screen(), "+- Furrow -")) << "the main menu is there again";
}

TEST_F(MenuSession, ASaveThatFailsShowsAnOkAlert) {
    to_menu();
    engine::PrefsStore& store = game.prefs();
    const std::filesystem::path dir = store.file().parent_path();
    // A plain file in place of the directory leaves save() nowhere to write, and does not depend
    // on file permissions.
    std::filesystem::remove_all(dir);
    test_support::write_file(dir, "a file where the data directory was");
    store.set_int("CoinStatus", 5);
    EXPECT_FALSE(store.save());
    // The failure reaches the screen through a frame, not from save() itself.
    session.advance(kFrame);
    const std::string s = screen();
    EXPECT_TRUE(has(s, "Progress not saved")) << s;
    EXPECT_TRUE(has(s, "Furrow could not save your progress")) << s;
    EXPECT_TRUE(has(s, "> [o] OK")) << s;
    EXPECT_FALSE(session.frozen()) << "a notice of the game's own: the game goes on behind it";
    press('o');
    EXPECT_FALSE(has(screen(), "Furrow could not save your progress"));
    session.advance(kFrame);
    EXPECT_FALSE(has(screen(), "Furrow could not save your progress")) << "told once per failure";
    // The colon tells the log's entry from the alert's title, which has the same words.
    EXPECT_TRUE(has(screen(), "Progress not saved: ")) << "and kept in the message log";
    std::filesystem::remove(dir);
}

// The shop as a player reaches it from a first start, online (its videos ready to watch once
// their adverts load) or offline (they wait, and cannot be pressed).
std::string the_shop(bool online) {
    test_support::HostedGame game(0, [&](engine::DeviceProfile& d) { d.network = online; });
    PlaySession session(game.engine());
    const auto run = [&](double seconds) {
        for (double t = 0; t < seconds; t += kFrame)
            session.advance(kFrame);
    };
    run(kFrame);
    session.key(key_of('y'));  // cookies
    run(1.1);
    session.key(online ? Key::escape : key_of('o'));  // the start-up advert, or the no-internet notice
    run(2.1);
    session.key(key_of('e'));
    session.key(key_of('t'));
    run(12);
    Canvas c(120, 50);
    session.render(c);
    return c.dump();
}

TEST(MenuKeys, TheShopsButtonsHaveTheSameKeysOnlineAndOffline) {
    const std::string online = the_shop(true), offline = the_shop(false);
    for (const char* button :
         {"[e] Drive this tractor", "[v] Unlock it with a video", "[c] Watch a video for 1000 coins", "[k] Back"}) {
        EXPECT_TRUE(has(online, button)) << button << "\n" << online;
        EXPECT_TRUE(has(offline, button)) << button << "\n" << offline;
    }
}

// The panels the splash's services lay over every scene, drawn as the game's own panels are.
class AdScreens : public MenuSession {
protected:
    AdScreens() : MenuSession(false) {}
    AdsController& ads() { return *AdsController::Instance; }
};

TEST_F(AdScreens, TheCookieQuestionHoldsTheSplashUntilItIsAnswered) {
    std::string s = screen();
    for (const char* text : {"+- Cookies -", "May they?", "> [y] Yes, allow cookies", "[n] No, thanks"})
        EXPECT_TRUE(has(s, text)) << text << "\n" << s;
    // The loading had reached about a third after 0.9 s in the splash test, so 1% after two
    // seconds means that it was held.
    run(2);
    EXPECT_EQ(game.component<engine::Text>("percentText").text, "1%") << "the splash stands still behind it";
    press('n');
    EXPECT_FALSE(has(screen(), "Cookies")) << screen();
    EXPECT_EQ(game.prefs().get_int("gad_has_consent_for_cookies"), 0);
    // A value of 0 alone does not show that the refusal was written down; the key's presence does.
    EXPECT_TRUE(game.prefs().has_key("gad_has_consent_for_cookies"));
}

TEST_F(AdScreens, TheCountdownBeforeAnAdvertShowsItsSecondsOrItsBar) {
    press('y');
    to_menu();
    ads().ShowInterstitialAd_Loading_Admob(0);
    session.refresh();
    std::string s = screen();
    EXPECT_TRUE(has(s, "+- Advert -")) << s;
    EXPECT_TRUE(has(s, "An advert is coming up  3")) << s;
    run(1.0);
    EXPECT_TRUE(has(screen(), "An advert is coming up  2")) << screen();
    // Together with the second above this makes 3.1 s, just past the end of the three-second
    // countdown.
    run(2.1);
    EXPECT_TRUE(has(screen(), "Interstitial advert")) << "the countdown hands over\n" << screen();
    key(Key::escape);

    // With the bar: it fills over the countdown's three seconds; the seconds are not drawn.
    ads().ShowInterstitialAd_Loading_Admob_Custom(0, true, false, true, true, false);
    run(1.5);
    s = screen();
    EXPECT_TRUE(has(s, "An advert is coming up")) << s;
    // At 1.5 s the count would stand at 2, as it did in the first countdown, so this is the text
    // to look for.
    EXPECT_FALSE(has(s, "coming up  2")) << s;
    EXPECT_TRUE(has(s, "Countdown 51 % [##########.........")) << "half full\n" << s;
}

TEST_F(AdScreens, TheNoInternetNoticeOffersToTryAgainOrToPlayOffline) {
    press('y');
    to_menu();
    auto& device = game.engine().system<engine::Device>();
    device.set_network(false);
    ads().Check();
    session.refresh();
    std::string s = screen();
    for (const char* text :
         {"+- No internet connection -", "Furrow cannot reach the internet", "[t] Try again", "[o] Play offline"})
        EXPECT_TRUE(has(s, text)) << text << "\n" << s;
    // Trying again checks the connection anew: the notice stays while the device is offline and
    // goes once the network is back.
    press('t');
    EXPECT_TRUE(has(screen(), "No internet connection")) << "still offline";
    device.set_network(true);
    press('t');
    EXPECT_FALSE(has(screen(), "No internet connection")) << screen();

    device.set_network(false);
    ads().Check();
    session.refresh();
    // The device is still offline here, so it is the choice to play offline that closes the
    // notice.
    press('o');
    s = screen();
    EXPECT_FALSE(has(s, "No internet connection")) << s;
    EXPECT_TRUE(has(s, "+- Furrow -")) << "the menu again\n" << s;
}

}  // namespace
}  // namespace furrow::app::play
