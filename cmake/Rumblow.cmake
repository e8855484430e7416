# Helpers shared by every folder's CMakeLists.

# Every process the test suite starts gets a home folder made fresh for that ctest run inside the
# build tree: HOME and the XDG folders point there, so neither a test nor a library under it (the
# game's default data folder, Mesa's shader cache, fontconfig) writes into the real home folder.
# ctest reads the generated file before it starts any test; a ctest started under a test keeps the
# home it was given, and the homes of runs older than a day are cleared away.
# In a build with AddressSanitizer the same file hands LeakSanitizer the suite's suppressions: leaks
# of system libraries that the tests cannot free (see tests/lsan.supp), none of the game's own.
set(RUMBLOW_TEST_HOMES ${PROJECT_BINARY_DIR}/test-home)
set(RUMBLOW_LSAN_SUPPRESSIONS "")
# What the tests that draw with OpenGL put before their program in `cmake -E env`. In a build
# with AddressSanitizer: Mesa's software driver preloaded, so it stays mapped until the process
# ends. SDL's shutdown unloads the driver, and the blocks its one-time set-up keeps in its own
# globals then look leaked, with stacks that end in the unmapped driver (no frame names a library
# a suppression could match, and complete stacks deadlock in llvmpipe's JIT). Mapped, the blocks
# are reachable again and nothing needs suppressing. The runtime must be told that a library
# ahead of it in the load order is meant.
set(RUMBLOW_GL_TEST_ENV "")
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  set(RUMBLOW_LSAN_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/lsan.supp)
  find_file(RUMBLOW_GL_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri
            NO_DEFAULT_PATH)
  if(RUMBLOW_GL_DRIVER)
    set(RUMBLOW_GL_TEST_ENV LD_PRELOAD=${RUMBLOW_GL_DRIVER} ASAN_OPTIONS=verify_asan_link_order=0)
  endif()
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/RumblowTestHome.cmake @ONLY CONTENT [=[
if(NOT DEFINED ENV{RUMBLOW_TEST_HOME})
  file(GLOB _runs LIST_DIRECTORIES true "@RUMBLOW_TEST_HOMES@/*")
  string(TIMESTAMP _now "%s")
  foreach(_run IN LISTS _runs)
    file(TIMESTAMP "${_run}" _made "%s")
    if(_made)
      math(EXPR _age "${_now} - ${_made}")
      if(_age GREATER 86400)
        file(REMOVE_RECURSE "${_run}")
      endif()
    endif()
  endforeach()
  string(TIMESTAMP _stamp "%Y%m%d-%H%M%S")
  string(RANDOM LENGTH 6 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 _tag)
  set(ENV{RUMBLOW_TEST_HOME} "@RUMBLOW_TEST_HOMES@/${_stamp}-${_tag}")
endif()
file(MAKE_DIRECTORY "$ENV{RUMBLOW_TEST_HOME}")
set(ENV{HOME} "$ENV{RUMBLOW_TEST_HOME}")
set(ENV{XDG_DATA_HOME} "$ENV{RUMBLOW_TEST_HOME}/.local/share")
set(ENV{XDG_CONFIG_HOME} "$ENV{RUMBLOW_TEST_HOME}/.config")
set(ENV{XDG_CACHE_HOME} "$ENV{RUMBLOW_TEST_HOME}/.cache")
set(ENV{XDG_STATE_HOME} "$ENV{RUMBLOW_TEST_HOME}/.local/state")
if(NOT "@RUMBLOW_LSAN_SUPPRESSIONS@" STREQUAL "" AND NOT "$ENV{LSAN_OPTIONS}" MATCHES "suppressions=")
  if("$ENV{LSAN_OPTIONS}" STREQUAL "")
    set(ENV{LSAN_OPTIONS} "suppressions=@RUMBLOW_LSAN_SUPPRESSIONS@")
  else()
    set(ENV{LSAN_OPTIONS} "$ENV{LSAN_OPTIONS}:suppressions=@RUMBLOW_LSAN_SUPPRESSIONS@")
  endif()
endif()
]=])

# rumblow_scratch_home(): the tests of the calling folder run in the suite's scratch home, also when
# ctest is started in that folder's build directory alone.
function(rumblow_scratch_home)
  get_property(_included DIRECTORY PROPERTY TEST_INCLUDE_FILES)
  if(NOT "${PROJECT_BINARY_DIR}/RumblowTestHome.cmake" IN_LIST _included)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/RumblowTestHome.cmake)
  endif()
endfunction()
rumblow_scratch_home()  # the top folder, which every ctest run of the whole build reads first

# rumblow_library(name SOURCES... DEPS...): one static library per source folder.
function(rumblow_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE rumblow_warnings)
endfunction()

# rumblow_test(name SOURCES... DEPS...): a GoogleTest program registered with ctest.
function(rumblow_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  rumblow_scratch_home()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} rumblow_testing GTest::gtest GTest::gmock rumblow_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "RUMBLOW_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# rumblow_folder_library(name DEPS...): a library of every .cpp in the calling folder and its
# subfolders, so adding a file needs no CMake edit.
function(rumblow_folder_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    rumblow_library(${name} SOURCES ${_sources} DEPS ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
