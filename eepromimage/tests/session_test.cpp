// The programmer link end to end: the real serial port on a pseudo-terminal, the simulator on
// the other side.
#include <chrono>
#include <cstring>
#include <string>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "eepromimage/eepromimage.h"
#include "eepromimage/programmatorsession.h"
#include "eepromimage/programmatorsessiondlg.h"
#include "eepromimage/timer.h"
#include "platform/base/clock.h"
#include "platform/ui/render.h"
#include "testsupport.h"
#include "tests/support/testsupport.h"

using namespace eepromtest;
using TCrashError = TProgrammatorSession_::TProgrammatorCrashError_;
using Clock = std::chrono::steady_clock;

namespace {

const char kNoReply[] = "Не получен ответ от программатора.";
const char kVerifyFailed[] = "Ошибка верификации записи карты памяти!!!";

progsim::Fault fault(progsim::Fault::Kind kind, const std::string& text)
{
    progsim::Fault f;
    std::string error;
    EXPECT_TRUE(progsim::parseFault(kind, text, &f, &error)) << error;
    return f;
}

std::vector<unsigned char> bytesOf(const TEepromImage_& image)
{
    return std::vector<unsigned char>(image.GetBytes(), image.GetBytes() + image.GetSize());
}

// Runs f and answers the crash error's text, or "" when nothing was thrown.
template<class F>
std::string crashText(F&& f)
{
    try {
        f();
    } catch (const TCrashError& e) {
        return static_cast<const char*>(e);
    }
    return {};
}

std::uint32_t address(const progsim::Received& r)
{
    return (std::uint32_t(r.body[0]) << 24) | (std::uint32_t(r.body[1]) << 16) | (std::uint32_t(r.body[2]) << 8) |
           r.body[3];
}

// While alive, the test clock runs `factor` times as fast as the real one.
class FastClock {
public:
    explicit FastClock(std::uint64_t factor)
    {
        const auto start = Clock::now();
        platform::setClockForTests([start, factor] {
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            return factor * static_cast<std::uint64_t>(elapsed.count());
        });
    }
    ~FastClock() { platform::setClockForTests({}); }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;
};

class Session : public RegistryTest {};

TEST_F(Session, VersionRecordAndCommands)
{
    SimulatedProgrammer programmer(deviceConfig(512, 0x0F, 64, 1));
    TProgrammatorSession_ session(kPort);
    const TProgrammatorVersionReply_& version = session.GetProgrammatorVersionReply();
    EXPECT_TRUE(version.IsEEPROMTypeSupported(3));
    EXPECT_FALSE(version.IsEEPROMTypeSupported(4));
    EXPECT_EQ(version.GetMaxSectorSize(), 64u);
    EXPECT_TRUE(version.IsDeferredProgrammingSupported());

    // The key-reading sequence: type 3 on the device, eight zeros at 248, read them back.
    session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_512);
    const unsigned char zeros[8] = {};
    session.WriteSector(248, zeros, 8);
    auto sector = session.ReadSector(248, 8);
    ASSERT_TRUE(sector);
    EXPECT_EQ(std::vector<unsigned char>(sector->GetEEPROMSectorData(), sector->GetEEPROMSectorData() + 8),
              std::vector<unsigned char>(8, 0));
    EXPECT_FALSE(session.ReadSector(510, 8));  // beyond the EEPROM: NACK 5, ten times
    EXPECT_EQ(programmer.commands(3).size(), 11u);
    EXPECT_EQ(crashText([&] { session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_1K); }),
              "Неверные данные!!!");  // type 4 refused by the programmer
}

TEST_F(Session, ChoosesTheLargestContiguousType)
{
    struct Case {
        std::uint64_t types;
        long size;        // 0: refused
    };
    const Case cases[] = {
        {0x3F, 2048},  // types 0..5
        {0x17, 256},   // 0, 1, 2, 4: the gap at 3 ends the search
        {0xFF, 8192},
        {0x03, 128},
        {0x02, 0},     // type 1 without type 0
        {0x01, 0},
    };
    for (const Case& c : cases) {
        SimulatedProgrammer programmer(deviceConfig(8192, c.types));
        TEepromImage_ image;
        const std::string text = crashText([&] { image.ReadFromDevice(kPort, 1); });
        if (c.size == 0) {
            EXPECT_EQ(text, "Программатор не поддерживает EEPROM 24LC00!!!") << c.types;
            EXPECT_TRUE(programmer.commands(2).empty());
            continue;
        }
        ASSERT_EQ(text, "") << c.types;
        EXPECT_EQ(image.GetSize(), c.size) << c.types;
        ASSERT_EQ(programmer.commands(2).size(), 1u);
        EXPECT_EQ(TEepromImage_::EEPROMMemoryMapSize(programmer.commands(2)[0].body[4]),
                  static_cast<unsigned long>(c.size));
        const progsim::Bytes device = programmer.sim().device();
        EXPECT_EQ(bytesOf(image), progsim::Bytes(device.begin(), device.begin() + c.size));
    }
}

TEST_F(Session, SplitsIntoSectors)
{
    struct Case {
        std::uint32_t maxSector;
        std::vector<unsigned> sizes;
    };
    const Case cases[] = {
        {16, std::vector<unsigned>(32, 16)},
        {255, {255, 255, 2}},
        {1000, {255, 255, 2}},
    };
    for (const Case& c : cases) {
        SimulatedProgrammer programmer(deviceConfig(512, 0x0F, c.maxSector));
        TEepromImage_ image;
        image.ReadFromDevice(kPort, 1);
        image.GetBytes()[100] ^= 0xFF;
        image.WriteToDevice(kPort, 1);
        std::vector<unsigned> writes;
        std::uint32_t next = 0;
        for (const progsim::Received& r : programmer.commands(4)) {
            EXPECT_EQ(address(r), next);
            next += r.body[4];
            writes.push_back(r.body[4]);
        }
        EXPECT_EQ(writes, c.sizes) << c.maxSector;
        EXPECT_EQ(programmer.commands(3).size(), 2 * c.sizes.size()) << c.maxSector;  // read, read back
        EXPECT_EQ(programmer.sim().device(), bytesOf(image));
    }
}

// Read as type 7, a device ends the read exactly at its size whatever the sector size: a refused
// sector that runs past a multiple of 128 gives the bytes up to it on their own, and the sectors
// go on from there. A read that meets no end asks for nothing more.
TEST_F(Session, ReadEndsExactlyWhereTheEepromEnds)
{
    struct Case {
        std::size_t device;
        std::uint32_t maxSector;  // 255: the simulator's default
        std::size_t reads;        // read commands, ten for each refused sector
        std::size_t readsAtEnd;   // of them at the device's size
    };
    const Case cases[] = {
        {128, 255, 10 + 1 + 10 + 10, 20},     // 0+255 refused, 0+128; 128+255 and 128+128 refused
        {256, 255, 1 + 10 + 1 + 10 + 10, 20}, // 255+255 refused, 255+1; 256+255 and 256+128 refused
        {512, 255, 2 + 10 + 1 + 10 + 10, 20}, // 510+255 refused, 510+2; 512+255 and 512+128 refused
        {2048, 255, 8 + 10 + 1 + 10 + 10, 20},
        {8192, 255, 33, 0},
        {512, 16, 32 + 10, 10},
        {512, 1000, 2 + 10 + 1 + 10 + 10, 20},
        {384, 100, 3 + 10 + 1 + 10, 10},      // 300+100 refused, 300+84; 384+100 refused
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.device) + " bytes, sectors up to " + std::to_string(c.maxSector);
        SimulatedProgrammer programmer(deviceConfig(c.device, 0xFF, c.maxSector));
        TEepromImage_ image;
        EXPECT_EQ(crashText([&] { image.ReadFromDevice(kPort, 1); }), "") << name;
        EXPECT_EQ(bytesOf(image), programmer.sim().device()) << name;
        const auto reads = programmer.commands(3);
        EXPECT_EQ(reads.size(), c.reads) << name;
        std::size_t atEnd = 0;
        for (const progsim::Received& r : reads)
            atEnd += address(r) == c.device;
        EXPECT_EQ(atEnd, c.readsAtEnd) << name;
    }
}

// A 2048-byte device read as type 5 whose target refuses some sectors ten times (a whole
// command) or twenty. A refusal that clears never ends the image: the sector is asked for up to
// the next multiple of 128 and the read goes on from there. A read that would end where no
// EEPROM ends fails.
TEST_F(Session, RefusedSectorsEndTheImageOnlyWhereAnEepromCanEnd)
{
    const std::string silent = "Целевая EEPROM не отвечает!!!";
    struct Case {
        const char* what;
        std::uint32_t maxSector;
        const char* nack;  // --nack 3:5:COUNT:AFTER
        std::string text;  // "" for a read of the whole device
        std::vector<std::pair<std::uint32_t, unsigned>> sectors;  // the sectors asked for, in turn
    };
    const Case cases[] = {
        {"the first sector refused ten times", 255, "3:5:10", "",
         {{0, 255}, {0, 128}, {128, 255}, {383, 255}, {638, 255}, {893, 255}, {1148, 255}, {1403, 255},
          {1658, 255}, {1913, 135}}},
        {"the sector at 765 refused ten times", 255, "3:5:10:3", "",
         {{0, 255}, {255, 255}, {510, 255}, {765, 255}, {765, 3}, {768, 255}, {1023, 255}, {1278, 255},
          {1533, 255}, {1788, 255}, {2043, 5}}},
        {"the first sector and its first 128 bytes refused", 255, "3:5:20", silent, {{0, 255}, {0, 128}}},
        {"the sector at 765 and its bytes up to 768 refused", 255, "3:5:20:3", silent,
         {{0, 255}, {255, 255}, {510, 255}, {765, 255}, {765, 3}}},
        {"a sector inside a block refused", 16, "3:5:10:2", silent, {{0, 16}, {16, 16}, {32, 16}}},
    };
    for (const Case& c : cases) {
        progsim::Config config = deviceConfig(2048, 0x3F, c.maxSector);
        config.faults.push_back(fault(progsim::Fault::Kind::Nack, c.nack));
        SimulatedProgrammer programmer(config);
        TEepromImage_ image;
        EXPECT_EQ(crashText([&] { image.ReadFromDevice(kPort, 1); }), c.text) << c.what;
        if (c.text.empty()) {
            EXPECT_EQ(bytesOf(image), programmer.sim().device()) << c.what;
        }
        std::vector<std::pair<std::uint32_t, unsigned>> sectors;
        for (const progsim::Received& r : programmer.commands(3)) {
            const std::pair<std::uint32_t, unsigned> sector(address(r), r.body[4]);
            if (sectors.empty() || sectors.back() != sector)
                sectors.push_back(sector);
        }
        EXPECT_EQ(sectors, c.sectors) << c.what;
    }
}

TEST_F(Session, NoEepromAtAllFailsTheRead)
{
    SimulatedProgrammer programmer(deviceConfig(0, 0xFF, 64));
    TEepromImage_ image;
    EXPECT_EQ(crashText([&] { image.ReadFromDevice(kPort, 1); }), "Целевая EEPROM не отвечает!!!");
}

TEST_F(Session, ZeroSectorSizeIsRefusedBeforeAnyTransfer)
{
    SimulatedProgrammer programmer(deviceConfig(256, 0xFF, 0));
    TEepromImage_ image;
    const std::string readText = crashText([&] { image.ReadFromDevice(kPort, 1); });
    EXPECT_NE(readText.find("нулевой размер сектора"), std::string::npos) << readText;
    ASSERT_TRUE(image.ResizeMemoryMap(256));
    EXPECT_EQ(crashText([&] { image.WriteToDevice(kPort, 1); }), readText);
    for (const progsim::Received& r : programmer.sim().log())
        EXPECT_EQ(r.code, 1);
}

TEST_F(Session, InProgressReplyThenAck)
{
    progsim::Config config = deviceConfig(256, 0x07);
    config.faults.push_back(fault(progsim::Fault::Kind::Executing, "2:3000:1"));
    SimulatedProgrammer programmer(config);
    TEepromImage_ image;
    const auto start = Clock::now();
    image.ReadFromDevice(kPort, 1);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(2900));
    EXPECT_EQ(programmer.commands(2).size(), 1u);  // one attempt
    EXPECT_EQ(image.GetSize(), 256);
}

// A programmer that keeps answering in-progress: the command fails once it has heard nothing else
// for 60 s, on the test clock that a second passes on at every look.
TEST_F(Session, EndlessInProgressRepliesFailTheCommand)
{
    progsim::Config config = deviceConfig(256, 0x07);
    config.faults.push_back(fault(progsim::Fault::Kind::ExecutingForever, "2:10"));
    SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(kPort);
    std::uint64_t now = 0;
    platform::setClockForTests([&] {
        if (now > 120000)
            programmer.sim().stop();  // without a bound the wait would never end
        return now += 1000;
    });
    const std::string text = crashText([&] { session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_256); });
    platform::setClockForTests({});
    EXPECT_EQ(text, kNoReply);
    EXPECT_GE(now, 1000u + 60000u);
    EXPECT_LE(now, 1000u + 62000u);
    EXPECT_EQ(programmer.commands(2).size(), 1u);
}

// A programmer that stays in progress for 75 s before it acknowledges the address and type: the
// command fails at 60 s, and the acknowledgement that comes later is never taken for the reply of
// a later command, in a new session or in the same one. On a test clock 10 times as fast: the
// command is given up on 1.5 s before the programmer is done, room enough on a loaded machine for
// the next read to start while it is still busy.
TEST_F(Session, LateReplyOfACommandGivenUpOnIsNeverTakenForALaterOne)
{
    progsim::Config config = deviceConfig(256, 0x07);
    config.faults.push_back(fault(progsim::Fault::Kind::ExecutingLong, "2:7500:10:1"));
    const auto done = std::chrono::milliseconds(7500);
    {
        SimulatedProgrammer programmer(config);
        FastClock clock(10);
        const auto start = Clock::now();
        TEepromImage_ image;
        EXPECT_EQ(crashText([&] { image.ReadFromDevice(kPort, 1); }), kNoReply);
        EXPECT_LT(Clock::now() - start, done);
        // At once, while the programmer is still busy with the command given up on.
        TEepromImage_ again;
        ASSERT_EQ(crashText([&] { again.ReadFromDevice(kPort, 1); }), "");
        EXPECT_GE(Clock::now() - start, done);
        EXPECT_EQ(bytesOf(again), programmer.sim().device());
        EXPECT_EQ(programmer.commands(1).size(), 2u);  // one version request a session
    }
    SimulatedProgrammer programmer(config);
    FastClock clock(10);
    TProgrammatorSession_ session(kPort);
    EXPECT_EQ(crashText([&] { session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_256); }), kNoReply);
    std::unique_ptr<const TEEPROMSectorReply_> sector;
    EXPECT_EQ(crashText([&] { sector = session.ReadSector(8, 8); }), "");
    ASSERT_TRUE(sector);
    const progsim::Bytes device = programmer.sim().device();
    EXPECT_EQ(progsim::Bytes(sector->GetEEPROMSectorData(), sector->GetEEPROMSectorData() + sector->GetEEPROMSectorSize()),
              progsim::Bytes(device.begin() + 8, device.begin() + 16));
}

TEST_F(Session, DamagedAndMissingRepliesAreRetried)
{
    progsim::Config config = deviceConfig(256, 0x07, 64);
    config.faults.push_back(fault(progsim::Fault::Kind::Corrupt, "3:1"));
    config.faults.push_back(fault(progsim::Fault::Kind::Drop, "3:1:2"));
    config.faults.push_back(fault(progsim::Fault::Kind::Nack, "3:6:2:3"));  // fault NACK, retried
    SimulatedProgrammer programmer(config);
    TEepromImage_ image;
    image.ReadFromDevice(kPort, 1);
    EXPECT_EQ(bytesOf(image), programmer.sim().device());
    EXPECT_EQ(programmer.commands(3).size(), 4u + 4u);
}

TEST_F(Session, SilentProgrammerGetsTenAttempts)
{
    progsim::Config config = deviceConfig(256);
    config.silent = true;
    SimulatedProgrammer programmer(config);
    const auto start = Clock::now();
    EXPECT_EQ(crashText([] { TProgrammatorSession_ session(kPort); }), kNoReply);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(10 * 1500));
    EXPECT_EQ(programmer.commands(1).size(), 10u);
}

// The programmer answers every copy of a command it received. Replies to earlier attempts that
// are still on their way must never be taken for the replies of the next commands.
TEST_F(Session, LateRepliesToRetriedCommandsAreNeverTakenForLaterOnes)
{
    struct Case {
        const char* what;
        progsim::Fault::Kind kind;
        const char* fault;
        bool paced;
    };
    const Case cases[] = {
        {"a reply byte in mid-frame turned into 0xFE", progsim::Fault::Kind::BreakFrame, "3:1:1", true},
        {"the in-progress status lost, twice", progsim::Fault::Kind::ExecutingLost, "3:2500:2:1", false},
        {"the in-progress status damaged, twice", progsim::Fault::Kind::ExecutingDamaged, "3:1600:2:1", false},
    };
    for (const Case& c : cases) {
        progsim::Config config = deviceConfig(256, 0x07, 64);
        config.pace = c.paced;
        config.faults.push_back(fault(c.kind, c.fault));
        SimulatedProgrammer programmer(config);
        TEepromImage_ image;
        EXPECT_EQ(crashText([&] { image.ReadFromDevice(kPort, 1); }), "") << c.what;
        EXPECT_EQ(bytesOf(image), programmer.sim().device()) << c.what;
    }
}

// A slow programmer on a line that loses frames: every read or write it answers with in-progress,
// 6 s, in-progress, 6 s, then the reply, and the line loses the first in-progress of the command
// at 0 and the second of its copy. The copy's reply comes after more than 10 s of silence, while
// the next command waits; it is never taken for that command's reply.
// The read and the write run as tests of their own, so that a parallel run waits for one only.
void expectQueuedCopysLateReplyNeverTaken(bool write)
{
    const int command = write ? 4 : 3;
    progsim::Config config = deviceConfig(256, 0x07, 64);
    config.faults.push_back(fault(progsim::Fault::Kind::ExecutingLong, std::to_string(command) + ":12000:6000:2"));
    config.lostFrames = {3, 7};  // version record and ACK are frames 1 and 2
    SimulatedProgrammer programmer(config);
    TEepromImage_ image;
    const progsim::Bytes written = pattern(256, 7);
    if (write) {
        ASSERT_TRUE(image.ResizeMemoryMap(256));
        std::memcpy(image.GetBytes(), written.data(), written.size());
    }
    const std::string text = crashText([&] { write ? image.WriteToDevice(kPort, 1) : image.ReadFromDevice(kPort, 1); });
    EXPECT_EQ(text, "");
    EXPECT_EQ(bytesOf(image), write ? written : programmer.sim().device());
    EXPECT_EQ(programmer.sim().device(), write ? written : pattern(256));
    // The session's version request, then the ones that accounted for the copy.
    EXPECT_GE(programmer.commands(1).size(), 2u);
}

TEST_F(Session, AQueuedCopysLateReplyIsNeverTakenByTheNextRead)
{
    expectQueuedCopysLateReplyNeverTaken(false);
}

TEST_F(Session, AQueuedCopysLateReplyIsNeverTakenByTheNextWrite)
{
    expectQueuedCopysLateReplyNeverTaken(true);
}

// The copies of a retried read cannot be accounted for while the programmer does not answer the
// version request: the next read fails without being sent. The copies stay owed: the read after
// it accounts for them first, then goes.
TEST_F(Session, CopiesNotAccountedForFailTheNextCommand)
{
    progsim::Config config = deviceConfig(256, 0x07, 64);
    config.faults.push_back(fault(progsim::Fault::Kind::Drop, "3:1"));     // the first read is sent twice
    config.faults.push_back(fault(progsim::Fault::Kind::Drop, "1:10:1"));  // ten version requests after the first
    SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(kPort);
    std::unique_ptr<const TEEPROMSectorReply_> sector;
    ASSERT_EQ(crashText([&] { sector = session.ReadSector(0, 64); }), "");
    EXPECT_EQ(programmer.commands(3).size(), 2u);

    EXPECT_EQ(crashText([&] { sector = session.ReadSector(64, 64); }), kNoReply);
    EXPECT_EQ(programmer.commands(3).size(), 2u);
    EXPECT_EQ(programmer.commands(1).size(), 1u + TProgrammatorSession_::max_num_Tries);

    ASSERT_EQ(crashText([&] { sector = session.ReadSector(64, 64); }), "");
    ASSERT_TRUE(sector);
    EXPECT_EQ(programmer.commands(1).size(), 2u + TProgrammatorSession_::max_num_Tries);
    const progsim::Bytes device = programmer.sim().device();
    EXPECT_EQ(progsim::Bytes(sector->GetEEPROMSectorData(), sector->GetEEPROMSectorData() + sector->GetEEPROMSectorSize()),
              progsim::Bytes(device.begin() + 64, device.begin() + 128));
}

// A version request sent twice by the wait for owed copies, whose second copy the programmer
// answers only after a silence longer than a whole command: the read sent in that silence fails,
// and the late version record is never taken as the end of the next wait. The read after it gets
// its own sector, never the failed read's.
TEST_F(Session, ALateVersionRecordNeverEndsALaterWait)
{
    progsim::Config config = deviceConfig(256, 0x07, 64);
    // The first read and its first copy execute 4.5 s each, their in-progress statuses lost: the
    // read is sent three times, and the wait before the next command sends the version request
    // at least twice.
    config.faults.push_back(fault(progsim::Fault::Kind::ExecutingLost, "3:4500:2"));
    // The wait's second version request is answered 24 s later.
    config.faults.push_back(fault(progsim::Fault::Kind::ExecutingLost, "1:24000:1:2"));
    config.pace = true;  // the failed read's replies still arrive after the next command is sent
    SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(kPort);
    const progsim::Bytes device = programmer.sim().device();
    const auto bytesAt = [&](unsigned long at) {
        std::unique_ptr<const TEEPROMSectorReply_> sector;
        const std::string text = crashText([&] { sector = session.ReadSector(at, 8); });
        if (!sector)
            return text;
        return progsim::Bytes(sector->GetEEPROMSectorData(), sector->GetEEPROMSectorData() + sector->GetEEPROMSectorSize()) ==
                       progsim::Bytes(device.begin() + at, device.begin() + at + 8)
                   ? std::string("right bytes")
                   : std::string("wrong bytes");
    };
    EXPECT_EQ(bytesAt(0), "right bytes");
    EXPECT_EQ(programmer.commands(3).size(), 3u);
    EXPECT_EQ(bytesAt(64), kNoReply);
    EXPECT_EQ(bytesAt(128), "right bytes");
}

// A set-address whose ACKs are all lost, while a late version record reaches one of its
// attempts: no reply of its own came, and that is what the failure says.
TEST_F(Session, AStrayReplyHeardAmongSilencesIsNotTheAnswer)
{
    progsim::Config config = deviceConfig(256, 0x07);
    // The session's version request is sent twice, the second record comes 2.5 s after the first.
    config.faults.push_back(fault(progsim::Fault::Kind::ExecutingLost, "1:2500:2"));
    config.lostFrames = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // the ten ACKs
    SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(kPort);
    EXPECT_EQ(crashText([&] { session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_256); }), kNoReply);
    EXPECT_EQ(programmer.commands(1).size(), 2u);
    EXPECT_EQ(programmer.commands(2).size(), 10u);
}

// A command executing for 6 s: the window's events go on meanwhile (a timer of the event loop
// keeps ticking), and the command gets its reply in one attempt.
TEST_F(Session, EventsAreProcessedWhileTheProgrammerWorks)
{
    progsim::Config config = deviceConfig(256, 0x07);
    config.faults.push_back(fault(progsim::Fault::Kind::ExecutingLong, "2:6000:2000:1"));
    SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(kPort);
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    EXPECT_EQ(crashText([&] { session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_256); }), "");
    timer.stop();
    EXPECT_EQ(programmer.commands(2).size(), 1u);
    EXPECT_GE(ticks, 20);  // about 60 at one every 100 ms
}

// A NACK on all ten attempts: the status text, or the command's own text for a status outside
// the table (a read fails on every status but NACK 5).
TEST_F(Session, NackOnEveryAttempt)
{
    struct Case {
        const char* fault;
        int command;
        const char* text;
    };
    const Case cases[] = {
        {"4:1", 4, "Несовпадение контрольной суммы!!!"},
        {"4:0x33", 4, "Ошибка выполнения команды записи сектора EEPROM!!!"},
        {"2:6", 2, "Неисправность целевой EEPROM!!!"},
        {"2:0x33", 2, "Ошибка выполнения команды установки адреса и типа EEPROM!!!"},
        {"3:6", 3, "Ошибка выполнения команды чтения сектора EEPROM!!!"},
    };
    for (const Case& c : cases) {
        progsim::Config config = deviceConfig(256, 0x07);
        config.faults.push_back(fault(progsim::Fault::Kind::Nack, c.fault));
        SimulatedProgrammer programmer(config);
        TEepromImage_ image;
        ASSERT_TRUE(image.ResizeMemoryMap(256));
        const auto before = bytesOf(image);
        EXPECT_EQ(crashText([&] { image.WriteToDevice(kPort, 1); }), c.text) << c.fault;
        EXPECT_EQ(programmer.commands(c.command).size(), 10u) << c.fault;
        EXPECT_EQ(bytesOf(image), before) << c.fault;
    }
}

TEST_F(Session, VerificationFailures)
{
    struct Case {
        const char* what;
        progsim::Fault fault;
    };
    const Case cases[] = {
        {"a write acknowledged but not stored", fault(progsim::Fault::Kind::LyingWrite, "1:2")},
        {"a read-back cut short", fault(progsim::Fault::Kind::Nack, "3:5:0:8")},
        {"a read-back with no byte at all", fault(progsim::Fault::Kind::Nack, "3:5")},
    };
    for (const Case& c : cases) {
        progsim::Config config = deviceConfig(256, 0xFF, 16);
        config.faults.push_back(c.fault);
        SimulatedProgrammer programmer(config);
        TEepromImage_ image;
        ASSERT_TRUE(image.ResizeMemoryMap(256));  // zeros over a patterned device
        DebugCapture debug;
        EXPECT_EQ(crashText([&] { image.WriteToDevice(kPort, 1); }), kVerifyFailed) << c.what;
        EXPECT_NE(debug.text().find("\nVerification failed.\n"), std::string::npos) << c.what;
    }
}

// Only an image of an EEPROM's size can be written; anything else is refused before the port
// is opened.
TEST_F(Session, WriteOfAnImageOfNoEepromSize)
{
    SimulatedProgrammer programmer(deviceConfig(512));
    for (long size : {-1L, 0L, 300L}) {
        TEepromImage_ image;
        if (size >= 0) {
            ASSERT_TRUE(image.ResizeMemoryMap(size));
        }
        EXPECT_EQ(crashText([&] { image.WriteToDevice(kPort, 1); }),
                  "Размер карты памяти не соответствует ни одному типу EEPROM!!!")
            << size;
    }
    EXPECT_TRUE(programmer.sim().log().empty());
}

// The touch-memory key reading: the window at 248 is cleared, then polled until the panel
// stores the key that was put to its reader.
TEST_F(Session, TouchMemoryKeyReading)
{
    progsim::Config config = deviceConfig(256, 0x0F);
    config.key = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    config.keyDelayMs = 300;
    SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(kPort);
    session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_512);
    const unsigned char zeros[8] = {};
    session.WriteSector(248, zeros, 8);
    TTimer_ timer;
    std::vector<unsigned char> window(8, 0);
    while (window == std::vector<unsigned char>(8, 0) && timer.GetMilliseconds() < std::uint64_t(tarselsa::test::patienceMs())) {
        const auto sector = session.ReadSector(248, 8);
        ASSERT_TRUE(sector);
        ASSERT_EQ(sector->GetEEPROMSectorSize(), 8u);
        window.assign(sector->GetEEPROMSectorData(), sector->GetEEPROMSectorData() + 8);
    }
    EXPECT_EQ(window, config.key);
    // The old number was cleared before the polling began: eight zeros written at 248.
    const auto writes = programmer.commands(4);
    ASSERT_EQ(writes.size(), 1u);
    const progsim::Bytes expectedWrite = {0, 0, 0, 248, 8, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(writes[0].body, expectedWrite);
}

TEST_F(Session, ShortSectorFailsTheRead)
{
    progsim::Config config = deviceConfig(256, 0x07, 64);
    config.faults.push_back(fault(progsim::Fault::Kind::ShortSector, "1:2"));
    SimulatedProgrammer programmer(config);
    TEepromImage_ image;
    EXPECT_EQ(crashText([&] { image.ReadFromDevice(kPort, 1); }), "Ошибка чтения сектора карты памяти устройства!!!");
}

TEST_F(Session, DeferredProgrammingMode)
{
    {
        SimulatedProgrammer programmer(deviceConfig(256, 0x07, 255, 0));
        TEepromImage_ image;
        ASSERT_TRUE(image.ResizeMemoryMap(256));
        const std::string text = "Программатор не поддерживает режим отложенного программирования!!!";
        EXPECT_EQ(crashText([&] { image.WriteToDevice(kPort, 0); }), text);
        EXPECT_EQ(crashText([&] { image.ReadFromDevice(kPort, 0); }), text);
        for (const progsim::Received& r : programmer.sim().log())
            EXPECT_EQ(r.code, 1);  // nothing but the version requests
    }
    SimulatedProgrammer programmer(deviceConfig(2048, 0xFF, 128, 1));
    TEepromImage_ image;
    ASSERT_TRUE(image.ResizeMemoryMap(1024));
    for (int i = 0; i < 1024; ++i)
        image.GetBytes()[i] = static_cast<unsigned char>(i * 3);
    image.WriteToDevice(kPort, 0);
    const auto set = programmer.commands(2);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(std::vector<unsigned char>(set[0].body.begin(), set[0].body.begin() + 5),
              (std::vector<unsigned char>{0, 0, 0, 1, 4}));
    const progsim::Bytes stored = programmer.sim().programmerMemory();
    ASSERT_EQ(stored.size(), 8192u);
    EXPECT_EQ(progsim::Bytes(stored.begin(), stored.begin() + 1024), bytesOf(image));
    EXPECT_NE(programmer.sim().device(), bytesOf(image));

    // The programmer's memory answers over its whole size: read as type 7, the image comes first.
    TEepromImage_ back;
    back.ReadFromDevice(kPort, 0);
    ASSERT_EQ(back.GetSize(), 8192);
    EXPECT_EQ(std::vector<unsigned char>(back.GetBytes(), back.GetBytes() + 1024), bytesOf(image));
    EXPECT_EQ(bytesOf(back), stored);
}

TEST_F(Session, RoundTripWithDumps)
{
    SimulatedProgrammer programmer(deviceConfig(2048, 0x3F));
    TEepromImage_ image;
    image.ReadFromDevice(kPort, 1);
    for (int i = 0; i < 2048; i += 7)
        image.GetBytes()[i] = static_cast<unsigned char>(0xFD + i % 3);  // bytes that travel escaped
    DebugCapture debug;
    image.WriteToDevice(kPort, 1);
    EXPECT_EQ(programmer.sim().device(), bytesOf(image));
    const std::string& text = debug.text();
    const auto written = text.find("\nWritten to device:\n");
    const auto read = text.find("\nRead from device:\n");
    const auto ok = text.find("\nVerification succeeded.\n");
    ASSERT_NE(written, std::string::npos);
    ASSERT_NE(read, std::string::npos);
    ASSERT_NE(ok, std::string::npos);
    EXPECT_LT(written, read);
    EXPECT_LT(read, ok);
    EXPECT_NE(text.find("\n7F: "), std::string::npos);  // the last line of 2048 bytes
}

TEST_F(Session, LinkFailuresAreCrashErrors)
{
    mapPort(kPort, "/dev/tarselsa-no-such-port");
    EXPECT_EQ(crashText([] { TProgrammatorSession_ session(kPort); }),
              std::string("Ошибка при работе с COM-портом:\n") + std::strerror(ENOENT));

    // Two sessions on one port cannot coexist.
    SimulatedProgrammer programmer(deviceConfig(256));
    TProgrammatorSession_ first(kPort);
    EXPECT_EQ(crashText([] { TProgrammatorSession_ second(kPort); }),
              std::string("Ошибка при работе с COM-портом:\n") + std::strerror(EBUSY));
}

TEST_F(Session, HangUpInTheMiddleOfATransfer)
{
    progsim::Config config = deviceConfig(2048, 0x3F, 64);
    config.hangupAfter = 6;
    SimulatedProgrammer programmer(config);
    TEepromImage_ image;
    const std::string text = crashText([&] { image.ReadFromDevice(kPort, 1); });
    EXPECT_EQ(text.rfind("Ошибка при работе с COM-портом:\n", 0), 0u) << text;
}

TEST_F(Session, VersionRequestAnsweredWrongly)
{
    // A status reply to the version request, every time: a reply, but no version record. An ACK
    // is dropped as another command's late reply, but one that comes every time is the answer.
    for (const char* status : {"1:2", "1:85"}) {
        SCOPED_TRACE(status);
        progsim::Config nacking = deviceConfig(256);
        nacking.faults.push_back(fault(progsim::Fault::Kind::Nack, status));
        SimulatedProgrammer programmer(nacking);
        EXPECT_EQ(crashText([] { TProgrammatorSession_ session(kPort); }),
                  "Ошибка выполнения команды запроса версии программатора!!!");
        EXPECT_EQ(programmer.commands(1).size(), 10u);
    }
}

// The largest reply, a 255-byte sector of marker bytes (516 bytes on the wire, over 2 s at
// 2400 baud), fits the reply buffer and the attempt's time-out.
TEST_F(Session, LargestSectorOverAPacedLine)
{
    progsim::Config config = deviceConfig(512, 0x0F, 255);
    config.device.assign(512, 0xFF);
    config.pace = true;
    SimulatedProgrammer programmer(config);
    TProgrammatorSession_ session(kPort);
    session.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_512);
    const auto sector = session.ReadSector(0, 255);
    ASSERT_TRUE(sector);
    EXPECT_EQ(sector->GetEEPROMSectorSize(), 255u);
    EXPECT_EQ(programmer.commands(3).size(), 1u);  // no retry needed
}

// The progsim program itself, as a person would run it.
TEST_F(Session, SimulatorProgram)
{
    const QString bin = qEnvironmentVariable("TARSELSA_BIN_DIR");
    if (bin.isEmpty())
        GTEST_SKIP() << "TARSELSA_BIN_DIR not set";
    // Published at a fixed path as well, so that a COM port is mapped once for every start.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString link = folder.filePath(QStringLiteral("programmer"));
    QProcess progsim;
    progsim.start(bin + QStringLiteral("/progsim"), {QStringLiteral("--blank"), QStringLiteral("2"),
                                                     QStringLiteral("--types"), QStringLiteral("0x07"),
                                                     QStringLiteral("--link"), link});
    ASSERT_TRUE(progsim.waitForStarted(tarselsa::test::patienceMs()));
    ASSERT_TRUE(progsim.waitForReadyRead(tarselsa::test::patienceMs()));
    const QString path = QString::fromLocal8Bit(progsim.readLine()).trimmed();
    ASSERT_TRUE(path.startsWith(QStringLiteral("/dev/")));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);
    mapPort(kPort, link.toStdString());

    TEepromImage_ image;
    ASSERT_TRUE(image.ResizeMemoryMap(256));
    image.GetBytes()[0] = 0x42;
    image.WriteToDevice(kPort, 1);
    TEepromImage_ back;
    back.ReadFromDevice(kPort, 1);
    EXPECT_EQ(bytesOf(back), bytesOf(image));
    progsim.terminate();
    EXPECT_TRUE(progsim.waitForFinished(tarselsa::test::patienceMs()));
    EXPECT_EQ(progsim.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink());  // removed at exit
}

TEST(ProgressWindow, FormAndRendering)
{
    TProgrammatorSessionDlg_ progress(nullptr);
    QWidget* window = progress.GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(progress.GetProgressCaption(), QStringLiteral("Идёт обмен данными по COM-порту..."));
    EXPECT_EQ(progress.GetProgressMax(), 100u);

    progress.SetProgressCaption(QStringLiteral("Идёт считывание данных из устройства..."));
    progress.SetProgressMax(2048);
    progress.SetProgressPosition(1024);
    EXPECT_EQ(progress.GetProgressPosition(), 1024u);
    EXPECT_TRUE(platform::ui::renderToTestOutput(window, QStringLiteral("progress-window.png")) ||
                qEnvironmentVariableIsEmpty("TARSELSA_TEST_OUTPUT"));
}

}  // namespace
