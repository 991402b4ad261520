#pragma once
// Shared pieces of the EEPROM image tests: a simulated programmer on a pseudo-terminal that a
// COM port number points at through the test registry, and debug-channel capture.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/debug.h"
#include "platform/registry/testregistry.h"
#include "progsim_core.h"

namespace eepromtest {

inline constexpr int kPort = 7;

// Points COM<port> at path in the registry.
void mapPort(int port, const std::string& path);

// A simulator serving on its own thread, reachable as COM kPort while the object lives.
class SimulatedProgrammer {
public:
    explicit SimulatedProgrammer(progsim::Config config, int port = kPort);
    ~SimulatedProgrammer();

    progsim::PtySimulator& sim() { return *m_sim; }
    // Commands received with the given code.
    std::vector<progsim::Received> commands(int code) const;
    const std::string& path() const { return m_sim->slavePath(); }

private:
    std::unique_ptr<progsim::PtySimulator> m_sim;
};

// A config with a device EEPROM of `size` bytes holding a recognisable pattern.
progsim::Config deviceConfig(std::size_t size, std::uint64_t types = 0xFF, std::uint32_t maxSector = 255,
                             std::uint32_t flags = 1);
progsim::Bytes pattern(std::size_t size, unsigned seed = 1);

// Collects the debug channel while alive.
class DebugCapture {
public:
    DebugCapture();
    ~DebugCapture();
    const std::string& text() const { return *m_text; }

private:
    std::shared_ptr<std::string> m_text;
};

// Each test gets its own registry.
class RegistryTest : public ::testing::Test {
protected:
    platform::reg::ScopedTestRegistry m_registry;
};

}  // namespace eepromtest
