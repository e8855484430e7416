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
