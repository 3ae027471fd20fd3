// Placeholder entry point until the desktop window exists.
#include <cstdio>

int main() {
    std::puts("Nyxpad L V1.0: the desktop window is not built yet; run the tests to exercise the "
              "cipher toolkit and hash library.");
    return 0;
}
