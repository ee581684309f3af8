#pragma once

// Which of a spectrum's series a render or an export takes: the value of each point, or that
// value's first derivative over the energy (TXasObject::SeriesValues).
enum class TSeries { Value, Derivative };
