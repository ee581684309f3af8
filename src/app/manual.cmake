# The user manual: docs/manual/Bedienung.md becomes Ondulis.pdf beside the program file,
# where the help menu looks for it.
set(ONDULIS_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH
    "Folder with the DejaVu fonts (Debian package fonts-dejavu-core)")

add_executable(ondulis-makemanual tools/makemanual.cpp)
target_link_libraries(ondulis-makemanual PRIVATE Qt6::Gui)

get_target_property(ondulis_program_dir ondulis RUNTIME_OUTPUT_DIRECTORY)
if(NOT ondulis_program_dir)
    set(ondulis_program_dir ${CMAKE_CURRENT_BINARY_DIR})
endif()
set(ONDULIS_MANUAL_PDF ${ondulis_program_dir}/Ondulis.pdf)
set(ondulis_manual_source ${CMAKE_SOURCE_DIR}/docs/manual/Bedienung.md)

add_custom_command(OUTPUT ${ONDULIS_MANUAL_PDF}
    COMMAND ondulis-makemanual ${ondulis_manual_source} ${ONDULIS_MANUAL_PDF} ${ONDULIS_FONT_DIR}
    DEPENDS ondulis-makemanual ${ondulis_manual_source}
    COMMENT "Making the user manual Ondulis.pdf"
    VERBATIM)
add_custom_target(ondulis-manual ALL DEPENDS ${ONDULIS_MANUAL_PDF})
