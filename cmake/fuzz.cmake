# Fuzzing: the fuzz preset (clang 14), `make test-fuzz`. libFuzzer coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer on everything; only the targets of tests/fuzz are built (the regular
# tests are not). The fuzz program holds the sanitizer and fuzzer runtimes, so the plug-in module
# may leave their symbols undefined.
set(KERFMARK_TESTS OFF)
# Optimised, with the asserts that guard cut/'s own invariants kept.
target_compile_options(kerfmark_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                       -fno-sanitize-recover=all -fno-omit-frame-pointer -UNDEBUG)
target_link_options(kerfmark_options INTERFACE -fsanitize=address,undefined)
# Once the targets exist: the module's undefined symbols are allowed after its own link options,
# and the stand-in host is not link-time optimised (linking clang 14's ThinLTO objects built with
# these flags crashes).
cmake_language(DEFER
  CALL target_link_options kerfmark_plugin PRIVATE -Wl,-z,undefs)
cmake_language(DEFER
  CALL set_target_properties standin_host PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
