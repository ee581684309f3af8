#include "cli/CliRunner.h"

#include <QGuiApplication>

#include <iostream>

namespace {

// The tool reports its own errors; Qt's notes about the session (runtime folder, fonts) are noise.
void KeepOnlySevereMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << '\n';
}

} // namespace

// Headless: the pictures are drawn into bitmaps, so no display is needed.
int main(int argc, char *argv[])
{
    qInstallMessageHandler(KeepOnlySevereMessages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return CliRunner(std::cout, std::cerr).Run(arguments);
}
