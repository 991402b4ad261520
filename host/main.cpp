// TarselSA: the programmer of security devices.
#include <QApplication>
#include <QTimer>

#include "host/tarselsaapp.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TarselSA"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tarsel-SA"));
    QApplication::setQuitOnLastWindowClosed(false);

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
