# The release: the version resource of the Windows DLL, and the package a user downloads,
# <build>/package/kerfmark-VERSION-win32.zip (or -win64, after KERFMARK_WINDOWS_BUILD from the
# toolchain file) with its .sha256. `make dist` (cmake/dist.sh) puts both builds' in dist/.
# The version is the project's and nothing else's: it names the zip, fills the resource and the
# command line's --version, and must head CHANGES.md.
set(KERFMARK_RELEASE_MODULE kerfmark_plugin)
set(KERFMARK_COPYRIGHT "Copyright (c) 2026 The Kerfmark developers")

file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGES.md kerfmark_changes_top REGEX "^## " LIMIT_COUNT 1)
string(REGEX MATCH "^## ([^ ]+)" kerfmark_changes_top "${kerfmark_changes_top}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGES.md begins with version '${CMAKE_MATCH_1}', the project is "
                      "${PROJECT_VERSION}: add the new version's section at the top")
endif()

if(NOT WIN32)
  return()
endif()
if(NOT KERFMARK_WINDOWS_BUILD MATCHES "^win(32|64)$")
  message(FATAL_ERROR "KERFMARK_WINDOWS_BUILD is '${KERFMARK_WINDOWS_BUILD}': build for Windows "
                      "with a preset (win32, win64), whose toolchain file sets it")
endif()

# Byte for byte the same DLL from any checkout in any folder: no build paths in the objects
# (debug info, __FILE__) and no link time stamp in the PE header or the export table.
target_compile_options(kerfmark_options INTERFACE
  -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=kerfmark/
  -ffile-prefix-map=${CMAKE_BINARY_DIR}/=kerfmark/build/)
target_link_options(kerfmark_options INTERFACE -Wl,--no-insert-timestamp)

# The version resource, compiled by the cross toolchain's resource compiler with its own flags
# (the C++ options above mean nothing to it) and linked into the module as one more object: it
# is part of the DLL the tests load and the package ships.
# It names the DLL's kind (32-bit or 64-bit): the one thing that tells the two DLLs apart.
string(REGEX REPLACE "^win" "" KERFMARK_WINDOWS_BITS "${KERFMARK_WINDOWS_BUILD}")
set(kerfmark_resource ${CMAKE_BINARY_DIR}/version_resource.o)
configure_file(${CMAKE_SOURCE_DIR}/release/version.rc.in ${CMAKE_BINARY_DIR}/version.rc @ONLY)
add_custom_command(
  OUTPUT ${kerfmark_resource}
  COMMAND ${CMAKE_RC_COMPILER} -O coff ${CMAKE_BINARY_DIR}/version.rc ${kerfmark_resource}
  DEPENDS ${CMAKE_BINARY_DIR}/version.rc
  VERBATIM)
cmake_language(DEFER CALL target_sources ${KERFMARK_RELEASE_MODULE} PRIVATE ${kerfmark_resource})

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KERFMARK_PACKAGE_NAME kerfmark-${PROJECT_VERSION}-${KERFMARK_WINDOWS_BUILD})
set(KERFMARK_PACKAGE ${CMAKE_BINARY_DIR}/package/${KERFMARK_PACKAGE_NAME}.zip)
set(kerfmark_stripped ${CMAKE_BINARY_DIR}/package/stage/kerfmark.dll)
set(kerfmark_documents ${CMAKE_SOURCE_DIR}/release/INSTALL.txt ${CMAKE_SOURCE_DIR}/LICENSE
                       ${CMAKE_SOURCE_DIR}/CHANGES.md)
# The DLL the tests run, with its symbols and debug info stripped: the same code.
add_custom_command(
  OUTPUT ${KERFMARK_PACKAGE} ${KERFMARK_PACKAGE}.sha256
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package/stage
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
          ${CMAKE_STRIP} --strip-all -o ${kerfmark_stripped}
          $<TARGET_FILE:${KERFMARK_RELEASE_MODULE}>
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/release/package.py ${KERFMARK_PACKAGE}
          ${kerfmark_stripped} ${kerfmark_documents}
  DEPENDS ${KERFMARK_RELEASE_MODULE} ${CMAKE_SOURCE_DIR}/release/package.py ${kerfmark_documents}
  COMMENT "Packaging ${KERFMARK_PACKAGE_NAME}.zip"
  VERBATIM)
add_custom_target(kerfmark_package ALL DEPENDS ${KERFMARK_PACKAGE})

# The zip and its .sha256 into dist/ at the top of the source tree, beside what is there: `make
# dist` empties dist/ once and puts both builds' packages in it.
add_custom_target(kerfmark_dist
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy ${KERFMARK_PACKAGE} ${KERFMARK_PACKAGE}.sha256
          ${CMAKE_SOURCE_DIR}/dist
  COMMENT "dist/${KERFMARK_PACKAGE_NAME}.zip"
  VERBATIM)
# On the target, not the zip: two targets running one custom command could run it at once.
add_dependencies(kerfmark_dist kerfmark_package)
