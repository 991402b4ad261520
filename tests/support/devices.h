#pragma once
// Every device module of the program, as the host meets them: the module file, its descriptor
// class, the title in the device list and the image size. Shared by the cross-device tests and the
// benchmarks; a module that is not built is simply absent from the lib folder.
#include <array>
#include <ostream>

#include <QString>

#include "platform/com/runtime.h"

namespace tarselsa::test {

struct DeviceModule {
    const char* module;          // lib<module>.so
    const char* descriptorClsid;
    const char* title;
    int imageSize;
};

// A module in a test's name and messages.
inline void PrintTo(const DeviceModule& m, std::ostream* os)
{
    *os << m.module;
}

inline constexpr std::array<DeviceModule, 15> kDeviceModules{{
    {"BlankUnitComponent", "{DDB278E9-1924-42F8-B136-E935D284DA61}", "Фиктивное устройство", 128},
    {"Zelvar20Component", "{C7716EF8-DE6E-498F-98B8-681C5C54DC4F}", "Zelvar 2.0 (Брондал)", 2048},
    {"Zelvar15Component", "{581DB76D-D3D4-48B2-8F0F-30FA2E40B1DB}", "Zelvar 1.5 (Брондал)", 2048},
    {"Morlit2MComponent", "{BE8360BC-4FC1-4EF7-BE31-30D5D184FDB7}", "Morlit-2M (Брондал)", 256},
    {"MorlitComponent", "{B842E78E-D9DF-4B39-A35E-929AD89DF79C}", "Morlit-V (Брондал)", 256},
    {"PindrelGsm30Component", "{EC7573B9-7A7A-4651-B8D0-BED36C7F0124}", "Pindrel GSM 3.0 (Брондал)", 512},
    {"PindrelGsm20Component", "{5394C597-5C95-4B62-AD3B-03C76D05B1F3}", "Pindrel GSM 2.0 (Брондал)", 512},
    {"PindrelGsm12Component", "{8D909EA7-1A05-42F4-AFF9-7B573D379C2E}", "Pindrel GSM 1.2 (Брондал)", 512},
    {"PindrelGsm11Component", "{539915B1-B3F7-4F9D-AF79-4CA57FF5001A}", "Pindrel GSM 1.1 (Брондал)", 512},
    {"PindrelGSM10Component", "{CE544DAB-2293-4803-922F-76B11216A11F}", "Pindrel GSM 1.0 (Брондал)", 512},
    {"PindrelSAComponent", "{4302B7C6-FFAD-450B-8B2E-6AA97DFC5EBC}", "Pindrel Stand-Alone (Rilo)", 256},
    {"PindrelVComponent", "{48C8822D-4A43-46EE-ACC1-2F9A96DA705B}", "Pindrel-V (Rilo)", 128},
    {"PindrelUComponent", "{ED4604E3-864B-4F94-97AB-D9DABC8D2A37}", "Pindrel-U (Rilo)", 128},
    {"PindrelComponent", "{6312129C-8AC6-42C9-9ECC-60AC72E26CB5}", "Pindrel V (старый)", 256},
    {"NeoTransmitterComponent", "{A37EDA0D-BC9C-47FB-B552-40DBDA7509D3}", "Новый радиопередатчик (Rilo)", 128},
}};

// The file of the module in the lib folder `lib`.
inline QString modulePath(const QString& lib, const DeviceModule& m)
{
    return lib + QStringLiteral("/lib") + QString::fromUtf8(m.module) + QStringLiteral(".so");
}

// Loads the module at `path` and registers its servers; false with the reason, when there is one,
// in `error`.
inline bool registerModuleFile(const QString& path, QString* error)
{
    const auto module = platform::com::loadModule(path, error);
    return module && module->registerServer && platform::com::SUCCEEDED(module->registerServer());
}

}  // namespace tarselsa::test
