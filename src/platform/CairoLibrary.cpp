#include "CairoLibrary.h"

#include "Exceptions.h"
#include "LabelFontFile.h"

#include <dlfcn.h>

#include <string>

namespace {

constexpr const char *CairoFile = "libcairo.so.2";
constexpr const char *FreeTypeFile = "libfreetype.so.6";

[[noreturn]] void RaiseCannotLoad(const std::string &reason)
{
    throw EOndulisError("Die PDF-Bibliothek " + std::string(CairoFile) +
                        " kann nicht geladen werden: " + reason);
}

void *Open(const char *file)
{
    void *handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        RaiseCannotLoad(dlerror());
    return handle;
}

template <typename Function> void Load(void *library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        RaiseCannotLoad(std::string("die Funktion ") + name + " fehlt");
}

} // namespace

const CairoLibrary &CairoLibrary::Instance()
{
    // A failed load raises from the initializer, so the next PDF tries again.
    static const CairoLibrary library;
    return library;
}

// The handles stay open for the run: cairo keeps font faces and its caches to the end.
CairoLibrary::CairoLibrary()
{
    void *cairo = Open(CairoFile);
    LoadFunctions(cairo);
    LoadLabelFace(cairo);
}

void CairoLibrary::LoadFunctions(void *cairo)
{
    Load(cairo, "cairo_pdf_surface_create_for_stream", pdf_surface_create_for_stream);
    Load(cairo, "cairo_pdf_surface_set_metadata", pdf_surface_set_metadata);
    Load(cairo, "cairo_surface_finish", surface_finish);
    Load(cairo, "cairo_surface_status", surface_status);
    Load(cairo, "cairo_surface_destroy", surface_destroy);
    Load(cairo, "cairo_create", create);
    Load(cairo, "cairo_status", status);
    Load(cairo, "cairo_destroy", destroy);
    Load(cairo, "cairo_set_source_rgb", set_source_rgb);
    Load(cairo, "cairo_set_line_width", set_line_width);
    Load(cairo, "cairo_move_to", move_to);
    Load(cairo, "cairo_line_to", line_to);
    Load(cairo, "cairo_stroke", stroke);
    Load(cairo, "cairo_rectangle", rectangle);
    Load(cairo, "cairo_fill", fill);
    Load(cairo, "cairo_set_font_face", set_font_face);
    Load(cairo, "cairo_set_font_size", set_font_size);
    Load(cairo, "cairo_show_text", show_text);
}

// The face must come from the FreeType that cairo itself uses, not from the one built into the
// program for the raster labels: the two must not share a face. cairo has loaded it as its
// dependency, so opening it again only finds it.
void CairoLibrary::LoadLabelFace(void *cairo)
{
    void *freeType = Open(FreeTypeFile);
    decltype(&FT_Init_FreeType) initFreeType = nullptr;
    decltype(&FT_New_Memory_Face) newMemoryFace = nullptr;
    decltype(&cairo_ft_font_face_create_for_ft_face) createFace = nullptr;
    Load(freeType, "FT_Init_FreeType", initFreeType);
    Load(freeType, "FT_New_Memory_Face", newMemoryFace);
    Load(cairo, "cairo_ft_font_face_create_for_ft_face", createFace);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (initFreeType(&library) != 0 ||
        newMemoryFace(library, LabelFontFile::Bytes, static_cast<FT_Long>(LabelFontFile::Size), 0,
                      &face) != 0)
        RaiseCannotLoad("die eingebaute Schrift lässt sich nicht öffnen");
    m_labelFace = createFace(face, 0);
}
