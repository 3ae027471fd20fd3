# NYX_VERSION, the version a build calls itself (nyxpad-cli --version, the package, the man
# pages), and NYX_SOURCE_DATE_EPOCH, the time its dated files carry.
#
# A release is a commit tagged vVERSION (or VERSION) whose CHANGELOG.md starts with the
# section of that version: it is plain PROJECT_VERSION. Anything else is a snapshot named after
# its last commit, PROJECT_VERSION+gitYYYYMMDD.HASH (the commit's date in UTC), which sorts
# after the release it builds on and before the next one; outside a git checkout a snapshot
# is PROJECT_VERSION+unreleased. The window's title keeps the plain PROJECT_VERSION. A
# non-empty NYX_PACKAGE_VERSION overrides all of that.
#
# NYX_SOURCE_DATE_EPOCH is the environment's SOURCE_DATE_EPOCH when set, else the last
# commit's time, else the release's (NYX_RELEASE_EPOCH). nyx_format_epoch formats such a time.

find_package(Git QUIET)
set(nyx_git_head "")
if(GIT_FOUND AND EXISTS "${PROJECT_SOURCE_DIR}/.git")
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short=7 HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE nyx_git_head OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE nyx_git_result ERROR_QUIET)
    if(NOT nyx_git_result EQUAL 0)
        set(nyx_git_head "")
    endif()
endif()

# Is the changelog's top section this version (a release) or "Unreleased"?
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" nyx_sections REGEX "^## ")
list(GET nyx_sections 0 nyx_top_section)
string(REGEX MATCH "^## ${PROJECT_VERSION}( |$)" nyx_changelog_released "${nyx_top_section}")

if(nyx_git_head)
    execute_process(COMMAND "${GIT_EXECUTABLE}" tag --points-at HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE nyx_tags OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    string(REPLACE "\n" ";" nyx_tags "${nyx_tags}")
    set(nyx_tagged FALSE)
    if("v${PROJECT_VERSION}" IN_LIST nyx_tags OR "${PROJECT_VERSION}" IN_LIST nyx_tags)
        set(nyx_tagged TRUE)
    endif()
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE nyx_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC
            "${GIT_EXECUTABLE}" log -1 --format=%cd --date=format-local:%Y%m%d
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE nyx_commit_day OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(nyx_tagged AND nyx_changelog_released)
        set(NYX_VERSION "${PROJECT_VERSION}")
    else()
        set(NYX_VERSION "${PROJECT_VERSION}+git${nyx_commit_day}.${nyx_git_head}")
    endif()

    # A new commit, a checkout or a changed changelog configures again, so the name follows.
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE nyx_head_file OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" symbolic-ref -q HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        OUTPUT_VARIABLE nyx_branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(nyx_watched "${nyx_head_file}")
    if(nyx_branch)
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --git-path "${nyx_branch}"
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE nyx_branch_file OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND nyx_watched "${nyx_branch_file}")
    endif()
    foreach(file IN LISTS nyx_watched)
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
        if(EXISTS "${file}")
            set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY
                CMAKE_CONFIGURE_DEPENDS "${file}")
        endif()
    endforeach()
elseif(nyx_changelog_released)
    set(NYX_VERSION "${PROJECT_VERSION}")
else()
    set(NYX_VERSION "${PROJECT_VERSION}+unreleased")
endif()
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY
    CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
# A distribution's package names its own upstream version (debian/rules passes the one of
# debian/changelog), whatever git says about the tree it was built from.
set(NYX_PACKAGE_VERSION "" CACHE STRING "The version to build as (empty: from git and CHANGELOG.md)")
if(NYX_PACKAGE_VERSION)
    set(NYX_VERSION "${NYX_PACKAGE_VERSION}")
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(NYX_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
elseif(nyx_git_head)
    set(NYX_SOURCE_DATE_EPOCH "${nyx_commit_time}")
else()
    set(NYX_SOURCE_DATE_EPOCH "${NYX_RELEASE_EPOCH}")
endif()

# nyx_format_epoch(OUT EPOCH FORMAT): the time EPOCH in UTC as string(TIMESTAMP) formats it.
function(nyx_format_epoch out epoch format)
    set(saved "$ENV{SOURCE_DATE_EPOCH}")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")  # string(TIMESTAMP) formats this instead of now
    string(TIMESTAMP text "${format}" UTC)
    set(ENV{SOURCE_DATE_EPOCH} "${saved}")
    if(saved STREQUAL "")
        unset(ENV{SOURCE_DATE_EPOCH})
    endif()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
message(STATUS "Nyxpad L version ${NYX_VERSION}")
