# Cross build for s390x (Debian's s390x-linux-gnu toolchain); see cross-linux-gnu.cmake.
#   cmake -S . -B build-cross/s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x.cmake -DNYX_BUILD_GUI=OFF
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(NYX_TRIPLET s390x-linux-gnu)
set(NYX_DEBIAN_ARCH s390x)
set(NYX_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
