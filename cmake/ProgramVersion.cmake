# Writes platform/ProgramVersion.h for target from the four parts of a version (major, minor,
# patch and build number), in a folder that target's users include.
function(ondulis_generate_version_header target major minor patch build)
    set(ONDULIS_VERSION_NUMBER "${major}.${minor}.${patch}")
    set(ONDULIS_VERSION_BUILD "${build}")
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/generated)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/platform/ProgramVersion.h.in
        ${folder}/platform/ProgramVersion.h @ONLY)
    target_include_directories(${target} PUBLIC ${folder})
endfunction()
