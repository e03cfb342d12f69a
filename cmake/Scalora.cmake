# Helpers shared by the subsystem folders.

# scalora_library(NAME [LIBS ...] [EXCLUDE files ...]): a static library of
# every .cpp below the calling folder but the excluded ones.
function(scalora_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(file ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# scalora_executable(NAME SOURCES ... LIBS ...): a program that carries the
# version marker.
function(scalora_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} $<TARGET_OBJECTS:scalora_version>)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# scalora_test_suite(NAME LIBS ...): one GoogleTest program of every .cpp
# below the calling folder, registered with CTest.
function(scalora_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources} $<TARGET_OBJECTS:scalora_version>)
  target_link_libraries(${name} PRIVATE scalora_testing ${ARG_LIBS})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
endfunction()

# scalora_fuzz_target(SOURCE LIBS ...): a libFuzzer program.
function(scalora_fuzz_target source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# scalora_core_libraries(OUT): the Qt-free libraries this build has, the most
# dependent first, for the programs that link all of them.
function(scalora_core_libraries out)
  set(libs)
  foreach(lib scalora_cli scalora_engine scalora_imaging scalora_update_core scalora_box scalora_support)
    if(TARGET ${lib})
      list(APPEND libs ${lib})
    endif()
  endforeach()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()
