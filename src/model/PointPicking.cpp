/*
 * Projects each point into picture coordinates and keeps the one with the smallest squared
 * distance to the pixel.
 */
#include "PointPicking.h"

#include "TXasObject.h"

namespace PointPicking {

std::optional<std::size_t> Nearest(TXasObject &xas, const TPlotTransform &transform, int height,
                                   TSeries series, int x, int y)
{
    if (!xas.HasPoints() || !transform.Invertible())
        return std::nullopt;
    std::optional<std::size_t> nearest;
    long double least = 0.0L;
    for (std::size_t i = 0; i < xas.PointCount(); ++i) {
        const long double dx = transform.X(xas.Energy(i)) - x;
        // Picture rows count downwards, so at height 400 a value equal to PlotMinValue lies on row
        // 399.
        const long double dy =
            (height - 1 -
             (xas.SeriesValue(series, i) - transform.PlotMinValue) * transform.ValueScale) -
            y;
        // Squared distances order the points as true distances would, without a root.
        const long double distance = dx * dx + dy * dy;
        if (!nearest || distance < least) {
            nearest = i;
            least = distance;
        }
    }
    return nearest;
}

} // namespace PointPicking
