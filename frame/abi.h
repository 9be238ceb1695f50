// Binary conventions at the host boundary: calling convention and symbol export.
//
// The host calls the plug-in, and the plug-in calls the host, on the host's one thread, one call
// at a time. Nothing at this boundary is locked.
#pragma once

// Calling convention of every export and of every host function. The host uses the platform's C
// default; change it here, and only here, to match another host.
#define MQ_CALL

// An entry point the host looks up by its plain name. Everything else stays hidden.
#if defined(_WIN32)
#define MQ_EXPORT extern "C" __declspec(dllexport)
#else
#define MQ_EXPORT extern "C" __attribute__((visibility("default")))
#endif
