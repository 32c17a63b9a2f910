# Each library sees its own headers and those of the libraries it links, and no others.
# Its include path is a tree of its own in the build folder (include/<target>/) holding
# links to its headers at their paths in the source tree: "engine/core/Math.h" is written
# the same everywhere, and a header of a library that is not linked is not found.
#
#   matchday_expose(<target> [PRIVATE] [TREE] <folder or header>...)
#
# A folder (relative to the source root) gives its own headers, not its subfolders' (an
# engine module's sdl/ part is another library), or with TREE before it its subfolders'
# too (the game is one library); a header gives itself. PRIVATE keeps the
# tree to the target's own sources (an executable's headers). The tree is laid anew at
# every configure; a header added to a folder re-runs it.
function(matchday_expose target)
  set(scope PUBLIC)
  set(items ${ARGN})
  if(items AND "${ARGV1}" STREQUAL "PRIVATE")
    set(scope PRIVATE)
    list(REMOVE_AT items 0)
  endif()
  set(tree ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  set(recurse OFF)
  foreach(item ${items})
    if(item STREQUAL "TREE")
      set(recurse ON)
      continue()
    endif()
    set(full ${CMAKE_SOURCE_DIR}/${item})
    if(IS_DIRECTORY ${full} AND recurse)
      file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${full}/*.h ${full}/*.hpp)
    elseif(IS_DIRECTORY ${full})
      file(GLOB headers CONFIGURE_DEPENDS ${full}/*.h ${full}/*.hpp)
    else()
      set(headers ${full})
    endif()
    foreach(header ${headers})
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${header})
      get_filename_component(rel_dir ${rel} DIRECTORY)
      file(MAKE_DIRECTORY ${tree}/${rel_dir})
      file(CREATE_LINK ${header} ${tree}/${rel} SYMBOLIC)
    endforeach()
    set(recurse OFF)
  endforeach()
  target_include_directories(${target} ${scope} ${tree})
endfunction()
