// selectbench: the device-selection dialog after a read, from the command to the filled list, with
// every built device module registered: the category enumerated, every descriptor created and asked
// to recognise the image, the list filled and shown.
//
//   selectbench [runs]     (default 20)
//
// The first run loads the modules; the others find them loaded, as every later choice of a session.
// Then a large .dmp (50 MB unless given) is opened as the document opens one, with the debug channel
// off: read into the image, the list filled for it, and saved back.
//
//   selectbench [runs] [megabytes]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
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

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A .dmp of `megabytes` opened three times: read into an image, the device list filled for it, and
// saved back; the medians.
bool benchLargeFile(TSelectDeviceDlg_& dlg, int megabytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.dmp"));
    const qint64 size = qint64(megabytes) * 1024 * 1024;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray block(1024 * 1024, '\0');
        for (int i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 37 + i / 256);
        for (int i = 0; i < megabytes; ++i)
            if (file.write(block) != block.size())
                return false;
    }
    std::vector<double> read, listed, saved;
    for (int run = 0; run < 3; ++run) {
        TEepromImage_ image;
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        auto start = std::chrono::steady_clock::now();
        image.ReadFromFile(in);
        read.push_back(msSince(start));
        if (image.GetSize() != size)
            return false;
        start = std::chrono::steady_clock::now();
        dlg.Prepare(&image, nullptr);
        listed.push_back(msSince(start));
        dlg.Finish();
        QFile out(dir.filePath(QStringLiteral("saved.dmp")));
        if (!out.open(QIODevice::WriteOnly))
            return false;
        start = std::chrono::steady_clock::now();
        image.WriteToFile(out);
        saved.push_back(msSince(start));
    }
    std::printf("a %d MB .dmp, median of 3, debug channel off:\n", megabytes);
    std::printf("  read into the image %8.1f ms, device list filled %8.1f ms, opened in all %8.1f ms "
                "(target under 3000 ms)\n",
                median(read), median(listed), median(read) + median(listed));
    std::printf("  saved back          %8.1f ms\n", median(saved));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
    const int megabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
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
        filled.push_back(msSince(start));
        dlg.show();
        QApplication::processEvents();
        ms.push_back(msSince(start));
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
    if (!benchLargeFile(dlg, megabytes)) {
        std::fprintf(stderr, "selectbench: the large .dmp could not be written or read\n");
        return 1;
    }
    return 0;
}
