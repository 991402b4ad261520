/*
 * Points the shared Registry at registry.txt inside a new folder made by mkdtemp in the system
 * temporary folder (or /tmp), and remembers TARSELSA_REGISTRY so the destructor can restore or
 * unset it and then remove the folder. Both ends call Registry::reset(), because otherwise the
 * registry keeps its old path and cached content.
 */
#include "platform/registry/testregistry.h"

#include "platform/registry/registry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform::reg {

ScopedTestRegistry::ScopedTestRegistry()
{
    if (const char* v = std::getenv("TARSELSA_REGISTRY"))
        m_previous = v;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    std::string pattern = (base / "tarselsa-registry-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
    // pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) {
        m_folder = buf.data();
    } else {
        // Never fall back to the user's real file.
        std::perror("ScopedTestRegistry: mkdtemp");
        std::abort();
    }
    m_path = m_folder + "/registry.txt";
    ::setenv("TARSELSA_REGISTRY", m_path.c_str(), 1);
    Registry::instance().reset();
}

ScopedTestRegistry::~ScopedTestRegistry()
{
    if (m_previous)
        ::setenv("TARSELSA_REGISTRY", m_previous->c_str(), 1);
    else
        ::unsetenv("TARSELSA_REGISTRY");
    Registry::instance().reset();
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

}  // namespace platform::reg
