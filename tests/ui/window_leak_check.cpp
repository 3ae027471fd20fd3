// Under the sanitizers, the leak check of a program that runs the window (the window tests, the
// leak probe): every allocation unwound in full and the system libraries' own leaks left out, as
// tests/lsan-window.supp explains. LSAN_OPTIONS and ASAN_OPTIONS still override these.
#ifndef NYX_WINDOW_LEAK_SUPPRESSIONS
#error "NYX_WINDOW_LEAK_SUPPRESSIONS names the suppressions file"
#endif

extern "C" {

// The sanitizer runtimes look these up by name; without the sanitizers they are never called.
const char* __asan_default_options();
const char* __lsan_default_options();

const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

const char* __lsan_default_options() {
    return "suppressions=" NYX_WINDOW_LEAK_SUPPRESSIONS ":print_suppressions=0";
}
}
