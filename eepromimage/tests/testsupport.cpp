/*
 * Test scaffolding for these tests. A global environment creates the one GUI application before
 * any test runs. mapPort writes a COM name into the registry. SimulatedProgrammer opens a
 * pseudo-terminal simulator, maps the port to its slave path and starts it serving, in that order.
 * pattern gives seeded, repeatable device bytes, and DebugCapture sends the debug channel into a
 * string while it lives.
 */
#include "testsupport.h"

#include <QApplication>

#include "platform/registry/registry.h"
#include "tests/support/testsupport.h"

namespace eepromtest {

namespace {

// One GUI application for the whole run.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { tarselsa::test::application(); }
};

[[maybe_unused]] ::testing::Environment* const g_qt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

void mapPort(int port, const std::string& path)
{
    // The value name is "COM" plus the number, so port 7 becomes COM7; ASSERT stops the calling
    // test if the write fails.
    ASSERT_TRUE(platform::reg::Registry::instance().setString(
        platform::reg::Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Ports", "COM" + std::to_string(port), path));
}

SimulatedProgrammer::SimulatedProgrammer(progsim::Config config, int port)
    : m_sim(std::make_unique<progsim::PtySimulator>(std::move(config)))
{
    std::string error;
    EXPECT_TRUE(m_sim->open(&error)) << error;
    mapPort(port, m_sim->slavePath());
    m_sim->start();
}

SimulatedProgrammer::~SimulatedProgrammer() = default;

std::vector<progsim::Received> SimulatedProgrammer::commands(int code) const
{
    std::vector<progsim::Received> out;
    for (const progsim::Received& r : m_sim->log())
        if (r.code == code)
            out.push_back(r);
    return out;
}

progsim::Bytes pattern(std::size_t size, unsigned seed)
{
    progsim::Bytes bytes(size);
    // Each byte is bits 16 to 23 of a linear congruential state seeded from seed, so equal seeds
    // give equal bytes and a shorter pattern is a prefix of a longer one.
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 16);
    }
    return bytes;
}

progsim::Config deviceConfig(std::size_t size, std::uint64_t types, std::uint32_t maxSector, std::uint32_t flags)
{
    progsim::Config config;
    config.device = pattern(size);
    config.version = progsim::makeVersion(types, maxSector, flags);
    return config;
}

DebugCapture::DebugCapture() : m_text(std::make_shared<std::string>())
{
    auto text = m_text;
    platform::setDebugSink([text](std::string_view piece) { text->append(piece); });
}

DebugCapture::~DebugCapture()
{
    platform::setDebugSink({});
}

}  // namespace eepromtest
