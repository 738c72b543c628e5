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
    # Device code in the program imports coredll.dll: the stand-in goes beside it.
    teka_beside_standins(${name})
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

# The default dictionary (Total_MB.txt, Total_MB.idx, findindex.idx and the
# finer index Total_MB.id3 and the word lattice Total_MB.lat). The
# native configuration compiles it (tools/dict, target teka_dictionary); the
# Windows configuration and the ARM one cannot run native tools and take the
# native build's, so build the native configuration first.
if(TEKA_WIN32 OR TEKA_ENGINE_ONLY)
  set(TEKA_NATIVE_DICT_DIR ${CMAKE_SOURCE_DIR}/build/native/dict CACHE PATH
      "Folder holding the native build's dictionary (build the native configuration first)")
  set(TEKA_DICT_DIR ${TEKA_NATIVE_DICT_DIR})
else()
  set(TEKA_DICT_DIR ${CMAKE_BINARY_DIR}/dict)
endif()

# Device code: the product's sources, in every configuration. The device has
# no C++ runtime, so nothing may need exceptions, RTTI or thread-safe static
# initialisation (there are no threads in device code).
#
#   teka_device_code(<target>...)
function(teka_device_code)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics)
    if(TEKA_WIN32)
      # Nothing unwinds the device's stack: no tables for it either.
      target_compile_options(${target} PRIVATE -fno-asynchronous-unwind-tables)
    endif()
  endforeach()
endfunction()

# The four device binaries (Windows configuration only): no C runtime and no
# startup object, our own entry point (platform/device/runtime), the device's
# libraries only (coredll.dll and ole32.dll through import libraries made from
# platform/device/ce/*.def), a Windows CE GUI header (subsystem 9, version
# 4.21, which Windows Mobile runs without its legacy scaling), and the
# stand-in coredll.dll beside the binary for the desktop.
#
#   teka_device_binary(<target> LIBRARY|PROGRAM)
function(teka_device_binary target kind)
  teka_device_code(${target})
  if(TEKA_CE_ARM)
    teka_ce_arm_binary(${target} ${kind})
    return()
  endif()
  if(kind STREQUAL "LIBRARY")
    set(entry DllMainCRTStartup@12)
  else()
    set(entry WinMainCRTStartup)
  endif()
  target_link_options(${target} PRIVATE
    -nostdlib -nostartfiles -Wl,-e,_${entry} -Wl,-u,_${entry} -Wl,--subsystem,9:4.21
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0)
  # The runtime's entry objects first; libgcc for the compiler's own helpers
  # (stack probes, 64-bit division), which call nothing.
  target_link_libraries(${target} PRIVATE teka_device_runtime teka_ce_coredll teka_ce_ole32 uuid gcc)
  teka_beside_standins(${target})
endfunction()

# The ARM device build (cmake/arm-wince.cmake) of a device binary: linked by
# the ARM linker into <name>.elf at the image base, with the image layout
# (platform/device/arm/image.ld), its relocations kept (-q) and only what the
# entry point and the exports reach (--gc-sections); the image writer
# (tools/ceimage) then writes <name>.dll or <name>.exe beside it, with the
# exports of the target's .def file and the resources of teka_resources when
# the target links it.
function(teka_ce_arm_binary target kind)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(kind STREQUAL "LIBRARY")
    set(entry DllMainCRTStartup)
    set(base 0x10000000)
    set(image ${name}.dll)
    set(kind_option --dll)
  else()
    set(entry WinMainCRTStartup)
    set(base 0x00010000)
    set(image ${name}.exe)
    set(kind_option --exe)
  endif()
  # Linked at the image base, relocated by the loader: no position-independent code.
  set_target_properties(${target} PROPERTIES SUFFIX .elf POSITION_INDEPENDENT_CODE OFF)
  set(writer_args)
  get_target_property(sources ${target} SOURCES)
  set(keep)
  foreach(source ${sources})
    if(source MATCHES "[.]def$")
      get_filename_component(def ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND writer_args --exports ${def})
      execute_process(COMMAND ${Python3_EXECUTABLE} ${TEKA_CE_IMAGE_WRITER} symbols --exports ${def}
                      OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cannot read ${def}")
      endif()
      string(REGEX REPLACE "\n$" "" symbols "${symbols}")
      string(REPLACE "\n" ";" symbols "${symbols}")
      foreach(symbol ${symbols})
        list(APPEND keep -Wl,--require-defined=${symbol})
      endforeach()
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${def})
    endif()
  endforeach()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if("teka_resources" IN_LIST libraries)
    list(APPEND writer_args --res ${TEKA_CE_RESOURCE_FILE})
    add_dependencies(${target} teka_resources_file)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TEKA_CE_RESOURCE_FILE})
  endif()
  target_link_options(${target} PRIVATE
    -Wl,-T,${TEKA_CE_IMAGE_LAYOUT} -Wl,--defsym=__teka_image_base=${base} -Wl,-q -Wl,--gc-sections
    -Wl,-e,${entry} -Wl,--require-defined=${entry} ${keep})
  target_link_libraries(${target} PRIVATE teka_device_runtime teka_ce_coredll teka_ce_ole32 uuid gcc)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${TEKA_CE_IMAGE_LAYOUT} ${TEKA_CE_IMAGE_WRITER})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${TEKA_CE_IMAGE_WRITER} write --elf $<TARGET_FILE:${target}>
            --imports ${TEKA_CE_IMPORT_DEFS} ${writer_args} ${kind_option} -o $<TARGET_FILE_DIR:${target}>/${image}
    VERBATIM)
endfunction()
