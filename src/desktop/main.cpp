// fixtally: the desktop program. Chooses the INI file, creates the main window and runs
// until it closes.

#include "app/CommandLine.h"
#include "desktop/MainWindow.h"
#include "export/Interruption.h"
#include "settings/IniPath.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include <iostream>

int main(int argc, char** argv) {
    // --help and --version are answered before Qt starts, so that they work without a
    // display.
    const std::vector<std::string> raw(argv + (argc > 0 ? 1 : 0), argv + argc);
    switch (fixtally::DesktopRequestOf(raw)) {
    case fixtally::DesktopRequest::PrintUsage:
        std::cout << fixtally::DesktopUsageText();
        return 0;
    case fixtally::DesktopRequest::PrintVersion:
        std::cout << fixtally::DesktopVersionText();
        return 0;
    case fixtally::DesktopRequest::OpenWindow:
        break;
    }

    QApplication application(argc, argv);
    QApplication::setApplicationName("Fixtally");
    QGuiApplication::setDesktopFileName("fixtally");
    fixtally::InstallInterruptHandlers("fixtally");
    // The session ends while an export writes (the export keeps the window alive through
    // its message processing): as on SIGTERM, its temporary file goes and the target stays.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, [](QSessionManager&) {
        if (fixtally::TemporaryFileCount() == 0) return;
        fixtally::RemoveTemporaryFiles();
        static constexpr char Text[] = "fixtally: interrupted\n";
        (void)::write(STDERR_FILENO, Text, sizeof Text - 1);
        std::_Exit(fixtally::InterruptedExitCode(SIGTERM));
    });

    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1))
        arguments.push_back(argument.toStdString());

    const fixtally::IniPathResult ini = fixtally::DefaultIniPath(arguments);
    if (!ini.Ok()) {
        QMessageBox::critical(nullptr, QApplication::applicationName(),
                              QString::fromStdString(ini.Error));
        return 1;
    }

    fixtally::TFormMain window(arguments, ini.Path);
    window.show();
    return QApplication::exec();
}
