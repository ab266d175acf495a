// `furrow play` over the tiny farm: the end-to-end test's game, since the real binary has no way
// to take a test build list.
#include "app/command_line.h"
#include "app/play/play_command.h"
#include "tiny_farm.h"

int main(int argc, char** argv) {
    furrow::app::CommandLine cli;
    furrow::app::play::add_play_command(
        cli, [](const furrow::engine::DeviceProfile&) { return furrow::app::play::testing::tiny_farm_build_list(); });
    return cli.run(argc, argv);
}
