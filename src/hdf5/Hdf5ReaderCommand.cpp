/*
 * Answers one command of the reader program: Run checks the arguments, then Answer opens the file
 * and sends what was asked for through the stream writer. Errors caught in Run go into the same
 * reply, which End closes.
 */
#include "Hdf5ReaderCommand.h"

#include "THdf5File.h"
#include "THdf5StreamWriter.h"

#include "model/ScanLookup.h"
#include "platform/Exceptions.h"

#include <new>

namespace {

// A read without keys is accepted: "read" and a file name pass, and Answer then writes no table.
bool Known(const std::vector<std::string> &arguments)
{
    if (arguments.size() < 2)
        return false;
    const std::string &command = arguments[0];
    return (command == "list" && arguments.size() == 2) || command == "read" ||
           (command == "describe" && arguments.size() == 3);
}

void Answer(const std::vector<std::string> &arguments, THdf5StreamWriter &writer)
{
    const std::string &command = arguments[0];
    const std::string &fileName = arguments[1];
    THdf5File file(fileName);
    if (command != "describe" && !file.Unreadable().empty())
        writer.Unreadable(file.Unreadable());
    if (command == "list") {
        writer.ScanList(file.Scans());
    } else if (command == "read") {
        // Tables go out in the order of the keys, so those before a failing key are already
        // written when the error follows.
        for (auto key = arguments.begin() + 2; key != arguments.end(); ++key)
            writer.Table(ScanLookup::ReadScanOf(file, fileName, *key));
    } else {
        writer.Description(file.Scans().empty() ? std::string()
                                                : file.Description(ScanLookup::IndexOf(
                                                      file, fileName, arguments[2])));
    }
}

} // namespace

namespace Hdf5ReaderCommand {

int Run(const std::vector<std::string> &arguments, int output)
{
    // Returns before the writer exists, so unknown arguments produce no reply.
    if (!Known(arguments))
        return 2;
    THdf5StreamWriter writer(output);
    try {
        Answer(arguments, writer);
    } catch (const EOndulisError &error) {
        writer.Error(error);
    } catch (const std::bad_alloc &) {
        writer.Error(EOutOfMemory());
    }
    writer.End();
    return 0;
}

} // namespace Hdf5ReaderCommand
