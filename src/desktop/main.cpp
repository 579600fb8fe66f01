// fixtally: the desktop program. Chooses the INI file, creates the main window and runs
// until it closes.

#include "desktop/MainWindow.h"
#include "export/Interruption.h"
#include "settings/IniPath.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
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
