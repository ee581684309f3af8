# ondulis_precompile_headers(TARGET HEADER...): the target's sources share one precompiled header of
# the given headers, which are most of their compile time.
function(ondulis_precompile_headers target)
    target_precompile_headers(${target} PRIVATE ${ARGN})
    # GCC 12 reports false out-of-bounds copies in libstdc++'s string code inlined into our code
    # once the standard headers come from a precompiled header (its system-header exemption is lost).
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
endfunction()

# ondulis_reuse_precompiled_headers(TARGET FROM): TARGET, compiled with FROM's flags, uses FROM's.
function(ondulis_reuse_precompiled_headers target from)
    target_precompile_headers(${target} REUSE_FROM ${from})
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
endfunction()
