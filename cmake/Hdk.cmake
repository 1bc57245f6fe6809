# Build helpers shared by every folder.

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
# Folders own their build files, so adding a component never edits its parent.
# A configured tree notices a component added since without being configured
# anew: the folder is a dependency of the build's own files, and adding a
# subfolder changes the folder's time. (Globbing again at every build instead
# ran a CMake process each time, a tenth of a second of every `tools/hdk run`.)
# A subfolder made empty and given its CMakeLists.txt only later is seen at
# the next configure.
macro(hdk_add_subdirectories)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB _hdk_lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(_hdk_children)
  foreach(_hdk_list IN LISTS _hdk_lists)
    get_filename_component(_hdk_child ${_hdk_list} DIRECTORY)
    list(APPEND _hdk_children ${_hdk_child})
  endforeach()
  list(SORT _hdk_children)
  foreach(_hdk_child IN LISTS _hdk_children)
    add_subdirectory(${_hdk_child})
  endforeach()
endmacro()

# The two labels of a test: its top-level folder and its component folder,
# derived from where the test's CMakeLists.txt lives (platform/kernel/tests ->
# platform;kernel).
function(hdk_component_labels out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  list(GET parts 0 top)
  set(labels ${top})
  if(n GREATER 1)
    list(GET parts 1 component)
    if(NOT component STREQUAL "tests")
      list(APPEND labels ${component})
    endif()
  endif()
  set(${out} ${labels} PARENT_SCOPE)
endfunction()

# A test source spends most of its compile time on the headers it shares with
# the other sources of its program (GoogleTest, the platform's, the test kit's)
# and on the templates they bring, not on its own tests: five to seven seconds
# of the sanitizer build's seven or eight. So a test program's sources compile
# eight at a time, each batch one file that includes them; the tests and their
# names stay as they are. The batch includes its sources by paths relative to
# itself, so the file is the same in every clone of the tree and ccache keeps
# sharing results between them (CMake's own unity build writes absolute
# paths). Sources that the build generates, and those named SEPARATE (where
# two sources give the same name to something of their own), compile alone.
function(_hdk_test_batches target out)
  cmake_parse_arguments(B "" "" "SOURCES;SEPARATE" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  set(separate)
  foreach(source IN LISTS B_SEPARATE)
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND separate ${source})
  endforeach()
  set(result)
  set(batch)
  set(count 0)
  # The last item only closes the last batch.
  foreach(source IN LISTS B_SOURCES ITEMS "<end>")
    if(NOT source STREQUAL "<end>")
      get_filename_component(path ${source} ABSOLUTE)
      get_source_file_property(generated ${path} GENERATED)
      if(NOT path MATCHES "\\.cpp$" OR generated OR NOT EXISTS ${path} OR path IN_LIST separate)
        list(APPEND result ${source})
        continue()
      endif()
      list(APPEND batch ${path})
      list(LENGTH batch size)
      if(size LESS 8)
        continue()
      endif()
    endif()
    list(LENGTH batch size)
    if(size EQUAL 1)
      list(APPEND result ${batch})
    elseif(size GREATER 1)
      set(text "")
      foreach(path IN LISTS batch)
        file(RELATIVE_PATH relative ${dir} ${path})
        string(APPEND text "#include \"${relative}\"\n")
      endforeach()
      # Written only when it changes, so configuring again compiles nothing.
      file(CONFIGURE OUTPUT ${dir}/batch${count}.cpp CONTENT "${text}")
      # GCC takes an included source for a header and warns of its fixtures in
      # an anonymous namespace, which only a header shared by several sources
      # would make a fault.
      set_source_files_properties(${dir}/batch${count}.cpp PROPERTIES
        COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>")
      list(APPEND result ${dir}/batch${count}.cpp)
      math(EXPR count "${count} + 1")
    endif()
    set(batch)
  endforeach()
  # A batch left from an earlier list of sources would only mislead.
  file(GLOB old ${dir}/batch*.cpp)
  list(REMOVE_ITEM old ${result})
  if(old)
    file(REMOVE ${old})
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# hdk_add_test(NAME <target> SOURCES <files...> [LIBS <targets...>] [LABELS <extra...>]
#              [TIMEOUT <s>] [PROCESSORS <n>] [COST <s>] [SEPARATE <files of SOURCES...>])
# Builds one GoogleTest program and registers each of its tests with CTest,
# labelled by folder. Every test gets a fresh temporary handheld from its fixture;
# the time-out guards against a hung wait, not against slowness.
function(hdk_add_test)
  cmake_parse_arguments(T "RUN_SERIAL" "NAME;TIMEOUT;PROCESSORS;COST" "SOURCES;LIBS;LABELS;SEPARATE" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Tests that run the multiplexer on a simulated line keep several threads
  # busy in real time; counting them as more than one processor keeps ctest
  # from starving them on a crowded machine.
  if(NOT T_PROCESSORS)
    set(T_PROCESSORS 1)
  endif()
  # A fresh tree has no record of how long each test took, and ctest starts
  # them in their order: a test of minutes given its usual time as a cost
  # starts first instead of running alone at the end of the suite.
  if(NOT T_COST)
    set(T_COST 0)
  endif()
  # Tests whose programs must answer one another within the handheld's own
  # short limits run alone: on a machine crowded by the rest of the suite
  # those limits pass unanswered, which says nothing about the programs.
  set(serial FALSE)
  if(T_RUN_SERIAL)
    set(serial TRUE)
  endif()
  _hdk_test_batches(${T_NAME} sources SOURCES ${T_SOURCES} SEPARATE ${T_SEPARATE})
  add_executable(${T_NAME} ${sources})
  # Batched above already; CMake's own unity build would batch the batches.
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  hdk_component_labels(labels)
  list(APPEND labels ${T_LABELS})
  # Labels go on the folder: discovered tests inherit them, while list-valued
  # test properties do not survive the discovery script. Sanitizer reports
  # already end the program (-fno-sanitize-recover), so no options are passed.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${labels})
  # A message box of the test program's own windows that no responder
  # answers ends the test with its text rather than waiting for a tap
  # (hdk/MessageBoxes.h); the programs the test starts wait for its taps.
  # The time limit goes on the command line as well: a fixture that waits on
  # the handheld reports where it hung before ctest kills it (HangReport.h).
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    EXTRA_ARGS --hdk-time-limit=${T_TIMEOUT}
    PROPERTIES TIMEOUT ${T_TIMEOUT} PROCESSORS ${T_PROCESSORS} RUN_SERIAL ${serial} COST ${T_COST}
               ENVIRONMENT HDK_MESSAGEBOX_FAIL_IN=${T_NAME})
endfunction()

# hdk_add_benchmark(NAME <target> SOURCES <files...> [LIBS <targets...>])
# Benchmarks are built everywhere so they keep compiling, but never run as tests.
function(hdk_add_benchmark)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()

# hdk_handheld_part(<targets...>): what `tools/hdk run` needs built to lay out
# and start a handheld (the deliverables, the platform's drivers, the tools it
# runs); the "handheld" target builds these and nothing else.
function(hdk_handheld_part)
  set_property(GLOBAL APPEND PROPERTY HDK_HANDHELD_TARGETS ${ARGN})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Version.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

# Gives a deliverable that has no resources of its own a bundle with the
# version block alone (called at the end of the deliverable's folder).
function(_hdk_version_only target)
  get_target_property(has ${target} HDK_HAS_RESOURCES)
  if(NOT has)
    hdk_embed_resources(${target} ${PROJECT_SOURCE_DIR}/cmake/NoResources.rc)
  endif()
endfunction()

# hdk_deliverable(<target> <file name>): gives a library or program the file name
# it has on the handheld ("RadioCore.dll", "Voice.hdm", "Halcyon Deck.exe"), and
# the product's version block (a test copy may set HDK_VERSION_SCRIPT first).
function(hdk_deliverable target filename)
  get_target_property(type ${target} TYPE)
  get_target_property(version ${target} HDK_VERSION_SCRIPT)
  if(NOT version)
    set_target_properties(${target} PROPERTIES HDK_VERSION_SCRIPT ${HDK_PRODUCT_VERSION_SCRIPT})
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _hdk_version_only [[${target}]])")
  # No search path into the build tree: on the handheld a program finds its
  # libraries where the installer put them, and the platform's process start
  # hands the loader those folders.
  set_target_properties(${target} PROPERTIES
    SKIP_BUILD_RPATH ON INSTALL_RPATH ""
    OUTPUT_NAME "${filename}" PREFIX "" SUFFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${HDK_DELIVERABLE_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${HDK_DELIVERABLE_DIR})
  hdk_handheld_part(${target})
endfunction()

# hdk_add_fuzz_target(NAME <name> SOURCES <files...> [LIBS <targets...>] [INCLUDES <dirs...>]
#                     [EMBED <resource script>])
# A libFuzzer entry point (LLVMFuzzerTestOneInput) over one parser of outside
# input, in a fuzz/ folder beside the code it drives. Its seed corpus lives in
# corpus/<name>/ and the inputs that once crashed it in crashes/<name>/. Every
# build replays both as the test fuzz.<name> (label fuzz) through a plain
# driver main, so CI needs no clang; a build with HDK_FUZZ (clang, made by
# `tools/hdk fuzz`) builds the target itself for libFuzzer.
function(hdk_add_fuzz_target)
  cmake_parse_arguments(F "" "NAME;EMBED" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(HDK_FUZZ)
    set(target ${F_NAME})
    add_executable(${target} ${F_SOURCES})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    set(target ${F_NAME}_replay)
    add_executable(${target} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/FuzzReplayMain.cpp)
  endif()
  # The replay driver asks whether the target defines its weak initializer,
  # which it cannot ask of a unit that holds the target too; a target of one
  # or two sources has nothing to gain from one.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${target} PRIVATE ${F_LIBS} Threads::Threads)
  target_include_directories(${target} PRIVATE ${F_INCLUDES})
  if(F_EMBED)
    include(${PROJECT_SOURCE_DIR}/cmake/Resources.cmake)
    hdk_embed_resources(${target} ${F_EMBED})
  endif()
  if(HDK_FUZZ)
    return()
  endif()
  hdk_component_labels(labels)
  add_test(NAME fuzz.${F_NAME}
           COMMAND ${F_NAME}_replay ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${F_NAME}
                   ${CMAKE_CURRENT_SOURCE_DIR}/crashes/${F_NAME})
  set_tests_properties(fuzz.${F_NAME} PROPERTIES LABELS "${labels};fuzz" TIMEOUT 120)
endfunction()
