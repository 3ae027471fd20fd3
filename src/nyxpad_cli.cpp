// nyxpad-cli: the file operations and the editor's containers from a terminal or a script.
#include "cli/cli_commands.h"
#include "os/bind_now.h"
#include "os/process_guard.h"

int main(int argc, char** argv) {
    nyx::BindAllSymbolsNow(argv);
    nyx::OpenClosedStandardDescriptors();
    nyx::MakeProcessNonDumpable();
    return nyx::cli::RunCli(argc, argv);
}
