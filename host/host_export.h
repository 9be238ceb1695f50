// Export macro of the stand-in host's C++ interface (tests, benchmarks and the command line link
// it; the plug-in only ever sees the C functions).
#pragma once

#if defined(_WIN32)
#if defined(STANDIN_BUILDING)
#define STANDIN_API __declspec(dllexport)
#else
#define STANDIN_API __declspec(dllimport)
#endif
#else
#define STANDIN_API __attribute__((visibility("default")))
#endif
