# cpack -G DEB: one package with both programs; its library dependencies come from
# dpkg-shlibdeps, so they match whatever the build linked against.
set(CPACK_PACKAGE_NAME "nyxpad-l")
set(CPACK_PACKAGE_VERSION "${NYX_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Nyxpad L developers")
set(CPACK_PACKAGE_CONTACT "Nyxpad L developers <nyxpad@lists.nyxpad.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Nyxpad L keeps text and files under one password: an encrypted text
editor (.nyx files), batch file encryption and decryption (optionally
hiding file names), secure delete and a time-stamped log, in a Qt
window and as the command-line tool nyxpad-cli. Its file format is
shared byte for byte with the Windows edition of Nyxpad.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_VERSION "${NYX_VERSION}")
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack_project_config.cmake.in
               ${PROJECT_BINARY_DIR}/cpack_project_config.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/cpack_project_config.cmake")
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack_pre_build.cmake.in
               ${PROJECT_BINARY_DIR}/cpack_pre_build.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_BINARY_DIR}/cpack_pre_build.cmake")
include(CPack)
