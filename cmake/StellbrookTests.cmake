# stellbrook_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
#
# A GoogleTest executable registered with CTest. Tests labelled "library" are
# the ones .ci/run repeats under the sanitizers.
if(STELLBROOK_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  find_program(STELLBROOK_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
endif()

function(stellbrook_test name)
  if(NOT STELLBROOK_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    STELLBROOK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    STELLBROOK_PYTHON3="${STELLBROOK_PYTHON3}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
endfunction()
