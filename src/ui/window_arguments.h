#pragma once

#include <string>
#include <vector>

namespace nyx {

// The window's command line: nyxpad [--help] [--version] [--] [FILE...]. Files are what a file
// manager passes when a note is opened with the program (Exec=nyxpad %F).
struct WindowArguments {
    bool help = false;
    bool version = false;
    std::vector<std::string> files;
    std::string error;  // a word that is no option of the window's, for the usage message
};

// argv as the program received it. Every word is the program's: Qt is given none of them (its
// settings come from its environment variables), so -style or -platform is an unknown option.
WindowArguments ParseWindowArguments(int argc, const char* const* argv);

// The text of nyxpad --help.
const char* WindowHelpText();

}  // namespace nyx
