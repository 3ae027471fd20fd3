#pragma once

#include "base/secret.h"
#include "cli/cli_reporter.h"
#include "cli/options.h"

namespace nyx::cli {

// encrypt or decrypt one input (a file, or "-" for standard input) to -o PATH or to standard
// output ("-o -" or no -o with "-"), in constant memory, keeping the input. The container is
// the one batch encryption writes: the ciphertext, as long as the input, then the 128 salt
// bytes. A file given with -o is created only when complete and never replaces anything.
// Returns the exit status.
// Long inputs of known size report their progress through reporter.
int RunStream(const Options& options, const Secret& password, CliReporter& reporter);

}  // namespace nyx::cli
