# Cross build for armhf (Debian's arm-linux-gnueabihf toolchain); see cross-linux-gnu.cmake.
#   cmake -S . -B build-cross/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf.cmake -DNYX_BUILD_GUI=OFF
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(NYX_TRIPLET arm-linux-gnueabihf)
set(NYX_DEBIAN_ARCH armhf)
set(NYX_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
