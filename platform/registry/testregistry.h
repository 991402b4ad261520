#pragma once
// Test helper: points the registry at a fresh file in a private temporary folder for its
// lifetime, then restores TARSELSA_REGISTRY and removes the folder.
#include <optional>
#include <string>

namespace platform::reg {

class ScopedTestRegistry {
public:
    ScopedTestRegistry();
    ~ScopedTestRegistry();
    ScopedTestRegistry(const ScopedTestRegistry&) = delete;
    ScopedTestRegistry& operator=(const ScopedTestRegistry&) = delete;

    // The registry file (not created until the first write) and its folder.
    const std::string& path() const { return m_path; }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    std::string m_path;
    std::optional<std::string> m_previous;
};

}  // namespace platform::reg
