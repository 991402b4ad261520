// selectbench: the device-selection dialog after a read, from the command to the filled list, with
// every built device module registered: the category enumerated, every descriptor created and asked
// to recognise the image, the list filled and shown.
//
//   selectbench [runs]     (default 20)
//
// The first run loads the modules; the others find them loaded, as every later choice of a session.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "eepromimage/eepromimage.h"
#include "host/selectdevicedlg.h"
#include "interfaces/devicecomponent.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "tests/support/devices.h"

using namespace platform::com;

namespace {

bool registerModule(const QString& path)
{
    QString error;
    if (tarselsa::test::registerModuleFile(path, &error))
        return true;
    std::fprintf(stderr, "selectbench: cannot register %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    const QString lib = QDir(QApplication::applicationDirPath() + QStringLiteral("/../lib")).absolutePath();

    platform::reg::ScopedTestRegistry registry;
    platform::reg::Registry::instance().reset();
    if (!registerModule(lib + QStringLiteral("/ParamVault.so")))
        return 1;
    int registered = 0;
    for (const auto& m : tarselsa::test::kDeviceModules) {
        const QString path = tarselsa::test::modulePath(lib, m);
        if (QFile::exists(path) && registerModule(path))
            ++registered;
        else
            std::printf("not built: %s\n", m.module);
    }

    // The image read: a Morlit-2M panel's 256 bytes (its text, the rest zero).
    SafeArray* bytes = nullptr;
    if (FAILED(safeArrayCreate(VT_UI1, 0, 256, &bytes)))
        return 1;
    std::copy_n("Mor-2Mv100", 10, static_cast<char*>(bytes->data));
    TEepromImage_ image(bytes);
    safeArrayDestroy(bytes);

    // The program's main window is up before any read.
    QMainWindow frame;
    frame.resize(957, 768);
    frame.show();
    QApplication::processEvents();

    TSelectDeviceDlg_ dlg(&frame);
    std::vector<double> ms, filled;
    int listed = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        dlg.Prepare(&image, nullptr);
        filled.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        dlg.show();
        QApplication::processEvents();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        listed = dlg.ListBox()->count();
        dlg.hide();
        dlg.Finish();
    }
    const double first = ms.front(), firstFilled = filled.front();
    ms.erase(ms.begin());
    filled.erase(filled.begin());
    std::printf("device modules registered: %d, recommended for the image: %d\n", registered, listed);
    std::printf("device-selection dialog after a read, from the command to the filled list shown:\n");
    std::printf("                                list filled   shown\n");
    std::printf("  first time (modules loaded):  %8.2f  %8.2f ms (target under 50 ms)\n", firstFilled, first);
    std::printf("  later, median of %d:          %8.2f  %8.2f ms (target under 50 ms)\n", runs - 1, median(filled),
                median(ms));
    return 0;
}
