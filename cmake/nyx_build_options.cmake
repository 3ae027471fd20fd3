# How every target of the project is compiled and linked: warnings, hardening, sanitizers and
# the path maps that keep builds reproducible, as usage requirements of two interface
# libraries rather than global flags.
#
#   nyx_build_options    every target (product, tests, benchmarks, fuzzers)
#   nyx_product_options  the product's own code (src/) on top: the conversion warnings and
#                        _FORTIFY_SOURCE
#
# nyx_link_build_options(DIR) links them to every target defined in DIR and below; the top
# CMakeLists.txt calls it once, after the last add_subdirectory, so a target added anywhere
# gets them without being listed here.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

option(NYX_HARDENING "Stack protector, stack clash protection, CET, _FORTIFY_SOURCE, PIE, -z now"
       ON)

add_library(nyx_build_options INTERFACE)
add_library(nyx_product_options INTERFACE)

target_compile_options(nyx_build_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
target_compile_options(nyx_product_options INTERFACE -Wconversion -Wsign-conversion)
if(NYX_WERROR)
    target_compile_options(nyx_build_options INTERFACE -Werror)
endif()

# Debian 12's valgrind (the constant-time test) cannot read the DWARF 5 that clang writes by
# default; DWARF 4 where there is debug information at all.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(nyx_build_options INTERFACE
        $<$<CONFIG:Debug,RelWithDebInfo>:-gdwarf-4>)
endif()

# Neither the source folder nor the build folder is named in the objects (debug information,
# __FILE__), so two builds of one commit from different folders make the same bytes. The build
# folder comes last: for a build folder inside the sources the last matching map wins. These
# come after CMAKE_CXX_FLAGS on the command line, so they also win over a distribution's own
# map of the source folder. (Generated sources, moc's included, lie in the build folder;
# AUTOMOC_PATH_PREFIX makes moc include headers through the include path, which this maps,
# instead of by a relative path from the build folder to the sources.)
target_compile_options(nyx_build_options INTERFACE
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
    -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
set(CMAKE_AUTOMOC_PATH_PREFIX ON)

if(NYX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "NYX_FUZZ needs clang (libFuzzer)")
    endif()
    target_compile_options(nyx_build_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    target_link_options(nyx_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(NYX_SANITIZE)
    target_compile_options(nyx_build_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(nyx_build_options INTERFACE -fsanitize=address,undefined)
    # Under the sanitizers' instrumentation GCC 12 reports -Wmaybe-uninitialized falsely inside
    # the standard library's <regex>; the plain builds keep the warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(nyx_build_options INTERFACE -Wno-maybe-uninitialized)
    endif()
endif()

# The programs (and the tests, which check what they do) bind every symbol at start and then
# make the relocations read-only: no lazy binding, whose trampoline saves the vector registers,
# key material included, onto the stack. Always, hardening or not.
target_link_options(nyx_build_options INTERFACE
    $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:LINKER:-z,now;LINKER:-z,relro>)

set(nyx_pie FALSE)
if(NYX_HARDENING)
    # The programs link as PIE. The static libraries are built as the compiler does by default
    # (position independent on Debian), and the window's as Qt asks (-fPIC).
    check_pie_supported(LANGUAGES CXX)
    set(nyx_pie TRUE)
    foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
        string(MAKE_C_IDENTIFIER "NYX_HAS${flag}" has_flag)
        check_cxx_compiler_flag(${flag} ${has_flag})
        if(${has_flag})
            target_compile_options(nyx_build_options INTERFACE ${flag})
        endif()
    endforeach()
    # _FORTIFY_SOURCE, for the product's code: it needs optimization and hides errors from
    # AddressSanitizer; a level the flags already set (Debian's CPPFLAGS) is left as it is.
    if(NOT NYX_SANITIZE AND NOT NYX_FUZZ AND
       NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_INIT}" MATCHES "_FORTIFY_SOURCE")
        target_compile_definitions(nyx_product_options INTERFACE
            $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
    endif()
endif()

# nyx_link_build_options(DIR): the options above for every target of DIR and its subfolders;
# the product's options too for those under src/.
function(nyx_link_build_options dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        target_link_libraries(${target} PRIVATE nyx_build_options)
        if(dir MATCHES "^${PROJECT_SOURCE_DIR}/src(/|$)")
            target_link_libraries(${target} PRIVATE nyx_product_options)
        endif()
        if(nyx_pie AND type STREQUAL "EXECUTABLE")
            set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        nyx_link_build_options(${subdir})
    endforeach()
endfunction()
