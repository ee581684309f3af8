#pragma once

#include "TPlotTransform.h"
#include "TSeries.h"

#include <cstddef>
#include <optional>

class TXasObject;

// "Punkte entfernen": which point of a drawn spectrum the user pointed at.
namespace PointPicking {

// The point whose place in the picture (the render's transform, a picture of the given height,
// the series it draws) lies nearest to pixel (x, y), the first of equally near ones; none for a
// spectrum without points or before a render.
std::optional<std::size_t> Nearest(TXasObject &xas, const TPlotTransform &transform, int height,
                                   TSeries series, int x, int y);

} // namespace PointPicking
