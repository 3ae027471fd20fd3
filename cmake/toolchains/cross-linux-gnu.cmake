# Shared part of the cross toolchain files: Debian's cross compiler for NYX_TRIPLET, its C
# library under /usr/NYX_TRIPLET, and qemu-user (or NYX_EMULATOR) to run what is built (tests,
# and the command-line program the tests start). The libraries the tests link against (OpenSSL's
# libcrypto and GoogleTest) come from Debian's packages for the target, unpacked by
# scripts/cross-sysroot.sh into NYX_CROSS_SYSROOT.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${NYX_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${NYX_TRIPLET}-g++)

get_filename_component(_nyx_project_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(NYX_CROSS_SYSROOT "${_nyx_project_root}/build-cross/sysroot-${NYX_DEBIAN_ARCH}"
    CACHE PATH "Target libraries unpacked by scripts/cross-sysroot.sh")

set(CMAKE_FIND_ROOT_PATH /usr/${NYX_TRIPLET} ${NYX_CROSS_SYSROOT} ${NYX_CROSS_SYSROOT}/usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Debian keeps some headers (OpenSSL's configuration) in a folder per architecture, named by
# its multiarch tuple (the compiler's triplet except on i386).
if(NOT NYX_MULTIARCH)
    set(NYX_MULTIARCH ${NYX_TRIPLET})
endif()
set(CMAKE_CXX_FLAGS_INIT "-isystem ${NYX_CROSS_SYSROOT}/usr/include/${NYX_MULTIARCH}")

# The target's libraries of the sysroot, those the build links and what they link in turn
# (libmagic's zlib, bzip2 and xz, which Debian keeps in /lib): for the linker and at run time.
set(_nyx_target_libs "${NYX_CROSS_SYSROOT}/lib/${NYX_MULTIARCH}:${NYX_CROSS_SYSROOT}/usr/lib/${NYX_MULTIARCH}")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${NYX_CROSS_SYSROOT}/lib/${NYX_MULTIARCH}:${NYX_CROSS_SYSROOT}/usr/lib/${NYX_MULTIARCH}")
# What runs the target's programs: the target's own loader on this kernel where the toolchain
# file names one, else qemu-user, unless the toolchain file names another way.
if(NYX_LOADER)
    set(NYX_EMULATOR ${NYX_LOADER} --library-path /usr/${NYX_TRIPLET}/lib:${_nyx_target_libs})
elseif(NOT NYX_EMULATOR)
    set(NYX_EMULATOR ${NYX_QEMU} -L /usr/${NYX_TRIPLET} -E LD_LIBRARY_PATH=${_nyx_target_libs})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${NYX_EMULATOR})
