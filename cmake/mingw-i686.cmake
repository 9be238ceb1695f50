# Cross-compiles the 32-bit Windows build with MinGW-w64 for i686; tests in a 32-bit Wine prefix.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KERFMARK_MINGW_TRIPLE i686-w64-mingw32)
set(KERFMARK_WINDOWS_BUILD win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
