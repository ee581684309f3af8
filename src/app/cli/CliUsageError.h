#pragma once

#include <stdexcept>

// Wrong use of ondulis-cli: the message goes with the usage text and the usage exit code.
class CliUsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
