// Loads one measurement file as the program does and fits it once: the whole-process figure
// that bench/compare_loader.sh sets against numpy.loadtxt and wc -l.
//
//   load_file FILE    prints the number of rows

#include "model/TXasObject.h"
#include "platform/Exceptions.h"

#include <cstdio>
#include <exception>

namespace {

// ln(column 1 / column 2), a pre-edge range in the first fifth of the scan and a post-edge
// range in its upper half, as a user would set them.
void FitOnce(TXasObject &xas)
{
    if (!xas.HasPoints() || xas.Data->Columns.size() < 3)
        return;
    xas.SetNumerator(1, true);
    xas.SetDenominator(2, true);
    xas.Ln = true;
    xas.NormPre = true;
    xas.NormPost = true;
    const long double low = xas.Energy(0);
    const long double span = xas.Energy(xas.PointCount() - 1) - low;
    xas.NormPreRangeA = low + 0.05L * span;
    xas.NormPreRangeB = low + 0.20L * span;
    xas.NormPostRangeA = low + 0.50L * span;
    xas.NormPostRangeB = low + 0.95L * span;
    xas.UpdateFits();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        TXasObject xas(argv[1]);
        FitOnce(xas);
        std::printf("%zu\n", xas.PointCount());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
