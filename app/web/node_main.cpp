// furrow.js under node: the command line's headless commands (run, autoplay, prefs) on the real
// file system. `play` needs a terminal and stays native; the browser page is page_main.cpp.
#include "app/autoplay/autoplay_command.h"
#include "app/command_line.h"
#include "app/prefs_command.h"
#include "app/runner/runner.h"

int main(int argc, char** argv) {
    furrow::app::CommandLine cli;
    furrow::app::runner::add_run_command(cli);
    furrow::app::autoplay::add_autoplay_command(cli);
    furrow::app::add_prefs_command(cli);
    return cli.run(argc, argv);
}
