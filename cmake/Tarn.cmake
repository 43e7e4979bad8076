# Helpers that give every source folder the same shape: one library from the
# folder's sources (static, or shared where TARN_SHARED_LIBS asks for it), and one test program per file of its tests/
# folder, labelled with the folder's name so that `ctest -L <name>` runs one
# subsystem's tests.

# tarn_library(<target> [DEPS <targets...>] [PACKAGES <pkg-config targets...>])
# The test programs, hundreds of them, each link the libraries they test: as
# static libraries every program would carry its own copy of the world.
if(TARN_SHARED_LIBS)
  set(TARN_LIBRARY_TYPE SHARED)
else()
  set(TARN_LIBRARY_TYPE STATIC)
endif()

function(tarn_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} ${TARN_LIBRARY_TYPE} ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# tarn_world_library(DEPS <targets...>): the running world, the one library
# that the simulation's folders build together (each adds its sources with
# tarn_world_folder). Its classes call each other freely, so they form one
# layer with no order inside it.
function(tarn_world_library)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(world ${TARN_LIBRARY_TYPE})
  target_include_directories(world PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(world PUBLIC ${ARG_DEPS})
  # The condition factory installs itself when the program starts: keep its
  # file in every program, whether or not the program calls it. (A shared
  # world keeps every file; the option then only makes the program need it.)
  target_link_options(world INTERFACE "LINKER:--undefined=tarn_conditions_installed")
endfunction()

# tarn_world_folder(<label> [OWN_DISPLAY <stems...>]): adds the folder's sources to
# the world library, and its tests, labelled with the folder's name.
function(tarn_world_folder label)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  target_sources(world PRIVATE ${sources} ${headers})
  tarn_tests(${label} LIBS world ${ARGN})
endfunction()

# tarn_tests(<label> LIBS <targets...> [OWN_DISPLAY <stems...>] [LONG <stems...>]
#            [SERIAL <stems...>])
# Each tests/*.cpp becomes its own test program, run through CTest. The
# programs named by OWN_DISPLAY (file stems) read back what their window shows
# or need the keyboard focus, which another test's window on a shared X
# display could take: each of their tests runs on a virtual X server of its
# own (cmake/own_display.sh), so they still run beside the others.
set(TARN_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/own_display.sh)

function(tarn_tests label)
  if(NOT TARN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;OWN_DISPLAY;LONG;SERIAL" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  foreach(source ${test_sources})
    get_filename_component(stem ${source} NAME_WE)
    set(exe ${label}_${stem})
    add_executable(${exe} ${source})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${exe} PRIVATE
      TARN_DATA_DIR="${TARN_DATA_DIR}"
      TARN_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
    if(stem IN_LIST ARG_OWN_DISPLAY)
      # The test discovery runs every command through the target's emulator.
      set_target_properties(${exe} PROPERTIES CROSSCOMPILING_EMULATOR ${TARN_OWN_DISPLAY})
    endif()
    # The programs named by LONG take minutes: CTest starts them first, so
    # that they run beside the others rather than after them. Each of their
    # tests loads a large world of its own (gigabytes under the sanitizers):
    # the tests of one such program take turns, so that they never fill the
    # machine's memory together.
    set(properties LABELS ${label} COST 0)
    if(stem IN_LIST ARG_LONG)
      set(properties LABELS ${label} COST 10000 RESOURCE_LOCK ${exe})
    endif()
    # The tests of the programs named by SERIAL listen on a fixed port: they
    # take turns, so that two of them never ask for it at once.
    if(stem IN_LIST ARG_SERIAL)
      list(APPEND properties RESOURCE_LOCK ${exe})
    endif()
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ${properties})
  endforeach()
endfunction()

# tarn_add_folders(<dir>): adds every sub-folder of <dir> that has a
# CMakeLists.txt, in name order.
function(tarn_add_folders dir)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
