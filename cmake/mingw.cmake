# What the two Windows toolchains share: MinGW-w64 from the distribution for the triple the
# including file sets in KERFMARK_MINGW_TRIPLE (posix threads, for std::mutex), and Wine to run
# the tests in a prefix inside the build tree. KERFMARK_WINDOWS_BUILD, win32 or win64, is the
# kind of that prefix and names the release package.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KERFMARK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KERFMARK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KERFMARK_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KERFMARK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${KERFMARK_WINDOWS_BUILD})
