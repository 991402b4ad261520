#include "platform/ui/render.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace platform::ui {

bool renderToPng(QWidget* widget, const QString& fileName)
{
    if (!widget || fileName.isEmpty())
        return false;
    // A hidden window is shown off screen for the grab, so it is laid out as when shown; a child
    // is grabbed as it stands (showing it would change its own visibility).
    const bool wasShown = widget->isVisible() || !widget->isWindow();
    const bool hadAttribute = widget->testAttribute(Qt::WA_DontShowOnScreen);
    if (!wasShown) {
        widget->setAttribute(Qt::WA_DontShowOnScreen, true);
        widget->show();
    }
    // The layout settles through posted events (layout requests, geometry of the children).
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
    const QPixmap pixmap = widget->grab();
    if (!wasShown) {
        widget->hide();
        widget->setAttribute(Qt::WA_DontShowOnScreen, hadAttribute);
    }
    if (pixmap.isNull())
        return false;
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!pixmap.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString testOutputPath(const QString& name)
{
    const QString folder = qEnvironmentVariable("TARSELSA_TEST_OUTPUT");
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
}

bool renderToTestOutput(QWidget* widget, const QString& name)
{
    const QString path = testOutputPath(name);
    return !path.isEmpty() && renderToPng(widget, path);
}

}  // namespace platform::ui
