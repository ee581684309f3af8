#pragma once

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

// cairo's PDF surface and the label face for it, loaded when the first PDF is written: cairo
// brings the display libraries along, which a program must not map at start-up only to write a
// BMP or to print its version. The face is cairo's own FreeType's copy of the built-in label
// font; library, face and cairo stay loaded for the rest of the run.
class CairoLibrary
{
public:
    // Raises EOndulisError "Die PDF-Bibliothek ... kann nicht geladen werden: <reason>" when
    // libcairo.so.2 or its FreeType is missing or lacks a function.
    static const CairoLibrary &Instance();

    CairoLibrary(const CairoLibrary &) = delete;
    CairoLibrary &operator=(const CairoLibrary &) = delete;

    cairo_font_face_t *LabelFace() const { return m_labelFace; }

    decltype(&cairo_pdf_surface_create_for_stream) pdf_surface_create_for_stream = nullptr;
    decltype(&cairo_pdf_surface_set_metadata) pdf_surface_set_metadata = nullptr;
    decltype(&cairo_surface_finish) surface_finish = nullptr;
    decltype(&cairo_surface_status) surface_status = nullptr;
    decltype(&cairo_surface_destroy) surface_destroy = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_status) status = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_set_source_rgb) set_source_rgb = nullptr;
    decltype(&cairo_set_line_width) set_line_width = nullptr;
    decltype(&cairo_move_to) move_to = nullptr;
    decltype(&cairo_line_to) line_to = nullptr;
    decltype(&cairo_stroke) stroke = nullptr;
    decltype(&cairo_rectangle) rectangle = nullptr;
    decltype(&cairo_fill) fill = nullptr;
    decltype(&cairo_set_font_face) set_font_face = nullptr;
    decltype(&cairo_set_font_size) set_font_size = nullptr;
    decltype(&cairo_show_text) show_text = nullptr;

private:
    CairoLibrary();
    void LoadFunctions(void *cairo);
    void LoadLabelFace(void *cairo);

    cairo_font_face_t *m_labelFace = nullptr;
};
