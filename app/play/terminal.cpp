#include "app/play/terminal.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <iterator>

#include <curses.h>

namespace furrow::app::play {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int sig) { g_stop_signal = sig; }

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[std::size(kStopSignals)];

bool g_colours = false;

// The curses library here is the narrow one: characters outside ASCII go through its line-drawing
// set where there is one, else a plain stand-in.
chtype glyph(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<chtype>(c);
    switch (c) {
        case U'\u2588':
        case U'\u25A0': return ACS_BLOCK;
        case U'\u2591':
        case U'\u2592':
        case U'\u2593': return ACS_CKBOARD;
        case U'\u00B7':
        case U'\u2022': return ACS_BULLET;
        case U'\u2500': return ACS_HLINE;
        case U'\u2502': return ACS_VLINE;
        case U'\u250C': return ACS_ULCORNER;
        case U'\u2510': return ACS_URCORNER;
        case U'\u2514': return ACS_LLCORNER;
        case U'\u2518': return ACS_LRCORNER;
        case U'\u25C6': return ACS_DIAMOND;
        case U'\u00B0': return ACS_DEGREE;
        case U'\u2191':
        case U'\u25B2': return '^';
        case U'\u2193':
        case U'\u25BC': return 'v';
        case U'\u2190':
        case U'\u25C0': return '<';
        case U'\u2192':
        case U'\u25B6': return '>';
        default: return '?';
    }
}

short curses_colour(Colour c) {
    switch (c) {
        case Colour::black: return COLOR_BLACK;
        case Colour::red: return COLOR_RED;
        case Colour::green: return COLOR_GREEN;
        case Colour::yellow: return COLOR_YELLOW;
        case Colour::blue: return COLOR_BLUE;
        case Colour::magenta: return COLOR_MAGENTA;
        case Colour::cyan: return COLOR_CYAN;
        case Colour::white: return COLOR_WHITE;
        case Colour::normal: break;
    }
    return -1;
}

}  // namespace

Terminal::Terminal() {
    g_stop_signal = 0;
    // Before initscr: curses leaves alone the signals a program already handles.
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        sigaction(kStopSignals[i], &action, &g_previous[i]);
    }
    std::setlocale(LC_ALL, "");
    initscr();
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    curs_set(0);
    // An escape key alone should not wait a second for the rest of a sequence.
    set_escdelay(25);
    if (has_colors()) {
        start_color();
        use_default_colors();
        g_colours = COLOR_PAIRS > kColourCount;
        for (int c = 1; g_colours && c < kColourCount; ++c)
            init_pair(static_cast<short>(c), curses_colour(static_cast<Colour>(c)), -1);
    }
}

Terminal::~Terminal() {
    endwin();
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &g_previous[i], nullptr);
}

int Terminal::stop_signal() { return g_stop_signal; }

int Terminal::width() const { return COLS; }
int Terminal::height() const { return LINES; }

std::vector<Key> Terminal::read_keys() {
    std::vector<Key> keys;
    for (int c = getch(); c != ERR; c = getch()) {
        switch (c) {
            case KEY_UP: keys.push_back(Key::up); break;
            case KEY_DOWN: keys.push_back(Key::down); break;
            case KEY_LEFT: keys.push_back(Key::left); break;
            case KEY_RIGHT: keys.push_back(Key::right); break;
            case KEY_RESIZE: keys.push_back(Key::resize); break;
            case KEY_ENTER:
            case '\r':
            case '\n': keys.push_back(Key::enter); break;
            default:
                if (c >= 0 && c < 0x80) keys.push_back(static_cast<Key>(c));
        }
    }
    return keys;
}

void Terminal::draw(const Canvas& canvas) {
    erase();
    const int h = std::min(canvas.height(), LINES), w = std::min(canvas.width(), COLS);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Cell& cell = canvas.at(x, y);
            chtype attrs = A_NORMAL;
            if (g_colours && cell.style.fg != Colour::normal) attrs |= COLOR_PAIR(static_cast<int>(cell.style.fg));
            if (cell.style.bold) attrs |= A_BOLD;
            if (cell.style.dim) attrs |= A_DIM;
            if (cell.style.reverse) attrs |= A_REVERSE;
            // The bottom-right cell cannot be written without scrolling; curses reports it, harmlessly.
            mvaddch(y, x, glyph(cell.ch) | attrs);
        }
    }
    refresh();
}

}  // namespace furrow::app::play
