# Test registration shared by every folder.
#
# teka_test(<name> SOURCES <files...> [LIBS <libs...>] [SCREEN <WxH>] [DATA <files...>]
#           [WINDOWS_ONLY] [NATIVE_ONLY] [SERIAL])
#
# Natively every GoogleTest case becomes its own CTest test. Under Wine one
# CTest test runs the whole program (a Wine start costs seconds), and the
# program's own results go to results/<name>.xml, which tools/test-all counts.
# SCREEN picks the size of the simulated screen (240x320 by default); DATA
# names files the runner copies into C:\windows before the program starts.
include(GoogleTest)

set(TEKA_RESULTS_DIR ${CMAKE_BINARY_DIR}/results)
file(MAKE_DIRECTORY ${TEKA_RESULTS_DIR})

function(teka_test name)
  cmake_parse_arguments(T "WINDOWS_ONLY;NATIVE_ONLY;SERIAL" "SCREEN" "SOURCES;LIBS;DATA" ${ARGN})
  if(T_WINDOWS_ONLY AND NOT TEKA_WIN32)
    return()
  endif()
  if(T_NATIVE_ONLY AND TEKA_WIN32)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(TEKA_WIN32)
    if(NOT T_SCREEN)
      set(T_SCREEN 240x320)
    endif()
    string(REPLACE ";" ":" data "${T_DATA}")
    add_test(NAME ${name} COMMAND ${name} --gtest_output=xml:Z:${TEKA_RESULTS_DIR}/${name}.xml)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "WINERUN_ROOT=${CMAKE_BINARY_DIR}/wine;WINERUN_SCREEN=${T_SCREEN};WINERUN_DATA=${data}"
      TIMEOUT 600)
    if(T_SERIAL)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "TEKA_TEST_DATA=${CMAKE_SOURCE_DIR}/data")
  endif()
endfunction()

# The default dictionary (Total_MB.txt, Total_MB.idx, findindex.idx). The
# native configuration compiles it (tools/dict, target teka_dictionary); the
# Windows configuration cannot run native tools and takes the native build's,
# so build the native configuration first.
if(TEKA_WIN32)
  set(TEKA_NATIVE_DICT_DIR ${CMAKE_SOURCE_DIR}/build/native/dict CACHE PATH
      "Folder holding the native build's dictionary (build the native configuration first)")
  set(TEKA_DICT_DIR ${TEKA_NATIVE_DICT_DIR})
else()
  set(TEKA_DICT_DIR ${CMAKE_BINARY_DIR}/dict)
endif()
