// startbench: time from process start to the first frame shown, and peak memory, of TarselSA
// with every built device module registered, reopening a Morlit-2M image as its last document
// (a placeholder one when that module is not built), side by side with a bare Qt window started
// the same way.
//
//   startbench [pairs]    (default 30; needs at least the placeholder and ParamVault modules built)
//
// Both programs run in a fresh registry; TarselSA reopens its last document, so no dialog is
// involved, and ends after its first frame is shown.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/runtime.h"
#include "interfaces/devicecomponent.h"
#include "platform/registry/registry.h"
#include "tests/support/devices.h"

namespace {

struct Sample {
    double ms = 0;
    long maxRssKb = 0;
    int status = -1;
};

Sample runOnce(const std::string& program)
{
    Sample s;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The programs' own warnings would bury the figures.
        if (FILE* null = std::freopen("/dev/null", "w", stderr); !null)
            _exit(126);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0)
        return s;
    // A program that does not end (a dialog waiting for an answer) is stopped after 30 s.
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (done < 0)
            return s;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            return s;
        }
        usleep(200);
    }
    s.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.maxRssKb = usage.ru_maxrss;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool registerModule(const QString& path)
{
    QString error;
    if (tarselsa::test::registerModuleFile(path, &error))
        return true;
    std::fprintf(stderr, "startbench: cannot register %s: %s\n", qPrintable(path), qPrintable(error));
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication core(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString lib = QDir(bin + QStringLiteral("/../lib")).absolutePath();
    const std::string tarselsa = (bin + QStringLiteral("/TarselSA")).toStdString();
    const std::string bare = (bin + QStringLiteral("/startbench_bare")).toStdString();

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString registry = dir.filePath(QStringLiteral("registry.txt"));
    setenv("TARSELSA_REGISTRY", registry.toLocal8Bit().constData(), 1);
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::reg::Registry::instance().reset();
    if (!registerModule(lib + QStringLiteral("/ParamVault.so")))
        return 1;
    // Every built device module; the last document is the last of them that is wanted and built.
    int registered = 0;
    const tarselsa::test::DeviceModule* last = nullptr;
    for (const auto& m : tarselsa::test::kDeviceModules) {
        const QString path = tarselsa::test::modulePath(lib, m);
        if (!QFile::exists(path))
            continue;
        if (!registerModule(path))
            return 1;
        ++registered;
        const std::string name = m.module;
        if (name == "Morlit2MComponent" || (name == "BlankUnitComponent" && !last))
            last = &m;
    }
    if (!last) {
        std::fprintf(stderr, "startbench: the placeholder module is not built\n");
        return 1;
    }

    // The last document: the device's default image as a .dmp.
    platform::com::ComPtr<IDeviceDescriptor_> d;
    platform::com::Variant defaults;
    if (platform::com::FAILED(platform::com::createInstance(*platform::com::Guid::parse(last->descriptorClsid), d)) ||
        platform::com::FAILED(d->get_DefaultMemoryMap(&defaults)) || !defaults.isByteArray() || !defaults.array())
        return 1;
    const QByteArray bytes(static_cast<const char*>(defaults.array()->data),
                           static_cast<qsizetype>(defaults.array()->count));
    d = nullptr;
    const QString dump = dir.filePath(QStringLiteral("last.dmp"));
    QFile file(dump);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();
    auto& reg = platform::reg::Registry::instance();
    using platform::reg::Hive;
    const char* key = "Software\\Brondal\\TarselSA\\Settings";
    const std::string descriptor = last->descriptorClsid;
    reg.setNumber(Hive::CurrentUser, key, "LoadLastFileFlag", 1);
    reg.setString(Hive::CurrentUser, key, "LastDocumentPath", dump.toStdString());
    reg.setString(Hive::CurrentUser, key, "LastDocumentDescriptorCLSID", descriptor);
    setenv("TARSELSA_QUIT_AFTER_SHOW", "1", 1);

    std::vector<double> hostMs, bareMs, ratios;
    long hostRss = 0, bareRss = 0;
    // One warm-up run of each, so both start with the same file cache.
    runOnce(tarselsa);
    runOnce(bare);
    // The runs go in pairs, each program first in every other pair; a pair's two runs meet the
    // same state of the machine, so the median of the pairs' ratios is steadier than the ratio of
    // the medians on a machine whose speed wanders.
    for (int i = 0; i < runs; ++i) {
        Sample h, b;
        if (i % 2 == 0) {
            h = runOnce(tarselsa);
            b = runOnce(bare);
        } else {
            b = runOnce(bare);
            h = runOnce(tarselsa);
        }
        if (h.status != 0 || b.status != 0) {
            std::fprintf(stderr, "startbench: a run failed (TarselSA %d, bare window %d)\n", h.status, b.status);
            return 1;
        }
        hostMs.push_back(h.ms);
        bareMs.push_back(b.ms);
        ratios.push_back(b.ms > 0 ? h.ms / b.ms : 0.0);
        hostRss = std::max(hostRss, h.maxRssKb);
        bareRss = std::max(bareRss, b.maxRssKb);
    }
    const double hm = median(hostMs), bm = median(bareMs);
    std::printf("device modules registered: %d, last document: %s image\n", registered, last->title);
    std::printf("runs: %d pairs (median start-up time, largest peak memory)\n", runs);
    std::printf("%-28s %10s %14s\n", "", "start ms", "peak RSS KiB");
    std::printf("%-28s %10.1f %14ld\n", "TarselSA (all modules)", hm, hostRss);
    std::printf("%-28s %10.1f %14ld\n", "bare Qt window", bm, bareRss);
    std::printf("ratio start-up: %.2f, median of the pairs (ratio of the medians %.2f) (target <= 1.50)\n",
                median(ratios), bm > 0 ? hm / bm : 0.0);
    std::printf("ratio peak memory: %.2f (target <= 1.50)\n", bareRss > 0 ? double(hostRss) / double(bareRss) : 0.0);
    return 0;
}
