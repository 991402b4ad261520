/*
 * Builds seeded soak runs, plays them through the real serial link against the simulator, and
 * tallies the outcomes. makeRun feeds one mt19937, seeded from both the class and the seed, into
 * the run's size, device bytes, image to write, version record and fault list, so the order of
 * draws defines each run. SlowLossy and Stall runs have builders of their own; every other class
 * shares the path that places one to three faults among the commands the operation sends. execute
 * gives each run a fresh simulator behind the given COM port and judges the result against the
 * bytes the simulator holds at the end. kClasses is the one table behind allClasses, className and
 * classFromName.
 */
#include "soak.h"

#include <chrono>
#include <cstring>
#include <random>
#include <sstream>

#include "eepromimage/eepromimage.h"
#include "eepromimage/programmatorsession.h"
#include "platform/registry/registry.h"

namespace linksoak {

namespace {

using Kind = progsim::Fault::Kind;

struct ClassInfo {
    FaultClass faultClass;
    const char* name;
};

// The order of this table is the order that allClasses returns, and so the rotation order of the
// soak.
const ClassInfo kClasses[] = {
    {FaultClass::Corrupt, "corrupt"},
    {FaultClass::Drop, "drop"},
    {FaultClass::Executing, "executing"},
    {FaultClass::BreakFrame, "break"},
    {FaultClass::ExecutingLost, "executing-lost"},
    {FaultClass::ExecutingDamaged, "executing-damaged"},
    {FaultClass::Mixed, "mixed"},
    {FaultClass::SlowLossy, "slow-lossy"},
    {FaultClass::Stall, "stall"},
};

// Gives the kind names that describe() prints. The builders in this file only make kinds listed
// here, so "other" appears only for kinds made elsewhere.
const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::Corrupt: return "corrupt";
    case Kind::Drop: return "drop";
    case Kind::Executing: return "executing";
    case Kind::BreakFrame: return "break";
    case Kind::ExecutingLost: return "executing-lost";
    case Kind::ExecutingDamaged: return "executing-damaged";
    case Kind::ExecutingLong: return "executing-long";
    default: return "other";
    }
}

// Bytes with markers (0xFD..0xFF) that travel escaped, from the seed.
progsim::Bytes bytesFrom(std::mt19937& random, std::size_t size)
{
    // About one byte in eight is drawn from 0xFD to 0xFF. Those bytes take two draws, so the rest
    // of the run depends on how many of them occur.
    progsim::Bytes bytes(size);
    for (auto& b : bytes)
        b = random() % 8 == 0 ? static_cast<std::uint8_t>(0xFD + random() % 3) : static_cast<std::uint8_t>(random());
    return bytes;
}

template<class T>
T pick(std::mt19937& random, std::initializer_list<T> values)
{
    // The value is chosen by the draw modulo the number of values, so adding a value changes which
    // value later seeds get.
    return values.begin()[random() % values.size()];
}

int between(std::mt19937& random, int low, int high)
{
    // Both ends are included: between(r, 1, 3) yields 1, 2 or 3. It needs high >= low.
    return low + static_cast<int>(random() % static_cast<unsigned>(high - low + 1));
}

// The type whose EEPROM holds exactly `size` bytes.
int typeOfSize(std::size_t size)
{
    // The search starts at type 1 and returns the first type whose size reaches `size`. The sizes
    // used here are EEPROM sizes, so the match is exact.
    int t = 1;
    while (progsim::typeSize(t) < size)
        ++t;
    return t;
}

// A programmer slow at every read and write, on a line that loses some of its in-progress
// statuses: copies of a command pile up in its queue and are answered long after.
Run makeSlowLossyRun(Run run, std::mt19937& random)
{
    run.size = pick<std::size_t>(random, {128, 256});
    const std::uint32_t maxSector = pick<std::uint32_t>(random, {64, 255});
    progsim::Config& config = run.config;
    // As in the benchmark, (2 << t) - 1 declares types 0 to t, so a read asks for exactly run.size
    // bytes.
    config.version = progsim::makeVersion((2ull << typeOfSize(run.size)) - 1, maxSector, 1);
    config.device = bytesFrom(random, run.size);
    if (run.write)
        run.image = bytesFrom(random, run.size);
    // Both the read command (3) and the write command (4) execute for 12 s with a status every 6
    // s, so each copy sends in-progress statuses before its reply.
    for (int command : {3, 4}) {
        progsim::Fault f;
        f.kind = Kind::ExecutingLong;
        f.command = command;
        f.delayMs = 12000;
        f.everyMs = 6000;
        config.faults.push_back(f);
    }
    // The loss rate is an inclusive 10 to 30 percent, drawn per run.
    config.lostExecutingPercent = between(random, 10, 30);
    // About half the runs (a coin flip per seed) lose final replies too.
    if (random() % 2 == 0)
        config.lostReplyPercent = 10;
    // Losses are seeded from the run's seed, so a failing seed loses the same frames when it is
    // run again.
    config.lossSeed = run.seed;
    return run;
}

// A programmer that falls silent for longer than a whole command while copies are owed: the
// version requests that account for them are answered long after, behind the copies of the
// command that failed in that silence.
Run makeStallRun(Run run, std::mt19937& random)
{
    run.size = pick<std::size_t>(random, {128, 256});
    const std::uint32_t maxSector = pick<std::uint32_t>(random, {16, 64, 255});
    progsim::Config& config = run.config;
    config.pace = true;
    config.version = progsim::makeVersion((2ull << typeOfSize(run.size)) - 1, maxSector, 1);
    config.device = bytesFrom(random, run.size);
    if (run.write)
        run.image = bytesFrom(random, run.size);
    // This is the number of sector commands in the operation. For example, 256 bytes in sectors of
    // 64 take 4 commands, and in sectors of 255 they take (256 + 254) / 255 = 2.
    const int sectors = static_cast<int>((run.size + std::min<std::size_t>(maxSector, 255) - 1) /
                                         std::min<std::size_t>(maxSector, 255));
    progsim::Fault late;
    late.kind = Kind::ExecutingLost;
    // Write runs delay a read in one third of cases and a write in two thirds; read runs always
    // delay a read.
    late.command = run.write ? pick(random, {3, 4, 4}) : 3;
    late.delayMs = between(random, 2000, 5000);
    late.count = between(random, 1, 2);
    // Placing the delay at 0 to sectors - 1 matching commands lands it on a sector command that
    // the operation really sends.
    late.after = between(random, 0, std::max(0, sectors - 1));
    config.faults.push_back(late);
    progsim::Fault stall;
    stall.kind = Kind::ExecutingLost;
    stall.command = 1;
    // The version request that stalls is the second, third or fourth one, since one to three
    // version requests pass first.
    stall.delayMs = between(random, 16000, 24000);
    stall.count = 1;
    stall.after = between(random, 1, 3);
    config.faults.push_back(stall);
    return run;
}

}  // namespace

const std::vector<FaultClass>& allClasses()
{
    // The list is built once from kClasses on the first call and then shared by every caller.
    static const std::vector<FaultClass> classes = [] {
        std::vector<FaultClass> v;
        for (const ClassInfo& c : kClasses)
            v.push_back(c.faultClass);
        return v;
    }();
    return classes;
}

const char* className(FaultClass c)
{
    for (const ClassInfo& info : kClasses)
        if (info.faultClass == c)
            return info.name;
    // "?" is returned only for a value that is missing from kClasses.
    return "?";
}

bool classFromName(const std::string& name, FaultClass* out)
{
    for (const ClassInfo& info : kClasses) {
        if (name == info.name) {
            *out = info.faultClass;
            return true;
        }
    }
    return false;
}

Run makeRun(FaultClass faultClass, unsigned seed)
{
    // Mixing the class into the seed sequence gives different runs for the same seed under
    // different classes.
    std::seed_seq seq{seed, static_cast<unsigned>(faultClass), 0x50A4u};
    std::mt19937 random(seq);
    Run run;
    run.faultClass = faultClass;
    run.seed = seed;
    // This is the first draw. Reordering or adding draws anywhere below changes the run that every
    // existing seed produces.
    run.write = random() % 2 == 0;
    if (faultClass == FaultClass::SlowLossy)
        return makeSlowLossyRun(run, random);
    if (faultClass == FaultClass::Stall)
        return makeStallRun(run, random);
    // BreakFrame runs are always paced, and other classes are paced one time in four; paced runs
    // keep to 128 or 256 bytes.
    const bool paced = faultClass == FaultClass::BreakFrame || random() % 4 == 0;
    run.size = paced ? pick<std::size_t>(random, {128, 256}) : pick<std::size_t>(random, {128, 256, 512, 2048});
    const std::uint32_t maxSector = pick<std::uint32_t>(random, {16, 64, 255});

    progsim::Config& config = run.config;
    config.pace = paced;
    const int type = typeOfSize(run.size);
    config.version = progsim::makeVersion((2ull << type) - 1, maxSector, 1);
    config.device = bytesFrom(random, run.size);
    if (run.write)
        run.image = bytesFrom(random, run.size);

    // The commands the operation sends, faults placed among them.
    const int sectors = static_cast<int>((run.size + std::min<std::size_t>(maxSector, 255) - 1) /
                                         std::min<std::size_t>(maxSector, 255));
    const int faults = between(random, 1, 3);
    for (int i = 0; i < faults; ++i) {
        Kind kind = Kind::Corrupt;
        // SlowLossy and Stall have already returned above, so in practice only Mixed draws from
        // the six kinds here; the other two cases are listed to complete the switch.
        switch (faultClass) {
        case FaultClass::Corrupt: kind = Kind::Corrupt; break;
        case FaultClass::Drop: kind = Kind::Drop; break;
        case FaultClass::Executing: kind = Kind::Executing; break;
        case FaultClass::BreakFrame: kind = Kind::BreakFrame; break;
        case FaultClass::ExecutingLost: kind = Kind::ExecutingLost; break;
        case FaultClass::ExecutingDamaged: kind = Kind::ExecutingDamaged; break;
        case FaultClass::SlowLossy:
        case FaultClass::Stall:
        case FaultClass::Mixed:
            kind = pick(random, {Kind::Corrupt, Kind::Drop, Kind::Executing, Kind::ExecutingLost,
                                 Kind::ExecutingDamaged, Kind::BreakFrame});
            break;
        }
        progsim::Fault f;
        f.kind = kind;
        // Command 0 matches any command. Reads and writes are weighted twice, because they are
        // what an operation sends most.
        f.command = run.write ? pick(random, {0, 2, 3, 4, 4}) : pick(random, {0, 1, 2, 3, 3});
        // This estimates how many commands match the fault: the sector count for reads and writes,
        // two more than that for any command, and one for the other codes. For example, a 256-byte
        // read in sectors of 64 has 4 matching reads, and 6 commands of any kind.
        const int matching = f.command == 3 ? sectors : f.command == 4 ? sectors : f.command == 0 ? 2 + sectors : 1;
        f.after = between(random, 0, std::max(0, matching - 1));
        f.count = between(random, 1, 2);
        // Only the executing kinds take a delay; the others keep the delay the Fault gives them by
        // default.
        if (kind == Kind::Executing)
            f.delayMs = between(random, 100, 4000);
        else if (kind == Kind::ExecutingLost || kind == Kind::ExecutingDamaged)
            f.delayMs = between(random, 300, 4000);
        config.faults.push_back(f);
    }
    return run;
}

std::string Run::describe() const
{
    std::ostringstream out;
    out << className(faultClass) << " seed " << seed << ": " << (write ? "write " : "read ") << size << " bytes, "
        << (config.pace ? "paced" : "unpaced") << ", max sector "
        << ((unsigned(config.version[18]) << 8) | config.version[19]) << ", faults";
    for (const progsim::Fault& f : config.faults) {
        out << ' ' << kindName(f.kind) << ' ' << f.command;
        // Each fault prints as CMD[:MS][:EVERY]:COUNT:AFTER, and a delay or interval of zero is
        // left out.
        if (f.delayMs)
            out << ':' << f.delayMs;
        if (f.everyMs)
            out << ':' << f.everyMs;
        out << ':' << f.count << ':' << f.after;
    }
    if (config.lostExecutingPercent > 0)
        out << ", in-progress statuses lost at " << config.lostExecutingPercent << " %";
    if (config.lostReplyPercent > 0)
        out << ", other replies at " << config.lostReplyPercent << " %";
    return out.str();
}

Outcome execute(const Run& run, int port)
{
    Outcome outcome;
    progsim::PtySimulator sim(run.config);
    std::string error;
    if (!sim.open(&error)) {
        outcome.message = "simulator: " + error;
        return outcome;
    }
    platform::reg::Registry::instance().setString(platform::reg::Hive::CurrentUser,
                                                  "Software\\Brondal\\TarselSA\\Ports", "COM" + std::to_string(port),
                                                  sim.slavePath());
    sim.start();
    // Only the transfer is timed; opening and starting the simulator are excluded.
    const auto start = std::chrono::steady_clock::now();
    try {
        TEepromImage_ image;
        if (run.write) {
            if (!image.ResizeMemoryMap(static_cast<long>(run.size)))
                throw std::bad_alloc();
            std::memcpy(image.GetBytes(), run.image.data(), run.size);
            image.WriteToDevice(port, 1);
            outcome.success = true;
            // success is set before the comparison, so a wrong image is always also a success.
            // That is the case the soak exists to catch.
            outcome.wrongImage = sim.device() != run.image;
        } else {
            image.ReadFromDevice(port, 1);
            outcome.success = true;
            outcome.wrongImage = progsim::Bytes(image.GetBytes(), image.GetBytes() + image.GetSize()) != sim.device();
        }
    } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
        // Only link failures reach this handler; other exceptions get the "unexpected" prefix.
        outcome.message = static_cast<const char*>(e);
    } catch (const std::exception& e) {
        outcome.message = std::string("unexpected: ") + e.what();
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The simulator is stopped on every path that got past open(), including after a failure.
    sim.stop();
    return outcome;
}

// Failures are counted by their exact message, so runs that failed the same way are merged into
// one line.
void Tally::add(const Outcome& outcome)
{
    ++runs;
    if (outcome.success)
        ++successes;
    else
        ++failures[outcome.message];
    if (outcome.wrongImage)
        ++wrongImages;
}

std::string Tally::text() const
{
    std::ostringstream out;
    // Failures are derived as runs - successes rather than summed from the map, so the header
    // matches the run count.
    out << "runs " << runs << ", successes " << successes << ", failures " << (runs - successes)
        << ", wrong images " << wrongImages << '\n';
    for (const auto& [message, count] : failures) {
        std::string shown = message;
        // Newlines in messages are replaced so that each failure stays on one indented line.
        for (char& c : shown)
            if (c == '\n')
                c = ' ';
        out << "  " << count << " x " << shown << '\n';
    }
    return out.str();
}

}  // namespace linksoak
