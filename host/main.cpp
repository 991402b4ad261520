// TarselSA: the programmer of security devices.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <strings.h>

#include "host/tarselsaapp.h"

namespace {

// Registration and server starts open no window, so they must also work without a display.
bool windowlessStart(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (*a != '/' && *a != '-') continue;
        ++a;
        for (const char* flag : {"RegServer", "Register", "UnregServer", "Unregister", "Embedding", "Automation"})
            if (strcasecmp(a, flag) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (windowlessStart(argc, argv) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarselSA"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The interface is Russian: Qt's own dialogs and buttons too.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    TTarselSAApp_ app(QApplication::arguments());
    app.SetQuitWhenLastFrameCloses(true);
    int code = 0;
    if (app.InitInstance() && !app.IsEmbedded()) {
        // For the start-up benchmark: end once the first frame has been shown.
        if (qEnvironmentVariableIsSet("TARSELSA_QUIT_AFTER_SHOW"))
            QTimer::singleShot(0, &qapp, &QApplication::quit);
        code = QApplication::exec();
    }
    const int exitCode = app.ExitInstance();
    return code != 0 ? code : exitCode;
}
