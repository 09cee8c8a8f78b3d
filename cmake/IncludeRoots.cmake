# Include roots: each library offers its own headers, and only those, to itself and to
# what links it. A header is included by its path from the top of the tree
# ("hostaccess/TBsCall.h"), but the top of the tree is on no include path: each library
# has a folder of its own in the build tree that mirrors the paths of its headers (links
# to them), so a file compiles against the headers of the libraries it links and of
# none other. An include across the floors therefore fails to compile whatever its
# spelling, "..." or <...>; relative spellings ("../x.h") are left to
# scripts/check-layering. Tests and benchmarks include the top of the tree themselves.

# A library's headers are the .h files under its folder, except in sub-folders that hold
# a library of their own.
function(_pilvaro_own_headers out dir others)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
  foreach(other IN LISTS others)
    if(other STREQUAL dir)
      continue()
    endif()
    string(FIND "${other}/" "${dir}/" at)
    if(at EQUAL 0)
      file(RELATIVE_PATH sub ${dir} ${other})
      list(FILTER headers EXCLUDE REGEX "^${sub}/")
    endif()
  endforeach()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# Called once, after every folder is added.
function(pilvaro_include_roots)
  set(rootsDir ${CMAKE_BINARY_DIR}/roots)
  file(REMOVE_RECURSE ${rootsDir})
  _pilvaro_targets_below(targets ${PROJECT_SOURCE_DIR})
  set(owners "")
  set(libraryDirs "")
  foreach(target IN LISTS targets)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(type ${target} TYPE)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}/(tests|bench)(/|$)" OR NOT type MATCHES "LIBRARY$|^EXECUTABLE$"
       OR target MATCHES "^pilvaro_pch")
      continue()
    endif()
    list(APPEND owners ${target})
    if(type MATCHES "LIBRARY$")
      list(APPEND libraryDirs ${dir})
    endif()
  endforeach()
  foreach(target IN LISTS owners)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(type ${target} TYPE)
    # A program shares its folder's headers with a library there, if one is.
    if(type STREQUAL "EXECUTABLE" AND dir IN_LIST libraryDirs)
      continue()
    endif()
    _pilvaro_own_headers(headers ${dir} "${libraryDirs}")
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
    set(root ${rootsDir}/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(header IN LISTS headers)
      get_filename_component(linkDir ${root}/${folder}/${header} DIRECTORY)
      file(MAKE_DIRECTORY ${linkDir})
      file(CREATE_LINK ${dir}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_include_directories(${target} INTERFACE ${root})
    elseif(type STREQUAL "EXECUTABLE")
      target_include_directories(${target} PRIVATE ${root})
    else()
      target_include_directories(${target} PUBLIC ${root})
    endif()
  endforeach()
endfunction()
