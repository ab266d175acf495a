#include "app/play/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <langinfo.h>
#include <algorithm>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include <curses.h>
#include <term.h>

namespace furrow::app::play {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void on_stop_signal(int sig) { g_stop_signal = sig; }

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
struct sigaction g_previous_crash[std::size(kCrashSignals)];

// Every catchable signal whose default action ends the process, the crashes apart: the stops a
// terminal sends and all the others (the user signals, a closed pipe, the timers, the resource
// limits, the real-time signals), so none of them can leave the terminal raw.
std::vector<int> stop_signals() {
    std::vector<int> signals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE,
                                SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO};
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        signals.push_back(sig);
    return signals;
}
struct sigaction g_previous_stop[NSIG];
std::vector<int> g_stop_set;

// What a crash handler needs to give the terminal back, prepared while it is safe to ask curses:
// the modes from before the screen was set up, and the bytes that leave the alternate screen and
// show the cursor. A handler may only write() and tcsetattr(), nothing that allocates.
termios g_saved_modes;
bool g_have_saved_modes = false;
char g_restore_bytes[256];
std::size_t g_restore_length = 0;

void append_capability(const char* name) {
    const char* bytes = tigetstr(const_cast<char*>(name));
    if (bytes == nullptr || bytes == reinterpret_cast<const char*>(-1)) return;
    const std::size_t n = std::strlen(bytes);
    if (g_restore_length + n > sizeof g_restore_bytes) return;
    std::memcpy(g_restore_bytes + g_restore_length, bytes, n);
    g_restore_length += n;
}

extern "C" void on_crash_signal(int sig) {
    if (g_restore_length > 0) {
        [[maybe_unused]] const ssize_t wrote = ::write(STDOUT_FILENO, g_restore_bytes, g_restore_length);
    }
    if (g_have_saved_modes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_modes);
    // SA_RESETHAND made the default action current again, SA_NODEFER lets it act at once: the
    // process dies of the signal it got, core dump and exit status included.
    ::raise(sig);
}

bool g_colours = false;
bool g_wide = false;

// Without a UTF-8 terminal, characters beyond ASCII go through the line-drawing set where there
// is one, else a plain stand-in.
chtype narrow_glyph(char32_t c) {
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
        // The log pane's fold mark, " … ×240".
        case U'\u2026': return '.';
        case U'\u00D7': return 'x';
        case U'\u2191':
        case U'\u25B2': return '^';
        case U'\u2193':
        case U'\u25BC': return 'v';
        case U'\u2190':
        case U'\u25C0': return '<';
        case U'\u2192':
        case U'\u25B6': return '>';
        // The diagonals as the numeric keypad's corners, the roguelike's compass: one glyph each.
        case U'\u2197': return '9';
        case U'\u2196': return '7';
        case U'\u2198': return '3';
        case U'\u2199': return '1';
        default: return '?';
    }
}

// NO_COLOR (no-color.org): present and not empty, the terminal gets no colour at all.
bool colour_refused() {
    const char* v = std::getenv("NO_COLOR");
    return v != nullptr && *v != '\0';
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

std::string Terminal::unusable() {
    const char* type = std::getenv("TERM");
    if (!type || !*type) return "TERM is not set, so what the terminal can show is unknown";
    const std::string named = std::string("TERM=") + type;
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK)
        return status == -1 ? "no terminal descriptions (terminfo) are installed to tell what " + named + " can show"
                            : "the terminal " + named + " is unknown to this system's terminal descriptions";
    const char* cup = tigetstr(const_cast<char*>("cup"));
    const bool moves = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    const bool hardcopy = tigetflag(const_cast<char*>("hc")) > 0;
    del_curterm(cur_term);
    cur_term = nullptr;
    if (!moves || hardcopy)
        return "the terminal (" + named + ") cannot move its cursor, and the game draws a whole screen";
    return {};
}

Terminal::Terminal() {
    g_have_saved_modes = ::tcgetattr(STDIN_FILENO, &g_saved_modes) == 0;
    // Only the characters: numbers written to the log, the store and a recording keep the C
    // locale's decimal point whatever the player's language (a comma would not read back).
    std::setlocale(LC_CTYPE, "");
    initscr();
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    curs_set(0);
    // An escape key alone should not wait a second for the rest of a sequence.
    set_escdelay(25);
    g_wide = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    g_colours = false;
    if (has_colors() && !colour_refused()) {
        start_color();
        use_default_colors();
        g_colours = COLOR_PAIRS > kColourCount;
        for (int c = 1; g_colours && c < kColourCount; ++c)
            init_pair(static_cast<short>(c), curses_colour(static_cast<Colour>(c)), -1);
    }

    g_restore_length = 0;
    for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"})
        append_capability(capability);
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = on_crash_signal;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(kCrashSignals[i], &action, &g_previous_crash[i]);
    }
}

Terminal::~Terminal() {
    for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
        sigaction(kCrashSignals[i], &g_previous_crash[i], nullptr);
    endwin();
}

StopSignals::StopSignals() {
    g_stop_signal = 0;
    g_stop_set = stop_signals();
    for (const int sig : g_stop_set) {
        struct sigaction action {};
        action.sa_handler = on_stop_signal;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, &g_previous_stop[sig]);
    }
}

StopSignals::~StopSignals() {
    for (const int sig : g_stop_set)
        sigaction(sig, &g_previous_stop[sig], nullptr);
}

int StopSignals::caught() { return g_stop_signal; }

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

void Terminal::wait_for_key(std::chrono::milliseconds timeout) const {
    if (timeout.count() <= 0) return;
    // read_keys() took everything curses had buffered, so what is waiting is on the descriptor.
    pollfd input{STDIN_FILENO, POLLIN, 0};
    ::poll(&input, 1, static_cast<int>(timeout.count()));
}

void Terminal::draw(const Canvas& canvas) {
    erase();
    const int h = std::min(canvas.height(), LINES), w = std::min(canvas.width(), COLS);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Cell& cell = canvas.at(x, y);
            attr_t attrs = A_NORMAL;
            short pair = 0;
            if (g_colours && cell.style.fg != Colour::normal) pair = static_cast<short>(cell.style.fg);
            if (cell.style.bold) attrs |= A_BOLD;
            if (cell.style.dim) attrs |= A_DIM;
            if (cell.style.reverse) attrs |= A_REVERSE;
            if (cell.style.underline) attrs |= A_UNDERLINE;
            // The bottom-right cell cannot be written without scrolling; curses reports it, harmlessly.
            if (g_wide && cell.ch >= 0x7F) {
                const wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
                cchar_t wide;
                setcchar(&wide, text, attrs, pair, nullptr);
                mvadd_wch(y, x, &wide);
            } else {
                mvaddch(y, x, narrow_glyph(cell.ch) | attrs | COLOR_PAIR(pair));
            }
        }
    }
    refresh();
}

}  // namespace furrow::app::play
