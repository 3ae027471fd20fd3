# Cross build for riscv64 (Debian's riscv64-linux-gnu toolchain); see cross-linux-gnu.cmake.
# No hardware path is built for it: the cipher and hashes run the portable code.
#   cmake -S . -B build-cross/riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64.cmake -DNYX_BUILD_GUI=OFF
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(NYX_TRIPLET riscv64-linux-gnu)
set(NYX_DEBIAN_ARCH riscv64)
set(NYX_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
