# Read by CTest before it lists and runs the tests of a ZARVOK_SANITIZE build.
# The options go into CTest's own environment rather than each test's ENVIRONMENT:
# that way they also reach the GoogleTest listing runs and every program a test
# starts (zarvok, zarvok-cli, the probes), and gtest_discover_tests (CMake 3.25)
# keeps only the first entry of a list-valued ENVIRONMENT.

# Options already in the environment come after these, so they win.
function(zarvok_sanitizer_options variable)
    list(JOIN ARGN ":" options)
    if(DEFINED ENV{${variable}})
        string(APPEND options ":$ENV{${variable}}")
    endif()
    set(ENV{${variable}} "${options}")
endfunction()

zarvok_sanitizer_options(ASAN_OPTIONS detect_leaks=1 detect_stack_use_after_return=1
                         check_initialization_order=1 strict_init_order=1)
zarvok_sanitizer_options(LSAN_OPTIONS suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp
                         print_suppressions=0)
# UBSan only reports by default; halting makes undefined behaviour fail the test.
zarvok_sanitizer_options(UBSAN_OPTIONS halt_on_error=1 print_stacktrace=1)
