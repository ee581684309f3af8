#include "MeasurementPathText.h"

#include "AnsiText.h"
#include "model/ProjectFile.h"

#include <filesystem>
#include <system_error>

// Made absolute on the name's bytes, which need not be UTF-8, and decoded as the names are.
QString MeasurementPathText(const std::string &fileName, const std::string &projectFileName)
{
    if (fileName.empty())
        return {};
    const std::filesystem::path found = ProjectFile::MeasurementPath(fileName, projectFileName);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(found, error);
    return AnsiText::Decode((error ? found : absolute).lexically_normal().string());
}
