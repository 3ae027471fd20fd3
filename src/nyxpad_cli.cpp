// nyxpad-cli: the file operations and the editor's containers from a terminal or a script.
#include "cli/cli_commands.h"

int main(int argc, char** argv) {
    return nyx::cli::RunCli(argc, argv);
}
