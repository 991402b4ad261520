// Registers or unregisters an in-process server module in the user's registry.
//   regsvr [-u] <module.so>
#include <cstdio>
#include <cstring>

#include <QFileInfo>

#include "platform/com/runtime.h"
#include "platform/registry/registry.h"

using namespace platform::com;

namespace {

// Gives words for the HRESULTs a module commonly returns from its registration entry points. Any
// other code gets a generic text.
const char* describe(HRESULT h)
{
    switch (h) {
    case SELFREG_E_TYPELIB: return "the type library could not be registered";
    case SELFREG_E_CLASS: return "a class could not be registered";
    case REGDB_E_WRITEREGDB: return "the registry could not be written";
    case E_OUTOFMEMORY: return "out of memory";
    default: return "the module reported a failure";
    }
}

int usage()
{
    std::fprintf(stderr, "usage: regsvr [-u] <module.so>\n  -u  unregister instead of register\n");
    // Exit code 2 marks a usage error, kept apart from 1, which means a load or registration
    // failure.
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    const char* file = nullptr;
    // "-u" may appear anywhere, even more than once. "-h", "--help" or a second file argument ends
    // with the usage text.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0) unregister = true;
        else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) return usage();
        else if (!file) file = argv[i];
        else return usage();
    }
    if (!file) return usage();

    // Made absolute so that the loader and every message use the full path.
    const QString path = QFileInfo(QString::fromLocal8Bit(file)).absoluteFilePath();
    QString error;
    const auto module = loadModule(path, &error);
    if (!module) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }
    // A module may lack either entry point, so the chosen pointer is checked before it is called.
    const auto entry = unregister ? module->unregisterServer : module->registerServer;
    if (!entry) {
        std::fprintf(stderr, "regsvr: %s has no %s entry point\n", qPrintable(path),
                     unregister ? kModuleUnregisterServer : kModuleRegisterServer);
        return 1;
    }
    auto& registry = platform::reg::Registry::instance();
    // Cleared before the call, so a write failure recorded afterwards belongs to this run only.
    registry.clearWriteFailure();
    const HRESULT h = entry();
    if (FAILED(h)) {
        std::fprintf(stderr, "regsvr: %s of %s failed: 0x%08X (%s)\n", unregister ? "unregistration" : "registration",
                     qPrintable(path), unsigned(h), describe(h));
        // A module undoes its steps after a refused write; that refusal says why.
        const std::string regError = !registry.writeFailure().empty() ? registry.writeFailure() : registry.lastError();
        // Control characters are escaped so that, for example, a NUL inside a value name does not
        // cut the printed report short.
        if (!regError.empty())
            std::fprintf(stderr, "regsvr: registry: %s\n", platform::reg::escapeControls(regError).c_str());
        return 1;
    }
    std::printf("%s %s\n", unregister ? "Unregistered" : "Registered", qPrintable(path));
    return 0;
}
