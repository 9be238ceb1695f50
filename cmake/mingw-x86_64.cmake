# Cross-compiles the 64-bit Windows build with MinGW-w64 for x86-64; tests in a 64-bit Wine prefix.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KERFMARK_MINGW_TRIPLE x86_64-w64-mingw32)
set(KERFMARK_WINDOWS_BUILD win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
