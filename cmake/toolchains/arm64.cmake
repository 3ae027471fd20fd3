# Cross build for arm64 (Debian's aarch64-linux-gnu toolchain); see cross-linux-gnu.cmake.
#   cmake -S . -B build-cross/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm64.cmake -DNYX_BUILD_GUI=OFF
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NYX_TRIPLET aarch64-linux-gnu)
set(NYX_DEBIAN_ARCH arm64)
set(NYX_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
