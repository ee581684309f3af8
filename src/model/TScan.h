#pragma once

#include "TXasData.h"

#include <memory>
#include <string>

// One scan read from a measurement file: its table and its key (empty for a file of one table),
// and the German warning naming what of it could not be read (empty when nothing).
struct TScan
{
    std::unique_ptr<TXasData> Data;
    std::string Key;
    std::string Warning = {};
};
