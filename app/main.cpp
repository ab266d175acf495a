// furrow: the terminal game, the headless runner, the autoplayer and the saved-progress tool.
#include "app/autoplay/autoplay_command.h"
#include "app/command_line.h"
#include "app/play/play_command.h"
#include "app/prefs_command.h"
#include "app/runner/runner.h"

int main(int argc, char** argv) {
    furrow::app::CommandLine cli;
    furrow::app::play::add_play_command(cli);
    furrow::app::runner::add_run_command(cli);
    furrow::app::autoplay::add_autoplay_command(cli);
    furrow::app::add_prefs_command(cli);
    return cli.run(argc, argv);
}
