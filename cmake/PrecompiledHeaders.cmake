# ondulis_precompile_headers(TARGET HEADER...): the target's sources share one precompiled header of
# the given headers, which are most of their compile time.
function(ondulis_precompile_headers target)
    target_precompile_headers(${target} PRIVATE ${ARGN})
endfunction()

# ondulis_reuse_precompiled_headers(TARGET FROM): TARGET, compiled with FROM's flags, uses FROM's.
function(ondulis_reuse_precompiled_headers target from)
    target_precompile_headers(${target} REUSE_FROM ${from})
endfunction()
