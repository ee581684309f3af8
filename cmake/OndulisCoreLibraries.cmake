# What the core (src/platform, src/model) needs beyond the standard library: FreeType for the
# label text, libpng for PNG pictures, and the label font built into the program. Included by the
# main build and by the fuzz project, which compile the core each in their own way.
find_package(Freetype REQUIRED)
find_package(PNG REQUIRED)
# Debian's libhdf5 (C API, package libhdf5-dev) reads HDF5 and NeXus scan files, in the reader
# program only (src/hdf5), which links it; tests that write HDF5 files link it too. The core names
# its soname in the message for a missing library.
find_path(ONDULIS_HDF5_INCLUDE_DIR hdf5.h PATH_SUFFIXES hdf5/serial REQUIRED)
find_library(ONDULIS_HDF5_LIBRARY NAMES hdf5_serial hdf5 PATH_SUFFIXES hdf5/serial REQUIRED)
file(REAL_PATH "${ONDULIS_HDF5_LIBRARY}" ondulis_hdf5_file)
get_filename_component(ondulis_hdf5_file "${ondulis_hdf5_file}" NAME)
string(REGEX REPLACE "^(.*\\.so\\.[0-9]+).*$" "\\1" ONDULIS_HDF5_SONAME "${ondulis_hdf5_file}")

set(ONDULIS_LABEL_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "Font file built into the program for the plot's labels (Debian package fonts-dejavu-core)")
if(NOT EXISTS "${ONDULIS_LABEL_FONT_FILE}")
    message(FATAL_ERROR "The label font ${ONDULIS_LABEL_FONT_FILE} is missing: install fonts-dejavu-core")
endif()

# cairo writes the PDF pictures. It is loaded only when one is written (CairoLibrary), so the
# build needs its headers and links nothing.
find_path(ONDULIS_CAIRO_INCLUDE_DIR cairo-pdf.h PATH_SUFFIXES cairo REQUIRED)

set(ONDULIS_EMBED_FILE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

# A program whose ONDULIS_STATIC_PICTURE_LIBRARIES property is on links FreeType, libpng and what
# they need as archives, so that the loader has fewer libraries to map at start-up. Safe to link
# in: FreeType reads only the built-in font and libpng only writes.
set(ondulis_picture_archives)
foreach(name freetype png16 z brotlidec brotlicommon)
    find_library(ONDULIS_${name}_ARCHIVE NAMES lib${name}.a)
    if(ONDULIS_${name}_ARCHIVE)
        list(APPEND ondulis_picture_archives ${ONDULIS_${name}_ARCHIVE})
    endif()
endforeach()
list(LENGTH ondulis_picture_archives ondulis_picture_archive_count)

function(ondulis_link_core_libraries target)
    set(fontSource "${CMAKE_CURRENT_BINARY_DIR}/${target}_LabelFontFile.cpp")
    add_custom_command(OUTPUT "${fontSource}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${ONDULIS_LABEL_FONT_FILE} -DOUTPUT=${fontSource}
            -DNAMESPACE=LabelFontFile -P ${ONDULIS_EMBED_FILE_SCRIPT}
        DEPENDS "${ONDULIS_LABEL_FONT_FILE}" "${ONDULIS_EMBED_FILE_SCRIPT}"
        COMMENT "Building the label font into the program"
        VERBATIM)
    target_sources(${target} PRIVATE "${fontSource}")
    target_include_directories(${target} PRIVATE ${ONDULIS_CAIRO_INCLUDE_DIR})
    # The core names the library in the message for a missing HDF5 reader.
    target_compile_definitions(${target} PRIVATE ONDULIS_HDF5_SONAME="${ONDULIS_HDF5_SONAME}")
    if(ondulis_picture_archive_count EQUAL 5)
        set(static "$<BOOL:$<TARGET_PROPERTY:ONDULIS_STATIC_PICTURE_LIBRARIES>>")
        target_link_libraries(${target} PRIVATE
            "$<$<NOT:${static}>:Freetype::Freetype>" "$<$<NOT:${static}>:PNG::PNG>")
        foreach(archive ${ondulis_picture_archives})
            target_link_libraries(${target} PRIVATE "$<${static}:${archive}>")
        endforeach()
        target_link_libraries(${target} PRIVATE "$<${static}:m>")
        target_include_directories(${target} PRIVATE ${FREETYPE_INCLUDE_DIRS} ${PNG_INCLUDE_DIRS})
    else()
        target_link_libraries(${target} PRIVATE Freetype::Freetype PNG::PNG)
    endif()
endfunction()

# The HDF5 reader's code (src/hdf5) compiles against libhdf5's header and links the library.
function(ondulis_use_hdf5 target)
    target_include_directories(${target} PRIVATE ${ONDULIS_HDF5_INCLUDE_DIR})
    target_link_libraries(${target} PRIVATE ${ONDULIS_HDF5_LIBRARY})
endfunction()
