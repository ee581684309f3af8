#include "cli/CliRunner.h"

#include <iostream>

// Headless: the pictures are drawn into bitmaps, so no display is needed.
int main(int argc, char *argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return CliRunner(std::cout, std::cerr).Run(arguments);
}
