// regbench: what the device-selection dialog costs in registry reads with 15 device modules
// registered, right after a write to the registry and once the file has settled. It enumerates
// the device category and creates every descriptor, as the dialog and the start-up do.
#include <chrono>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "interfaces/devicecomponent.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"

using namespace platform::com;

namespace {

// Fifteen modules in all: the real one, when it loads, takes number 0 and the synthetic ones fill
// the rest.
constexpr int kModules = 15;
// Passes per phase; with 20, the median picks the 11th smallest time.
constexpr int kRounds = 20;

// A module's registration: control, descriptor (in the device category) and page classes.
void registerSyntheticModule(int n, const QString& modulePath)
{
    // Builds a module's GUID from n and kind: n = 3, kind = 1 gives
    // {7E570003-0000-4000-8000-000000000001}; kind 9 is the type library's.
    const auto guid = [n](int kind) {
        char text[40];
        std::snprintf(text, sizeof text, "{%08X-0000-4000-8000-%012X}", 0x7E570000u + unsigned(n), unsigned(kind));
        return *Guid::parse(text);
    };
    // Kind 0 is the control, kind 1 the descriptor and kind 2 the page; only kind 1 joins the
    // device category, so each module adds one class to the enumeration.
    for (int kind = 0; kind < 3; ++kind) {
        ClassRegistration reg;
        reg.clsid = guid(kind);
        reg.description = QStringLiteral("Bench device %1 class %2").arg(n).arg(kind);
        reg.progId = QStringLiteral("Bench.Device%1.Class%2.1").arg(n).arg(kind);
        reg.versionIndependentProgId = QStringLiteral("Bench.Device%1.Class%2").arg(n).arg(kind);
        reg.typeLib = guid(9);
        reg.control = kind == 0;
        if (kind == 1)
            reg.implementedCategories = {CATID_DeviceComponents};
        registerClass(reg, modulePath);
    }
    TypeLibRegistration lib;
    lib.libid = guid(9);
    lib.helpString = QStringLiteral("Bench device %1 type library").arg(n);
    registerTypeLib(lib, modulePath);
}

// One pass of the dialog's reads: the category, then every descriptor.
double enumerateAndCreate(int* classes, int* created)
{
    const auto start = std::chrono::steady_clock::now();
    const std::vector<CLSID> list = classesOfCategory(CATID_DeviceComponents);
    *classes = static_cast<int>(list.size());
    *created = 0;
    for (const CLSID& clsid : list) {
        ComPtr<IDeviceDescriptor_> descriptor;
        // Only creations that succeed and give a non-null descriptor count.
        if (SUCCEEDED(createInstance(clsid, descriptor)) && descriptor)
            ++*created;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // Takes the upper middle for an even count and needs a non-empty vector.
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::reg::ScopedTestRegistry registry;
    const QString lib = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../lib"));
    const QString blank = QDir(lib).absoluteFilePath(QStringLiteral("libBlankUnitComponent.so"));
    // Becomes 1 only when the module file exists, loads, has a registerServer and that call
    // succeeds.
    int real = 0;
    if (QFileInfo::exists(blank)) {
        if (const auto module = loadModule(blank); module && module->registerServer &&
                                                   SUCCEEDED(module->registerServer()))
            real = 1;
    }
    // Starting at real keeps the total at kModules whether or not the real module took number 0.
    for (int n = real; n < kModules; ++n)
        registerSyntheticModule(n, real ? blank : QStringLiteral("/nonexistent/bench.so"));

    auto& reg = platform::reg::Registry::instance();
    int classes = 0, created = 0;
    std::vector<double> afterWrite, settled;
    for (int round = 0; round < kRounds; ++round) {
        // A changed value each round (0 to 8) makes every pass in this phase follow a fresh
        // registry write.
        reg.setNumber(platform::reg::Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Settings", "SerialPortNumber",
                      static_cast<std::uint32_t>(round % 9));
        afterWrite.push_back(enumerateAndCreate(&classes, &created));
    }
    // Waits before the second phase so the registry file has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (int round = 0; round < kRounds; ++round)
        settled.push_back(enumerateAndCreate(&classes, &created));

    std::printf("device modules registered: %d (%d real, the rest registration entries only)\n", kModules, real);
    // Both counts come from the last pass.
    std::printf("classes in the device category: %d, descriptors created: %d\n", classes, created);
    std::printf("category enumeration + descriptor creation, median of %d:\n", kRounds);
    std::printf("  right after a registry write: %8.2f ms (target under 50 ms)\n", median(afterWrite));
    std::printf("  registry file settled:        %8.2f ms\n", median(settled));
    // Only the after-write median decides the exit status; the settled figure is just reported.
    return median(afterWrite) < 50.0 ? 0 : 1;
}
