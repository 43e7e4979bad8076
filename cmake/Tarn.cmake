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
#            [SERIAL <stems...>] [SHARED_WORLD <stems...>])
# Each tests/*.cpp becomes its own test program, run through CTest. The
# programs named by OWN_DISPLAY (file stems) read back what their window shows
# or need the keyboard focus, which another test's window on a shared X
# display could take: each of their tests runs on a virtual X server of its
# own (cmake/own_display.sh), so they still run beside the others.
set(TARN_OWN_DISPLAY ${CMAKE_CURRENT_LIST_DIR}/own_display.sh)
set(TARN_TEST_GROUPS ${CMAKE_CURRENT_LIST_DIR}/TarnTestGroups.cmake)
set(TARN_TEST_GROUP_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/test_group.py)
# The programs named by SHARED_WORLD start their world (and their screen)
# once for several tests: CTest runs the tests of one suite in groups of up
# to this many, each group in one process, whose fixture keeps the started
# world from one test to the next (TARN_TESTS_SHARE_WORLD=1; the fixture
# resets what a test changes and starts afresh when it cannot). Each test
# still passes or fails as a CTest test of its own name, which runs its
# group first (cmake/TarnTestGroups.cmake); run by hand, the program starts
# a world for each test. No program is named at present: a new game started
# after another in one process is not yet the game a first start gives (see
# ingamescreentest.h), so the fixture would hand no world on, and the tests
# after the first of a process would not start as in a process of their own.
set(TARN_TEST_GROUP_SIZE 8)

function(tarn_tests label)
  if(NOT TARN_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;OWN_DISPLAY;LONG;SERIAL;SHARED_WORLD" ${ARGN})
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
    if(stem IN_LIST ARG_SHARED_WORLD)
      tarn_add_test_groups(${exe} ${label} "${stem}" "${ARG_OWN_DISPLAY}" "${ARG_LONG}")
      continue()
    endif()
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ${properties})
  endforeach()
endfunction()

# tarn_add_test_groups(<exe> <label> <stem> <own display stems> <long stems>):
# the groups of a program named by SHARED_WORLD, listed when CTest starts
# (again whenever the program or the writer of the list is newer than the
# list), as gtest_discover_tests lists single tests.
function(tarn_add_test_groups exe label stem own_display long)
  set(emulator "")
  if(stem IN_LIST own_display)
    set(emulator ${TARN_OWN_DISPLAY})
  endif()
  set(lock "")
  if(stem IN_LIST long)
    set(lock ${exe})
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_groups_include.cmake")
  set(groups_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_groups.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${exe}>]==])
  if(NOT EXISTS [==[${groups_file}]==] OR [==[$<TARGET_FILE:${exe}>]==] IS_NEWER_THAN [==[${groups_file}]==]
     OR [==[${TARN_TEST_GROUPS}]==] IS_NEWER_THAN [==[${groups_file}]==])
    set(TEST_EXECUTABLE [==[$<TARGET_FILE:${exe}>]==])
    set(TEST_PROGRAM [==[${stem}]==])
    set(TEST_EMULATOR [==[${emulator}]==])
    set(TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(TEST_LABEL [==[${label}]==])
    set(TEST_LOCK [==[${lock}]==])
    set(GROUP_SIZE ${TARN_TEST_GROUP_SIZE})
    set(TEST_GROUP_SCRIPT [==[${TARN_TEST_GROUP_SCRIPT}]==])
    set(CTEST_FILE [==[${groups_file}]==])
    include([==[${TARN_TEST_GROUPS}]==])
    tarn_write_test_groups()
  endif()
  include([==[${groups_file}]==])
else()
  add_test([==[${exe}_NOT_BUILT]==] [==[${exe}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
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
