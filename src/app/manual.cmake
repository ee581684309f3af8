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

# Its pictures come from the real program with the example project and a multi-scan text file of the test
# data, drawn offscreen at each
# build, so they show what the program shows. A sanitizer build leaves them out: it would only
# run the whole program slowly to draw the same pictures.
set(ondulis_manual_pictures ${CMAKE_CURRENT_BINARY_DIR}/manual-pictures)
set(ondulis_manual_picture_files)
if(NOT ONDULIS_SANITIZE)
    add_executable(ondulis-makemanualpictures tools/makemanualpictures.cpp)
    target_link_libraries(ondulis-makemanualpictures PRIVATE ondulis_ui)
    ondulis_reuse_precompiled_headers(ondulis-makemanualpictures ondulis_ui)
    set_target_properties(ondulis-makemanualpictures PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(ondulis_manual_scan_file ${CMAKE_SOURCE_DIR}/tests/data/twoc.dat)
    file(GLOB ondulis_example_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*)
    foreach(name hauptfenster.png grafikfenster.png quelldatei.png scandialog.png beispielgrafik.pic)
        list(APPEND ondulis_manual_picture_files ${ondulis_manual_pictures}/${name})
    endforeach()
    add_custom_command(OUTPUT ${ondulis_manual_picture_files}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${ondulis_manual_pictures}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
            $<TARGET_FILE:ondulis-makemanualpictures> example.xas ${ondulis_manual_pictures}
            ${ondulis_manual_scan_file}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/examples
        DEPENDS ondulis-makemanualpictures ${ondulis_example_files} ${ondulis_manual_scan_file}
        COMMENT "Drawing the manual's pictures from the program"
        VERBATIM)
endif()

add_custom_command(OUTPUT ${ONDULIS_MANUAL_PDF}
    COMMAND ondulis-makemanual ${ondulis_manual_source} ${ONDULIS_MANUAL_PDF} ${ONDULIS_FONT_DIR}
        ${ondulis_manual_pictures}
    DEPENDS ondulis-makemanual ${ondulis_manual_source} ${ondulis_manual_picture_files}
    COMMENT "Making the user manual Ondulis.pdf"
    VERBATIM)
add_custom_target(ondulis-manual ALL DEPENDS ${ONDULIS_MANUAL_PDF})
