// Reading a touch-memory key's number: the poll against a scripted link with a test clock, and
// the same reading through a programmer session against the simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>

#include "eepromimage/programmatorsession.h"
#include "morlit2mkeyreading.h"
#include "morlit2mmemorymap.h"
#include "testsupport.h"

namespace {

using TCrash = TProgrammatorSession_::TProgrammatorCrashError_;
using Bytes = std::vector<unsigned char>;

// The eight bytes the tests expect back as the text A200000001B81C02, each byte as upper-case hex
// in order.
const Bytes kKey = {0xA2, 0x00, 0x00, 0x00, 0x01, 0xB8, 0x1C, 0x02};
// The first ten signature bytes; the device head, read as ten bytes from address 0, is compared
// with these.
const Bytes kSignature(NMorlit2M_::Signature, NMorlit2M_::Signature + 10);

// One answer of the key window: bytes, no answer (nullopt) or a link failure.
struct Round {
    // nullopt stands for no answer; fails makes the read throw the programmer crash error instead
    // of returning.
    std::optional<Bytes> reply;
    bool fails = false;
    // How far the test clock moves when this round is read, failing or not.
    std::uint64_t takesMs = 100;
};

// Address 0 is the head read: it returns head and is logged but not counted as a poll. Every other
// read is a poll that consumes one scripted round, or an all-zero eight-byte reply (no key) once
// the script is used up. Type settings and writes are logged as text.
class ScriptedLink : public ITouchMemoryKeyLink_ {
public:
    std::uint64_t now = 1000;
    std::optional<Bytes> head = kSignature;
    std::deque<Round> rounds;
    std::vector<std::string> calls;

    void SetAddressAndType(int mode, TEEPROMType_ type) override
    {
        calls.push_back("type " + std::to_string(mode) + " " + std::to_string(type));
    }
    void WriteSector(unsigned long address, const unsigned char* data, unsigned char count) override
    {
        // The last figure counts zero bytes, so "write 248 8 8" means eight zeros written at 248,
        // the key window cleared.
        calls.push_back("write " + std::to_string(address) + " " + std::to_string(count) + " " +
                        std::to_string(std::count(data, data + count, 0)));
    }
    std::optional<Bytes> ReadSector(unsigned long address, unsigned char count) override
    {
        if (address == 0) {
            calls.push_back("read 0 " + std::to_string(count));
            return head;
        }
        if (rounds.empty())
            rounds.push_back({Bytes(8, 0)});
        const Round r = rounds.front();
        rounds.pop_front();
        // The clock moves before the failure check, so a failing round still uses time toward the
        // limit.
        now += r.takesMs;
        ++polls;
        if (r.fails)
            throw TCrash("Не получен ответ от программатора.");
        return r.reply;
    }
    int polls = 0;
};

struct Outcome {
    std::optional<QString> key;
    std::string error;
    int questions = 0;
    unsigned long progressMax = 0;
};

// Builds the reading with the link's clock, keeps the maximum handed to the progress callback in
// progressMax, ignores the other unsigned-long callback, and counts questions, answering each with
// answerYes. Only the programmer crash error is caught, its text kept in error.
Outcome read(ScriptedLink& link, bool answerYes = false)
{
    Outcome out;
    TTouchMemoryKeyReading_ reading{
        link,
        [&] { return link.now; },
        [&](unsigned long max) { out.progressMax = max; },
        [](unsigned long) {},
        [&] {
            ++out.questions;
            return answerYes;
        },
    };
    try {
        out.key = ReadTouchMemoryKey(reading);
    } catch (const TCrash& e) {
        out.error = e.Text();
    }
    return out;
}

// With the signature present no question is asked; the type is set, the head read and the window
// cleared before polling. Zeros and no answer both mean no key yet, so the key comes on the fourth
// poll, and the progress maximum is the 5000 ms limit.
TEST(TouchMemoryKeyPoll, ClearsTheWindowThenPollsUntilAKeyComes)
{
    ScriptedLink link;
    link.rounds = {{Bytes(8, 0)}, {std::nullopt}, {Bytes(8, 0)}, {kKey}};
    const Outcome out = read(link);
    EXPECT_EQ(out.key, QStringLiteral("A200000001B81C02"));
    EXPECT_EQ(out.questions, 0);
    EXPECT_EQ(out.progressMax, 5000u);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"type 1 3", "read 0 10", "write 248 8 8"}));
    EXPECT_EQ(link.polls, 4);
}

// The rounds that end the poll, by what they bring and when.
TEST(TouchMemoryKeyPoll, RoundsAndTheTimeLimit)
{
    const Bytes shortReply(kKey.begin(), kKey.begin() + 5);
    // The key 01FD00AB7FFF12C3 whose reply frame lost the escape before FD to damage: nine bytes
    // that pass the frame's checksum.
    const Bytes longReply = {0x01, 0xFB, 0x02, 0x00, 0xAB, 0x7F, 0xFF, 0x12, 0xC3};
    Bytes unchecked = kKey;
    // Flipping one bit of the fourth byte makes the number fail its checksum.
    unchecked[3] ^= 0x04;
    const std::string kChecksum = "У серийного номера TouchMemory-ключа не сошлась контрольная сумма!!!";
    // When ten unchecked numbers come in a row, or the round that reaches the limit brought one,
    // the checksum message is raised instead of the time-out text.
    const struct {
        const char* name;
        std::deque<Round> rounds;
        std::optional<QString> key;
        std::string error;
    } cases[] = {
        {"a key read in the round that ends after 5000 ms", {{Bytes(8, 0), false, 4900}, {kKey, false, 300}},
         QStringLiteral("A200000001B81C02"), ""},
        {"no key: time-out after the first round at 5000 ms", {{Bytes(8, 0), false, 4999}, {Bytes(8, 0), false, 1}},
         std::nullopt, "Истёк таймаут!!!"},
        {"a failing round is tried again", {{std::nullopt, true, 100}, {kKey, false, 100}},
         QStringLiteral("A200000001B81C02"), ""},
        {"a short reply is a failed round", {{shortReply, false, 100}, {kKey, false, 100}},
         QStringLiteral("A200000001B81C02"), ""},
        {"only short replies: time-out", {{shortReply, false, 6000}}, std::nullopt, "Истёк таймаут!!!"},
        {"a longer reply is a failed round", {{longReply, false, 100}, {kKey, false, 100}},
         QStringLiteral("A200000001B81C02"), ""},
        {"only longer replies: time-out", {{longReply, false, 6000}}, std::nullopt, "Истёк таймаут!!!"},
        {"a number that fails its checksum is read again", {{unchecked, false, 100}, {kKey, false, 100}},
         QStringLiteral("A200000001B81C02"), ""},
        {"a number that never checks: the key table's message", std::deque<Round>(10, Round{unchecked}),
         std::nullopt, kChecksum},
        {"a number that does not check at the time limit", {{Bytes(8, 0), false, 4900}, {unchecked, false, 200}},
         std::nullopt, kChecksum},
    };
    for (const auto& c : cases) {
        ScriptedLink link;
        link.rounds = c.rounds;
        const Outcome out = read(link);
        EXPECT_EQ(out.key, c.key) << c.name;
        EXPECT_EQ(out.error, c.error) << c.name;
        EXPECT_TRUE(link.rounds.empty()) << c.name;  // every round scripted was read, no more
    }
}

// A head that differs, is missing, or is one byte short of the signature leads to exactly one
// question. On no, nothing is written and the reading returns no key and no error; on yes it goes
// on as usual and its last logged call clears the window.
TEST(TouchMemoryKeyPoll, ADeviceWithoutTheSignatureIsWrittenOnlyAfterYes)
{
    Bytes gsm(10, 0x37);
    for (const std::optional<Bytes>& head : {std::optional<Bytes>(gsm), std::optional<Bytes>(),
                                             std::optional<Bytes>(Bytes(kSignature.begin(), kSignature.end() - 1))}) {
        ScriptedLink no;
        no.head = head;
        const Outcome declined = read(no, false);
        EXPECT_EQ(declined.questions, 1);
        EXPECT_EQ(declined.key, std::nullopt);
        EXPECT_EQ(declined.error, "");
        EXPECT_EQ(no.calls, (std::vector<std::string>{"type 1 3", "read 0 10"}));

        ScriptedLink yes;
        yes.head = head;
        yes.rounds = {{kKey}};
        const Outcome accepted = read(yes, true);
        EXPECT_EQ(accepted.questions, 1);
        EXPECT_EQ(accepted.key, QStringLiteral("A200000001B81C02"));
        EXPECT_EQ(yes.calls.back(), "write 248 8 8");
    }
}

// The same reading through a real session: the simulator's panel stores the key 300 ms after
// the window was cleared; an old number left in the window does not count.
class TouchMemoryKeySession : public eepromtest::RegistryTest {};

TEST_F(TouchMemoryKeySession, ReadsTheSimulatorsKey)
{
    // The head holds the signature, so no question is asked, and bytes 248 onward hold 0x55 as the
    // old number the reading must not return.
    progsim::Config config = eepromtest::deviceConfig(256, 0x0F);
    std::copy_n(NMorlit2M_::Signature, 10, config.device.begin());
    std::fill(config.device.begin() + 248, config.device.end(), 0x55);
    config.key = {kKey.begin(), kKey.end()};
    // 300 ms of real time, only 30 ms on the slowed test clock.
    config.keyDelayMs = 300;
    eepromtest::SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(eepromtest::kPort);
    TSessionTouchMemoryKeyLink_ link(session);
    // A test clock running ten times slower than the real one: the poll may take up to 50 s, so the
    // key arrives within the limit however slow or fast the machine is.
    const auto t0 = std::chrono::steady_clock::now();
    TTouchMemoryKeyReading_ reading{link,
                                    [t0] {
                                        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - t0);
                                        return static_cast<std::uint64_t>(ms.count() / 10);
                                    },
                                    [](unsigned long) {}, [](unsigned long) {}, [] { return false; }};
    EXPECT_EQ(ReadTouchMemoryKey(reading), QStringLiteral("A200000001B81C02"));
    const auto writes = programmer.commands(4);
    ASSERT_EQ(writes.size(), 1u);
    // The one write carries 248 and 8 and then eight zero bytes, the same window clear the
    // scripted link logs as "write 248 8 8".
    EXPECT_EQ(writes[0].body, (progsim::Bytes{0, 0, 0, 248, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
    const auto types = programmer.commands(2);
    ASSERT_EQ(types.size(), 1u);
    ASSERT_GE(types[0].body.size(), 5u);
    EXPECT_EQ(types[0].body[4], 3);  // a 512-byte EEPROM on the device
}

TEST_F(TouchMemoryKeySession, AnotherDeviceAnsweredNoKeepsItsBytes)
{
    // The signature is never copied into this device, so the reading asks once; a clock fixed at 0
    // suffices here.
    progsim::Config config = eepromtest::deviceConfig(512, 0x0F);
    const progsim::Bytes original = config.device;
    config.key = {kKey.begin(), kKey.end()};
    eepromtest::SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(eepromtest::kPort);
    TSessionTouchMemoryKeyLink_ link(session);
    int asked = 0;
    TTouchMemoryKeyReading_ reading{link, [] { return std::uint64_t(0); }, [](unsigned long) {}, [](unsigned long) {},
                                    [&] {
                                        ++asked;
                                        return false;
                                    }};
    EXPECT_EQ(ReadTouchMemoryKey(reading), std::nullopt);
    EXPECT_EQ(asked, 1);
    // No write command was sent and every device byte is as before, so a declined device keeps its
    // contents.
    EXPECT_TRUE(programmer.commands(4).empty());
    EXPECT_EQ(programmer.sim().device(), original);
}

}  // namespace
