# Cross build for ppc64el (Debian's powerpc64le-linux-gnu toolchain); see cross-linux-gnu.cmake.
# No hardware path is built for it: the cipher and hashes run the portable code.
#   cmake -S . -B build-cross/ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/ppc64el.cmake -DNYX_BUILD_GUI=OFF
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(NYX_TRIPLET powerpc64le-linux-gnu)
set(NYX_DEBIAN_ARCH ppc64el)
set(NYX_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
