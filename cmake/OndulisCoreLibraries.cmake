# What the core (src/platform, src/model) needs beyond the standard library: FreeType for the
# label text, libpng for PNG pictures, and the label font built into the program. Included by the
# main build and by the fuzz project, which compile the core each in their own way.
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)

set(ONDULIS_LABEL_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "Font file built into the program for the plot's labels (Debian package fonts-dejavu-core)")
if(NOT EXISTS "${ONDULIS_LABEL_FONT_FILE}")
    message(FATAL_ERROR "The label font ${ONDULIS_LABEL_FONT_FILE} is missing: install fonts-dejavu-core")
endif()

set(ONDULIS_EMBED_FILE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

function(ondulis_link_core_libraries target)
    set(fontSource "${CMAKE_CURRENT_BINARY_DIR}/${target}_LabelFontFile.cpp")
    add_custom_command(OUTPUT "${fontSource}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${ONDULIS_LABEL_FONT_FILE} -DOUTPUT=${fontSource}
            -DNAMESPACE=LabelFontFile -P ${ONDULIS_EMBED_FILE_SCRIPT}
        DEPENDS "${ONDULIS_LABEL_FONT_FILE}" "${ONDULIS_EMBED_FILE_SCRIPT}"
        COMMENT "Building the label font into the program"
        VERBATIM)
    target_sources(${target} PRIVATE "${fontSource}")
    target_link_libraries(${target} PRIVATE Freetype::Freetype PNG::PNG)
endfunction()
