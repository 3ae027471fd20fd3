#pragma once

namespace nyx::cli {

// nyxpad-cli: exit status 0 when every file was processed, 1 when any was skipped or refused
// (or an error ended the work), 2 for a usage error.
int RunCli(int argc, char** argv);

}  // namespace nyx::cli
