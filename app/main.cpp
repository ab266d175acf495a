// furrow: the terminal game, the headless runner, the autoplayer and the saved-progress tool.
#include "app/command_line.h"
#include "app/prefs_command.h"
#include "app/runner/runner.h"
#if FURROW_HAS_PLAY
#include "app/play/play_command.h"
#endif
#if FURROW_HAS_AUTOPLAY
#include "app/autoplay/autoplay_command.h"
#endif

int main(int argc, char** argv) {
    furrow::app::CommandLine cli;
#if FURROW_HAS_PLAY
    furrow::app::play::add_play_command(cli);
#endif
    furrow::app::runner::add_run_command(cli);
#if FURROW_HAS_AUTOPLAY
    furrow::app::autoplay::add_autoplay_command(cli);
#endif
    furrow::app::add_prefs_command(cli);
    return cli.run(argc, argv);
}
