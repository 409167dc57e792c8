# Helpers shared by every module's CMakeLists.txt.

# Warnings for our own code; third-party headers come in as SYSTEM includes and stay quiet.
function(tumble_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wno-missing-field-initializers)
  if(TUMBLE_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# tumble_library(NAME SOURCES ... DEPS ...): a static library of one module.
function(tumble_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tumble_warnings(${name})
endfunction()

# tumble_test(NAME SOURCES ... DEPS ...): a GoogleTest program whose cases CTest lists one by one.
function(tumble_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  tumble_warnings(${name})
  set(props ENVIRONMENT "TUMBLE_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ${props})
endfunction()

# Adds every listed sub-folder; each must exist (a module is never left out silently).
macro(tumble_subdirs)
  foreach(sub ${ARGN})
    add_subdirectory(${sub})
  endforeach()
endmacro()
