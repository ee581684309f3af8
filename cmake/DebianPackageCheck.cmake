# Read by cpack: the programs built into the package must look for their files under /usr.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "The Debian package needs a build configured with -DCMAKE_INSTALL_PREFIX=/usr "
        "(this one has ${CPACK_PACKAGING_INSTALL_PREFIX}); ./package.sh makes one.")
endif()
