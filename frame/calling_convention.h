#pragma once
// Every routine, callback, handler and panel service uses the Windows callback
// convention on 32-bit Windows, where the simulator calls them, and the platform's
// default elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_CALL __stdcall
#else
#define GAUGE_CALL
#endif

// The two data records a module exports.
#if defined(_WIN32)
#define GAUGE_EXPORT __declspec(dllexport)
#else
#define GAUGE_EXPORT __attribute__((visibility("default")))
#endif
