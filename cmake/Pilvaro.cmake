# Helpers that keep each folder's CMakeLists.txt to one short call.

# pilvaro_library(<name> SOURCES <files...> [DEPENDS <targets...>])
# A static library of one folder; DEPENDS are linked publicly.
function(pilvaro_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pilvaro_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# pilvaro_executable(<name> SOURCES <files...> [DEPENDS <targets...>])
# A program, a demo driver or a tool run during the build.
function(pilvaro_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pilvaro_executable(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# pilvaro_test(<name> SOURCES <files...> [DEPENDS <targets...>] [TIMEOUT <seconds>] [SANITIZE])
# A Qt Test executable run by CTest offscreen, in a home of its own so that no test
# touches the user's registry store, ODBC files or settings, and with passwords hashed at
# the simulator's least work factor (the full one is most of a simulator test's time). SRCDIR names the test's
# source folder for fixtures. SANITIZE builds the test with AddressSanitizer and
# UndefinedBehaviorSanitizer (list the sources under test in SOURCES so that they are
# instrumented too).
function(pilvaro_test name)
  cmake_parse_arguments(ARG "SANITIZE" "TIMEOUT" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pilvaro_test(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_DEPENDS})
  target_compile_definitions(${name} PRIVATE SRCDIR="${CMAKE_CURRENT_SOURCE_DIR}")
  if(ARG_SANITIZE)
    # -O1 with line tables: reports keep their file and line, at a third of the compile
    # time of a fully optimised build with debug information.
    target_compile_options(${name} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -O1 -g1)
    target_link_options(${name} PRIVATE -fsanitize=address,undefined)
  endif()
  set(home ${CMAKE_CURRENT_BINARY_DIR}/home/${name})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env
           HOME=${home} XDG_CONFIG_HOME=${home}/.config
           ODBCINI=${home}/.odbc.ini
           QT_QPA_PLATFORM=offscreen
           HOSTSIM_PASSWORD_ITERATIONS=1000
           $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  add_custom_command(TARGET ${name} POST_BUILD COMMAND ${CMAKE_COMMAND} -E make_directory ${home}/.config)
endfunction()

# pilvaro_bench(<name> SOURCES <files...> [DEPENDS <targets...>])
# A benchmark program: built with the rest, run by hand, never by CTest.
function(pilvaro_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pilvaro_bench(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# _pilvaro_links(<out> <target>): every target <target> links, directly or through the
# libraries it links (a breadth-first walk, so that cycles of libraries end).
function(_pilvaro_links out target)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    set(links "")
    get_target_property(type ${current} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      if(TARGET ${link} AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_pilvaro_targets_below out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _pilvaro_targets_below(subTargets ${sub})
    list(APPEND targets ${subTargets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
