// TarselSA: the programmer of security devices.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <strings.h>

#include "host/tarselsaapp.h"
#include "platform/ui/language.h"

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

// The platform's style, with the tool and menu bars' overflow buttons drawn here: the stock ones
// are images, and reading the first image loads every image-format plug-in at start-up.
class TTarselSAStyle_ final : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const override
    {
        if (pixmap != SP_ToolBarHorizontalExtensionButton && pixmap != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(pixmap, option, widget);
        // Two chevrons pointing where the hidden buttons are.
        QPixmap pm(10, 10);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QPen(QColor(60, 60, 60), 1));
        const bool across = pixmap == SP_ToolBarHorizontalExtensionButton;
        for (int step : {1, 5}) {
            for (int i = 0; i < 4; ++i) {
                const int a = step + i, b1 = 1 + i, b2 = 8 - i;
                if (across)
                    p.drawLine(a, b1, a, b2);
                else
                    p.drawLine(b1, a, b2, a);
            }
        }
        return QIcon(pm);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (windowlessStart(argc, argv) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TTarselSAApplication_ qapp(argc, argv);
    QApplication::setStyle(new TTarselSAStyle_);
    QApplication::setApplicationName(QStringLiteral("TarselSA"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The interface is Russian: Qt's own dialogs, buttons and formats too.
    platform::ui::useRussianInterface();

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
