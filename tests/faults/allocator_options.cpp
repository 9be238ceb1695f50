// Under AddressSanitizer a refused allocation aborts by default; a real allocator answers the
// plug-in's non-throwing new with null, which is what the face-count tests need to see.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif
