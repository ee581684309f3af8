#pragma once

#include <string>

class TXasObject;

// How a spectrum's value is made from its measurement columns, as the export headers state it:
// "(i0) / (itrans), ln", with ", negated" when it is negated and "1" for an empty column set.
std::string ValueDescription(const TXasObject &xas);
