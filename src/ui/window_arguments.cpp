/*
 * Sorts the command line's words into files, two flags and an error, in one pass from left to
 * right. It prints nothing and never stops early, so the caller decides what a mix of them means.
 */
#include "ui/window_arguments.h"

#include <string_view>

namespace nyx {

WindowArguments ParseWindowArguments(int argc, const char* const* argv) {
    WindowArguments parsed;
    bool options_ended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // The empty test must come before word[0]. A lone "-" counts as a file, and after "--" so
        // does any word: "-- -h" gives a file named "-h".
        if (options_ended || word.empty() || word[0] != '-' || word == "-") {
            parsed.files.emplace_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (word == "-h" || word == "--help") {
            parsed.help = true;
        } else if (word == "-V" || word == "--version") {
            parsed.version = true;
        } else if (parsed.error.empty()) {
            parsed.error = std::string(word);
        }
    }
    return parsed;
}

const char* WindowHelpText() {
    return "Usage: nyxpad [OPTION] [--] [FILE...]\n"
           "Nyxpad L: an encrypted notepad and file encryptor for the desktop, under one\n"
           "password; its files are shared with the Windows edition of Nyxpad.\n"
           "\n"
           "A note (NAME.nyx) given opens in the editor once its password is entered in\n"
           "the field at the top and Enter is pressed. Other files are listed on the\n"
           "Encrypt / Decrypt tab for its buttons: nothing happens to a file until you\n"
           "press one.\n"
           "\n"
           "  -h, --help     this help\n"
           "  -V, --version  the version\n"
           "\n"
           "For terminals and scripts there is nyxpad-cli.\n";
}

}  // namespace nyx
