// TarselSA: the programmer of security devices.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <exception>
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

// Nothing thrown while an event is handled (an allocation that fails included) may unwind
// through the event loop and end the program with its documents unsaved: the event stays
// unhandled and the failure goes to standard error.
class TTarselSAApplication_ final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "TarselSA: an event handler failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "TarselSA: an event handler failed\n");
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (windowlessStart(argc, argv) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TTarselSAApplication_ qapp(argc, argv);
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
