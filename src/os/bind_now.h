#pragma once

namespace nyx {

// Makes the dynamic linker bind every symbol of every library at start, by running the program
// anew with LD_BIND_NOW=1 (once; nothing happens when it is set already, or when the program
// cannot be run again). The programs are linked to bind their own symbols at start, but the
// libraries they use (the C++ library among them) bind theirs lazily, and the lazy-binding
// trampoline saves every vector register on the stack: a password or key copied through those
// registers just before would then be left there. Called first thing in main, before any
// descriptor is opened.
void BindAllSymbolsNow(char** argv) noexcept;

}  // namespace nyx
