# The build's shared settings, as targets: every library, module and program of the project links
# kerfmark_options (how code is generated) and kerfmark_warnings (what the compiler must accept).
# Nothing here is set for the whole directory tree, so GoogleTest keeps its own warnings.

option(KERFMARK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KERFMARK_WERROR "Treat compiler warnings as errors (on in CI)" OFF)

add_library(kerfmark_options INTERFACE)
target_compile_features(kerfmark_options INTERFACE cxx_std_17)
# Float results must round the same in every build: no fused or reordered float operations, and
# SSE2 instead of the x87 unit on i686.
target_compile_options(kerfmark_options INTERFACE -ffp-contract=off -fno-fast-math)
if(WIN32)
  target_compile_options(kerfmark_options INTERFACE -msse2 -mfpmath=sse)
  # One file to copy: libgcc and libstdc++ go inside every binary.
  target_link_options(kerfmark_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()
if(KERFMARK_SANITIZE)
  target_compile_options(kerfmark_options INTERFACE -fsanitize=address,undefined
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(kerfmark_options INTERFACE -fsanitize=address,undefined)
endif()

add_library(kerfmark_warnings INTERFACE)
target_compile_options(kerfmark_warnings INTERFACE -Wall -Wextra -Wshadow
                       $<$<BOOL:${KERFMARK_WERROR}>:-Werror>)

# The project's own code: the shared settings, position-independent (the plug-in and the stand-in
# host are shared modules built from these objects).
function(kerfmark_target name)
  target_link_libraries(${name} PRIVATE kerfmark_options kerfmark_warnings)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# Headers are included by folder ("cut/split_faces.h"). Each folder gets an include root of its
# own in the build tree that holds only that folder, so a target sees the headers of the folders
# it links and no others: an include that reaches up the layering fails to build.
function(kerfmark_include_root name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${root})
  else()
    target_include_directories(${name} PUBLIC ${root})
  endif()
endfunction()

# An include root that holds only the named headers of folder, for a target that may use those
# and no others of it: kerfmark_header_root(target root_name folder header...).
function(kerfmark_header_root name root_name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${root_name})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header ${ARGN})
    if(NOT EXISTS ${root}/${folder}/${header})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header}
           SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} INTERFACE ${root})
endfunction()
