# Build helpers shared by every folder.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

set(ORVEX_WARNINGS -Wall -Wextra)
if(ORVEX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
# The outside libraries of the layers, found here once so that the platform
# runtime, made at the end from every layer, can name them.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(nlohmann_json REQUIRED)
# A unique symbol would keep dlclose from ever unloading the plug-in.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-gnu-unique)
endif()
if(ORVEX_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(ORVEX_BENCH)
  find_package(benchmark REQUIRED)
endif()

set_property(GLOBAL PROPERTY ORVEX_COMPONENTS "")
set_property(GLOBAL PROPERTY ORVEX_RUNTIME_COMPONENTS "")

# The platform runtime: every layer under platform/ and what the host's forms
# need of the others (RUNTIME), linked whole into one shared library that the
# host and the plug-in both link, so one process holds one copy of each class
# and of each piece of global state. Everything else links the runtime, never
# a layer's archive.
function(orvex_runtime_deps out)
  get_property(runtime GLOBAL PROPERTY ORVEX_RUNTIME_COMPONENTS)
  set(result "")
  set(mapped OFF)
  foreach(d ${ARGN})
    if(d IN_LIST runtime)
      set(mapped ON)
    else()
      list(APPEND result ${d})
    endif()
  endforeach()
  if(mapped)
    list(PREPEND result orvex_runtime)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# orvex_add_subdirs(): add every child folder that has a CMakeLists.txt.
macro(orvex_add_subdirs)
  file(GLOB _orvex_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _orvex_children)
  foreach(_child ${_orvex_children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# orvex_library(NAME t SOURCES ... DEPS ... [NO_COMPONENT] [RUNTIME])
# A static library of one layer or subsystem, linked whole into orvex_vendas,
# or (a layer under platform/, or RUNTIME) into the platform runtime.
function(orvex_library)
  cmake_parse_arguments(A "NO_COMPONENT;RUNTIME" "NAME" "SOURCES;DEPS" ${ARGN})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/platform/" _at)
  if(_at EQUAL 0)
    set(A_RUNTIME ON)
  endif()
  if(NOT A_RUNTIME)
    orvex_runtime_deps(A_DEPS ${A_DEPS})
  endif()
  if(NOT A_SOURCES)
    # A folder with no sources yet: a name others can link against.
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    if(A_DEPS)
      target_link_libraries(${A_NAME} INTERFACE ${A_DEPS})
    endif()
    return()
  endif()
  add_library(${A_NAME} STATIC ${A_SOURCES})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${A_NAME} PRIVATE ${ORVEX_WARNINGS})
  if(A_DEPS)
    target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  endif()
  if(A_RUNTIME)
    # The runtime's classes are the host's interface: all of them visible.
    set_target_properties(${A_NAME} PROPERTIES CXX_VISIBILITY_PRESET default
                          VISIBILITY_INLINES_HIDDEN OFF)
    set_property(GLOBAL APPEND PROPERTY ORVEX_RUNTIME_COMPONENTS ${A_NAME})
  elseif(NOT A_NO_COMPONENT)
    set_property(GLOBAL APPEND PROPERTY ORVEX_COMPONENTS ${A_NAME})
  endif()
endfunction()

# orvex_test(NAME t SOURCES ... DEPS ... [LABELS ...] [TIMEOUT s] [ONE_TEST])
# ONE_TEST: the program is one CTest test, its cases run together in one
# process (for a program whose cases do not yet stand alone).
function(orvex_test)
  cmake_parse_arguments(A "ONE_TEST" "NAME;TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ORVEX_TESTS OR NOT A_SOURCES)
    return()
  endif()
  orvex_runtime_deps(A_DEPS ${A_DEPS})
  add_executable(${A_NAME} ${A_SOURCES})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${A_NAME} PRIVATE ${ORVEX_WARNINGS})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} orvex_test_support GTest::gmock GTest::gtest_main Threads::Threads)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set(ORVEX_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1;ORVEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};ORVEX_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(A_ONE_TEST)
    add_test(NAME ${A_NAME} COMMAND ${A_NAME} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
    set_tests_properties(${A_NAME} PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "${ORVEX_TEST_ENVIRONMENT}")
    if(A_LABELS)
      set_tests_properties(${A_NAME} PROPERTIES LABELS "${A_LABELS}")
    endif()
    return()
  endif()
  # Every case its own CTest test, so that a failure names the case. The
  # environment goes through the runner so that the listing of the cases
  # runs with it too.
  set_target_properties(${A_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ORVEX_TEST_ENVIRONMENT}")
  set(properties TIMEOUT ${A_TIMEOUT})
  if(A_LABELS)
    list(APPEND properties LABELS ${A_LABELS})
  endif()
  gtest_discover_tests(${A_NAME} WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# orvex_bench(NAME t SOURCES ... DEPS ...)
function(orvex_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT ORVEX_BENCH)
    return()
  endif()
  orvex_runtime_deps(A_DEPS ${A_DEPS})
  add_executable(${A_NAME} ${A_SOURCES})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark Threads::Threads)
endfunction()

# The two shared libraries: the platform runtime, and the plug-in the host
# loads, which links the runtime and whose only dynamic symbols are the
# exports of the export table.
function(orvex_finish_shared_library)
  get_property(runtime GLOBAL PROPERTY ORVEX_RUNTIME_COMPONENTS)
  get_property(inside GLOBAL PROPERTY ORVEX_RUNTIME_INSIDE_LIBS)
  add_library(orvex_runtime SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  set(whole "")
  set(outside "")
  foreach(c ${runtime})
    list(APPEND whole "$<TARGET_FILE:${c}>")
    add_dependencies(orvex_runtime ${c})
    get_target_property(deps ${c} INTERFACE_LINK_LIBRARIES)
    foreach(d ${deps})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
      if(d AND NOT d IN_LIST runtime AND NOT d IN_LIST inside)
        list(APPEND outside ${d})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  target_link_options(orvex_runtime PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  # Outside static archives a layer keeps inside the runtime (see
  # platform/soap): linked here only, their symbols not exported, so that the
  # runtime's calls into them are direct rather than through the PLT.
  foreach(l ${inside})
    target_link_libraries(orvex_runtime PRIVATE ${l})
    target_link_options(orvex_runtime PRIVATE "LINKER:--exclude-libs,$<TARGET_FILE_NAME:${l}>")
  endforeach()
  # Relinked whenever one of its archives changes, not only when first built.
  set_property(TARGET orvex_runtime APPEND PROPERTY LINK_DEPENDS ${whole})
  # Its users get its outside libraries (headers and links), never the archives.
  target_link_libraries(orvex_runtime PUBLIC ${outside} Threads::Threads)
  target_include_directories(orvex_runtime PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include
                             ${PROJECT_BINARY_DIR}/generated)

  # core/ is written against every platform layer.
  if(TARGET orvex_core)
    target_link_libraries(orvex_core PUBLIC orvex_runtime)
  endif()
  get_property(components GLOBAL PROPERTY ORVEX_COMPONENTS)
  add_library(orvex_vendas SHARED ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(orvex_vendas PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  # Whole archives so that nothing the host binds by name is dropped; the
  # plain link after them brings each component's own dependencies.
  set(whole "")
  foreach(c ${components})
    list(APPEND whole "$<TARGET_FILE:${c}>")
    add_dependencies(orvex_vendas ${c})
  endforeach()
  if(whole)
    target_link_options(orvex_vendas PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  endif()
  target_link_libraries(orvex_vendas PRIVATE orvex_runtime ${components})
  # Only the exports are dynamic symbols (the version script is made from
  # the export table): no template instance or unique symbol leaks out to
  # pin the library in memory or to bind to another module's copy.
  set(vs ${PROJECT_BINARY_DIR}/orvex_vendas.map)
  target_link_options(orvex_vendas PRIVATE "LINKER:--version-script=${vs}")
  set_property(TARGET orvex_vendas APPEND PROPERTY LINK_DEPENDS ${vs})
  add_dependencies(orvex_vendas orvex_vendas_exports_files)
  set_target_properties(orvex_vendas PROPERTIES CXX_VISIBILITY_PRESET hidden
                        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
