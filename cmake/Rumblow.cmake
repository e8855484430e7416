# Helpers shared by every folder's CMakeLists.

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
