/*
 * Turns a vector picture into the bytes of a one-page PDF held in a string. Encode opens a cairo
 * PDF surface whose output goes through Append into that string, and a PdfPainter visits the
 * shapes in order, so later ones cover earlier ones. The string is complete only after the surface
 * is finished; a cairo error found before or after that step raises an exception instead of
 * returning partial output.
 */
#include "PdfFormat.h"

#include "CairoLibrary.h"
#include "Exceptions.h"
#include "TVectorPicture.h"

#include <memory>

namespace {

// cairo may call this many times per document; closure is Encode's string, and the explicit length
// keeps zero bytes in the data.
cairo_status_t Append(void *closure, const unsigned char *data, unsigned int length)
{
    static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Draws the shapes of a picture with cairo, in its order.
class PdfPainter
{
public:
    PdfPainter(const CairoLibrary &cairo, cairo_t *context) : m_cairo(cairo), m_context(context) {}

    void operator()(const TVectorPicture::Path &path) const
    {
        SetColour(path.Color);
        m_cairo.set_line_width(m_context, 1);
        // front() needs a path with at least one point.
        m_cairo.move_to(m_context, path.Points.front().x, path.Points.front().y);
        for (const TCanvasPoint &p : path.Points)
            m_cairo.line_to(m_context, p.x, p.y);
        m_cairo.stroke(m_context);
    }

    void operator()(const TVectorPicture::Box &box) const
    {
        SetColour(box.Color);
        m_cairo.rectangle(m_context, box.Left, box.Top, box.Width, box.Height);
        m_cairo.fill(m_context);
    }

    void operator()(const TVectorPicture::Text &text) const
    {
        SetColour(text.Color);
        m_cairo.move_to(m_context, text.Left, text.Baseline);
        m_cairo.show_text(m_context, text.Characters.c_str());
    }

private:
    void SetColour(TColor color) const
    {
        // Red sits in the lowest byte: 0x0000FF gives (1, 0, 0), 0xFF0000 gives (0, 0, 1).
        m_cairo.set_source_rgb(m_context, (color & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0,
                               (color >> 16 & 0xFF) / 255.0);
    }

    const CairoLibrary &m_cairo;
    cairo_t *m_context;
};

[[noreturn]] void RaiseFailed(cairo_status_t status)
{
    throw EOndulisError("Die PDF-Datei kann nicht geschrieben werden (cairo-Status " +
                        std::to_string(static_cast<int>(status)) + ")");
}

} // namespace

std::string PdfFormat::Encode(const TVectorPicture &picture)
{
    const CairoLibrary &cairo = CairoLibrary::Instance();
    std::string pdf;
    // Declared after pdf, so it is destroyed first and Append never writes to a dead string.
    const std::unique_ptr<cairo_surface_t, decltype(cairo.surface_destroy)> surface(
        cairo.pdf_surface_create_for_stream(Append, &pdf, picture.Width, picture.Height),
        cairo.surface_destroy);
    cairo.pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Ondulis");
    {
        const std::unique_ptr<cairo_t, decltype(cairo.destroy)> context(cairo.create(surface.get()),
                                                                        cairo.destroy);
        cairo.set_font_face(context.get(), cairo.LabelFace());
        cairo.set_font_size(context.get(), picture.FontSize);
        const PdfPainter painter(cairo, context.get());
        for (const TVectorPicture::Shape &shape : picture.Shapes)
            std::visit(painter, shape);
        // A cairo context keeps its first error and ignores later drawing, so one check covers all
        // shapes.
        if (const cairo_status_t status = cairo.status(context.get());
            status != CAIRO_STATUS_SUCCESS)
            RaiseFailed(status);
    }
    // Flushes the remaining output through Append, so it must precede the status check and the
    // return.
    cairo.surface_finish(surface.get());
    if (const cairo_status_t status = cairo.surface_status(surface.get());
        status != CAIRO_STATUS_SUCCESS)
        RaiseFailed(status);
    return pdf;
}
