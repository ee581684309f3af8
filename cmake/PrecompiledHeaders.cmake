# ondulis_precompile_headers(TARGET HEADER...): the target's sources share one precompiled header of
# the given headers, which are most of their compile time.
function(ondulis_precompile_headers target)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    ondulis_pass_false_string_warnings(${target})
endfunction()

# ondulis_reuse_precompiled_headers(TARGET FROM): TARGET, compiled with FROM's flags, uses FROM's.
function(ondulis_reuse_precompiled_headers target from)
    target_precompile_headers(${target} REUSE_FROM ${from})
    ondulis_pass_false_string_warnings(${target})
endfunction()

# Under ThreadSanitizer's instrumentation GCC 12 reports false out-of-bounds copies in libstdc++'s
# string code once the standard headers come from a precompiled header (their system-header
# exemption is lost; the same units compiled without it report nothing). Only there are these three
# warnings off: the normal, the AddressSanitizer and the Release builds keep them for all our code.
function(ondulis_pass_false_string_warnings target)
    if(ONDULIS_SANITIZE STREQUAL "thread")
        target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
    endif()
endfunction()
