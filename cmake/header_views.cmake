# The source root is on no include path. Each folder's library offers the headers of its own
# folder, as "<folder>/<file>.h", to itself and to the targets that link it; a file including a
# header of a folder its library does not link fails to compile, so the build keeps the
# direction of docs/architecture.md. The offer is a folder of links in the build tree, one per
# header, so that a folder's subfolders (graphics/script/ beside graphics/) stay apart.
function(bm_offer_headers target folder)
  set(view ${CMAKE_BINARY_DIR}/header-views/${target})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/${folder})
  foreach(header ${headers})
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${view}/${folder}/${name} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${view})
  else()
    target_include_directories(${target} PUBLIC ${view})
  endif()
endfunction()

# A library made of every source file of one folder but those named after EXCLUDE, offering
# that folder's headers.
function(bm_folder_library target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" EXCLUDE)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  add_library(${target} STATIC ${sources})
  bm_offer_headers(${target} ${folder})
endfunction()

# An interface target offering one header of a folder, as "<folder>/<file>.h", for a library that
# may use that header and nothing else of its folder's library.
function(bm_offer_single_header target header)
  set(view ${CMAKE_BINARY_DIR}/header-views/${target})
  get_filename_component(folder ${header} DIRECTORY)
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view}/${folder})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${view}/${header} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} INTERFACE ${view})
endfunction()
