# Cross build for i386 (Debian's i686-linux-gnu toolchain); see cross-linux-gnu.cmake. AES runs
# the vector-permute code where the processor has SSSE3, else the portable code; the hashes run
# the portable code.
#   cmake -S . -B build-cross/i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i386.cmake -DNYX_BUILD_GUI=OFF
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NYX_TRIPLET i686-linux-gnu)
set(NYX_MULTIARCH i386-linux-gnu)
set(NYX_DEBIAN_ARCH i386)
set(NYX_QEMU qemu-i386)
# Debian 12's qemu-i386 (7.2) hangs in every new process and thread of the programs built here:
# the child of clone spins once set_robust_list has failed. An x86-64 kernel runs i386 programs
# itself (its 32-bit compatibility mode), through the cross C library's loader, which is also
# the truer test of a 32-bit system.
set(NYX_LOADER /usr/i686-linux-gnu/lib/ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
