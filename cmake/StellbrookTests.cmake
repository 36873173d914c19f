# stellbrook_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [SERIAL])
#
# A GoogleTest executable registered with CTest. Tests labelled "library" are
# the ones .ci/run repeats under AddressSanitizer and UBSan; tests of code
# that runs on several threads are labelled "threads" as well, and .ci/run
# repeats them under ThreadSanitizer. SERIAL: CTest runs each of its tests
# alone, for tests that type into windows and so need the keyboard focus of
# the display that the whole suite shares.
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
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  # A listed source that is missing fails this test in CTest instead of
  # stopping the whole configuration.
  set(missing "")
  foreach(src ${T_SOURCES})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      list(APPEND missing ${src})
    endif()
  endforeach()
  if(missing)
    message(WARNING "${name}: missing sources ${missing}")
    add_test(NAME ${name}_sources_missing COMMAND ${CMAKE_COMMAND} -E false)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    STELLBROOK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    STELLBROOK_PYTHON3="${STELLBROOK_PYTHON3}"
    STELLBROOK_TAGLIB_WRITER="${STELLBROOK_TAGLIB_WRITER}")
  if(TARGET taglib_writer)
    add_dependencies(${name} taglib_writer)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  # The labels go on once the discovered tests are known: a list handed to
  # gtest_discover_tests' PROPERTIES arrives split into separate arguments.
  set(serial "")
  if(T_SERIAL)
    set(serial " RUN_SERIAL TRUE")
  endif()
  set(labels_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${labels_file}"
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\"${serial})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_file}")
endfunction()
