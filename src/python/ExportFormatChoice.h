#pragma once

#include "model/SpectrumExport.h"

#include <string>

// "nor" or "xdi", as ondulis-cli export --format takes them; ValueError otherwise.
SpectrumExport::Format ExportFormatNamed(const std::string &name);
