# Cross build for i386 (Debian's i686-linux-gnu toolchain); see cross-linux-gnu.cmake. No
# hardware path is built for 32-bit x86: the cipher and hashes run the portable code.
#   cmake -S . -B build-cross/i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i386.cmake -DNYX_BUILD_GUI=OFF
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NYX_TRIPLET i686-linux-gnu)
set(NYX_DEBIAN_ARCH i386)
set(NYX_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
