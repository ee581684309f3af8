#pragma once

#include "SpectraHolder.h"

class TXasObject;

// A spectrum as Python holds it: the spectrum and the holder of its list, which keeps it alive.
struct TPySpectrum
{
    SpectraHolderPointer Holder;
    TXasObject *Xas = nullptr;
};
