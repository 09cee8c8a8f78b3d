# Shared precompiled headers: the Qt and standard headers nearly every file includes are
# parsed once per build instead of once per file, which is most of a small file's
# compile. One is made for each mix of the Qt modules whose macros those headers test,
# by a target of its own; every other target reuses the one whose modules it reaches.
# A precompiled header that the compiler would not use fails the build
# (-Werror=invalid-pch), so none is dropped silently. Sanitized tests, whose flags
# differ, parse their headers themselves.

option(PILVARO_PCH "Precompile the Qt and standard headers" ON)

# The Qt modules whose macros the precompiled headers test: a header made with one set
# serves only targets that reach the same set.
set(_pilvaro_pch_modules Gui Widgets Network Test)

# _pilvaro_pch_for(<out> <target>): the shared precompiled header's target for <target>,
# made on first need.
function(_pilvaro_pch_for out target)
  set(kind "")
  set(links Qt6::Core)
  _pilvaro_links(reached ${target})
  foreach(module IN LISTS _pilvaro_pch_modules)
    # Only Qt Test's headers ask for Gui and Network; the rest ask for none of them.
    if("Qt6::${module}" IN_LIST reached AND ("Qt6::Test" IN_LIST reached OR module STREQUAL "Widgets"))
      string(APPEND kind "_${module}")
      list(APPEND links Qt6::${module})
    endif()
  endforeach()
  set(header core.h)
  if(kind MATCHES "Widgets")
    set(header widgets.h)
  endif()
  if(kind MATCHES "Test")
    string(REPLACE ".h" "test.h" header ${header})
  endif()
  if(NOT TARGET pilvaro_pch${kind})
    add_library(pilvaro_pch${kind} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
    target_link_libraries(pilvaro_pch${kind} PRIVATE ${links})
    target_precompile_headers(pilvaro_pch${kind} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
    set_target_properties(pilvaro_pch${kind} PROPERTIES AUTOMOC OFF)
    target_compile_options(pilvaro_pch${kind} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endif()
  set(${out} pilvaro_pch${kind} PARENT_SCOPE)
endfunction()

# Called once, after every folder is added.
function(pilvaro_precompile_headers)
  if(NOT PILVARO_PCH)
    return()
  endif()
  _pilvaro_targets_below(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(options MATCHES "-fsanitize")
      continue()
    endif()
    _pilvaro_links(reached ${target})
    if(NOT "Qt6::Core" IN_LIST reached)
      continue()
    endif()
    _pilvaro_pch_for(pch ${target})
    target_precompile_headers(${target} REUSE_FROM ${pch})
    # The file that gathers a target's moc output is nearly always empty (tests include
    # their own); loading the header for it would cost more than all it compiles.
    get_target_property(binaryDir ${target} BINARY_DIR)
    set_source_files_properties(${binaryDir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # Qt Test's macros naming each test's folders differ per test; nothing here reads
    # them (tests find their data through SRCDIR), and the shared header needs them alike.
    target_compile_options(${target} PRIVATE -Werror=invalid-pch -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endforeach()
endfunction()
