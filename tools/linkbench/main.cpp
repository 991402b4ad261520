// linkbench: how much the programmer link itself costs. Reads, writes and verifies images
// through the real serial port against the simulator on a pseudo-terminal, and compares the
// wall time with the time the bytes moved need on a 2400-baud line (10 bits a byte).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>
#include <random>
#include <string>

#include "eepromimage/eepromimage.h"
#include "eepromimage/programmatorsession.h"
#include "platform/registry/registry.h"
#include "platform/registry/testregistry.h"
#include "progsim_core.h"
#include "soak.h"

namespace {

// The port number that every transfer opens; each simulator's terminal path is registered as "COM"
// followed by this number before the simulator is started.
constexpr int kPort = 9;

// Figures for one timed operation: its wall time and the bytes the simulator counted in each
// direction while it ran.
struct Figures {
    double wallMs = 0;
    std::uint64_t toProgrammer = 0;
    std::uint64_t toPc = 0;
    // Each byte costs 10 bits at 2400 baud, so 2400 bytes in all take 2400 * 10 * 1000 / 2400 =
    // 10000 ms on the line.
    double wireMs() const { return double(toProgrammer + toPc) * 10.0 * 1000.0 / 2400.0; }
    // Below 1 the link is faster than the wire alone, and above 1 it costs more; an operation that
    // moved no bytes has a wire time of zero, and then the ratio is not finite.
    double ratio() const { return wallMs / wireMs(); }
};

// Holds the figures for both measured operations of one size; ok is cleared when the image read
// back differs from the image written.
struct Result {
    Figures read;
    Figures writeVerify;
    bool ok = true;
};

// Snapshots the simulator's counters just outside the timed window, so the two stats() calls add
// nothing to the wall time. The byte counts are the differences between the two snapshots, so they
// assume the counters only grow while the operation runs.
Figures measure(progsim::PtySimulator& sim, const std::function<void()>& operation)
{
    const progsim::Stats before = sim.stats();
    const auto start = std::chrono::steady_clock::now();
    operation();
    const auto end = std::chrono::steady_clock::now();
    const progsim::Stats after = sim.stats();
    Figures f;
    f.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
    // bytesIn is counted from the simulator's side, so it is what the PC sent to the programmer;
    // bytesOut is what the PC received.
    f.toProgrammer = after.bytesIn - before.bytesIn;
    f.toPc = after.bytesOut - before.bytesOut;
    return f;
}

// Gives the simulator a blank device of `size` bytes, writes a random image to it and reads the
// image back. It returns false when the simulator cannot open, the image cannot be allocated or
// the link throws, and it reports a mismatch through result->ok.
bool run(std::size_t size, bool pace, Result* result)
{
    const int type = TEepromImage_::MemoryMapSize2EEPROMType(size);
    progsim::Config config;
    config.device.assign(size, 0xFF);
    // Types 0..type, so that a device read asks for exactly this size.
    config.version = progsim::makeVersion((std::uint64_t(2) << type) - 1, 255, 1);
    config.pace = pace;
    progsim::PtySimulator sim(config);
    std::string error;
    if (!sim.open(&error)) {
        std::fprintf(stderr, "linkbench: %s\n", error.c_str());
        return false;
    }
    // The session finds its serial device through this registry value, so the mapping must exist
    // before the first transfer. The registry it writes to is the scoped test registry that main
    // creates.
    platform::reg::Registry::instance().setString(platform::reg::Hive::CurrentUser,
                                                  "Software\\Brondal\\TarselSA\\Ports",
                                                  "COM" + std::to_string(kPort), sim.slavePath());
    // The simulator is started only after the mapping is in place and before anything is sent to
    // it.
    sim.start();

    // Seeding with the size makes the image the same for a given size on every run, so repeated
    // benchmarks move the same bytes.
    std::mt19937 random(static_cast<unsigned>(size));
    TEepromImage_ image;
    if (!image.ResizeMemoryMap(static_cast<long>(size))) {
        std::fprintf(stderr, "linkbench: no memory for a %zu-byte image\n", size);
        return false;
    }
    for (std::size_t i = 0; i < size; ++i)
        image.GetBytes()[i] = static_cast<unsigned char>(random());

    try {
        // The write comes first so that the device holds the image when the read is measured.
        result->writeVerify = measure(sim, [&] { image.WriteToDevice(kPort, 1); });
        TEepromImage_ back;
        // A fresh image reads the device back; it must match the written image both in length and
        // in every byte.
        result->read = measure(sim, [&] { back.ReadFromDevice(kPort, 1); });
        result->ok = back.GetSize() == image.GetSize() &&
                     std::memcmp(back.GetBytes(), image.GetBytes(), size) == 0;
    } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
        std::fprintf(stderr, "linkbench: %s\n", static_cast<const char*>(e));
        return false;
    }
    return true;
}

// Prints one table row, with columns in the same order and widths as the header that main prints.
void print(const char* line, std::size_t size, const char* what, const Figures& f)
{
    std::printf("%-8s %6zu  %-13s %10.1f %9llu %9llu %10.1f %9.4f\n", line, size, what, f.wallMs,
                static_cast<unsigned long long>(f.toProgrammer), static_cast<unsigned long long>(f.toPc),
                f.wireMs(), f.ratio());
}

// Runs `runs` seeded soak runs, over every fault class in turn or over one, and prints the tally.
int soak(int runs, unsigned firstSeed, const std::vector<linksoak::FaultClass>& classes, bool verbose)
{
    // The per-class tallies are kept in a std::map, so they print sorted by class name rather than
    // in rotation order.
    linksoak::Tally tally;
    std::map<std::string, linksoak::Tally> byClass;
    for (int i = 0; i < runs; ++i) {
        // Runs rotate through the classes and advance the seed once per full round. With three
        // classes and a first seed of 1, runs 0, 1 and 2 use seed 1 with each class in turn, and
        // run 3 goes back to the first class with seed 2.
        const linksoak::FaultClass c = classes[static_cast<std::size_t>(i) % classes.size()];
        const unsigned seed = firstSeed + static_cast<unsigned>(i / static_cast<int>(classes.size()));
        const linksoak::Run run = linksoak::makeRun(c, seed);
        const linksoak::Outcome outcome = linksoak::execute(run, kPort);
        tally.add(outcome);
        byClass[linksoak::className(c)].add(outcome);
        // Successful runs are printed only with --verbose. Output is flushed after each printed
        // line, so progress shows during a long soak even when output goes to a pipe.
        if (verbose || outcome.wrongImage || !outcome.success) {
            std::printf("%-60s %6.1f s  %s\n", run.describe().c_str(), outcome.seconds,
                        outcome.wrongImage ? "WRONG IMAGE" : outcome.success ? "ok" : outcome.message.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("\n");
    for (const auto& [name, t] : byClass)
        std::printf("%-18s %s", name.c_str(), t.text().c_str());
    std::printf("\nall                %s", tally.text().c_str());
    // Only a success with a wrong image makes the exit status 1; link failures are tallied but do
    // not change it.
    return tally.wrongImages == 0 ? 0 : 1;
}

// Reads devices of every EEPROM size with sectors of 12 sizes from 1 to 255, once as type 7 (the
// read meets the device's end) and once as the device's own type (a clean read): the image must
// be the device exactly, and a clean read must ask for its sectors and nothing more.
int ends()
{
    // Each combination of size, sector size and mode gets a fresh simulator, so neither the logs
    // nor the faults carry over between runs.
    const std::size_t sizes[] = {128, 256, 512, 1024, 2048, 4096, 8192};
    const std::uint32_t sectors[] = {1, 2, 16, 64, 100, 127, 128, 129, 200, 250, 254, 255};
    int wrong = 0;
    int runs = 0;
    for (std::size_t size : sizes) {
        for (std::uint32_t sector : sectors) {
            for (const bool clean : {false, true}) {
                const int type = TEepromImage_::MemoryMapSize2EEPROMType(size);
                progsim::Config config;
                // Because sector sizes are at most 255, size * 256 + sector gives a distinct seed
                // for each pair of size and sector size.
                std::mt19937 random(static_cast<unsigned>(size * 256 + sector));
                config.device.resize(size);
                for (auto& b : config.device)
                    b = static_cast<std::uint8_t>(random());
                // A clean run declares types 0 to the device's own type, so the read asks for
                // exactly its size. Otherwise 0xFF declares all types 0 to 7, and the read runs
                // into the device's end.
                config.version = progsim::makeVersion(clean ? (std::uint64_t(2) << type) - 1 : 0xFF, sector, 1);
                progsim::PtySimulator sim(config);
                std::string error;
                if (!sim.open(&error)) {
                    std::fprintf(stderr, "linkbench: %s\n", error.c_str());
                    return 1;
                }
                platform::reg::Registry::instance().setString(platform::reg::Hive::CurrentUser,
                                                              "Software\\Brondal\\TarselSA\\Ports",
                                                              "COM" + std::to_string(kPort), sim.slavePath());
                sim.start();
                std::string outcome = "ok";
                try {
                    TEepromImage_ image;
                    image.ReadFromDevice(kPort, 1);
                    std::size_t reads = 0;
                    // The command log is counted for code 3, which is the read command in the
                    // simulator's numbering.
                    for (const progsim::Received& r : sim.log())
                        reads += r.code == 3;
                    // Exactness is required for both modes: the image must have the device's
                    // length and the device's bytes.
                    if (progsim::Bytes(image.GetBytes(), image.GetBytes() + image.GetSize()) != config.device)
                        outcome = "WRONG IMAGE of " + std::to_string(image.GetSize()) + " bytes";
                    else if (clean && reads != (size + sector - 1) / sector)
                        outcome = "clean read with " + std::to_string(reads) + " read commands";
                } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
                    // A link failure becomes the outcome text, so it counts as a wrong run.
                    outcome = static_cast<const char*>(e);
                }
                // The simulator is stopped before the next iteration builds a new one on the same
                // port mapping.
                sim.stop();
                ++runs;
                wrong += outcome != "ok";
                std::printf("%5zu bytes, sectors of %3u, %-5s %s\n", size, static_cast<unsigned>(sector),
                            clean ? "clean" : "end", outcome.c_str());
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nruns %d, not exact %d\n", runs, wrong);
    return wrong == 0 ? 0 : 1;
}

}  // namespace

// One session against a simulator: what the wait for owed copies costs after a write sent
// more than once. Prints the seconds the next command took and how it ended.
bool measureOwedWait(const char* what, progsim::Config config)
{
    // The configuration is moved in, because each call is given its own copy.
    progsim::PtySimulator sim(std::move(config));
    std::string error;
    if (!sim.open(&error)) {
        std::fprintf(stderr, "linkbench: %s\n", error.c_str());
        return false;
    }
    platform::reg::Registry::instance().setString(platform::reg::Hive::CurrentUser, "Software\\Brondal\\TarselSA\\Ports",
                                                  "COM" + std::to_string(kPort), sim.slavePath());
    sim.start();
    std::string outcome = "success";
    double writeSeconds = 0;
    double nextSeconds = 0;
    // The outer try covers the write, and the inner try covers only the next read. A failed read
    // therefore still leaves its time recorded, while a failed write skips the read altogether.
    try {
        TProgrammatorSession_ session(kPort);
        const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        auto start = std::chrono::steady_clock::now();
        session.WriteSector(0, bytes, sizeof bytes);
        writeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        try {
            session.ReadSector(0, 8);
        } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
            outcome = e.Text();
        }
        nextSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } catch (const TProgrammatorSession_::TProgrammatorCrashError_& e) {
        outcome = "the write failed: " + e.Text();
    }
    // The log is counted for codes 4 and 1, which are the write and version commands; every copy
    // of the write counts on its own.
    std::size_t writes = 0;
    std::size_t versions = 0;
    for (const progsim::Received& r : sim.log()) {
        writes += r.code == 4;
        versions += r.code == 1;
    }
    sim.stop();
    // One version request is left out of the printed count, so the count shows only the others.
    std::printf("%s: write %.1f s (%zu copies sent), next read %.1f s after %zu version requests: %s\n", what,
                writeSeconds, writes, nextSeconds, versions - 1, outcome.c_str());
    // The function returns true whatever the transfers did; false means only that the simulator
    // could not open, and that stops the remaining measurement in owedWait.
    return true;
}

int owedWait()
{
    // A 256-byte blank device, with version mask 0x07 declaring types 0 to 2 and a maximum sector
    // of 255.
    progsim::Config base;
    base.device.assign(256, 0xFF);
    base.version = progsim::makeVersion(0x07, 255, 1);
    std::string error;
    // Parses fault texts in the simulator's option syntax. By its usage text, "4:1:1" means
    // command 4 (write), once, after one matching command has passed, and "1:0:1" means every
    // version request except the first.
    const auto fault = [&](progsim::Fault::Kind kind, const char* text) {
        progsim::Fault f;
        progsim::parseFault(kind, text, &f, &error);
        return f;
    };
    // The first write copy is answered after 2 s, the second never; then the programmer answers
    // no version request.
    progsim::Config silent = base;
    silent.faults = {fault(progsim::Fault::Kind::Drop, "4:1:1"), fault(progsim::Fault::Kind::ExecutingLost, "4:2000:1"),
                     fault(progsim::Fault::Kind::Drop, "1:0:1")};
    // Every write copy executes 50 s with an in-progress status every 5 s; the first copy's first
    // status is lost, so the write is sent four times and three copies are owed.
    progsim::Config slow = base;
    // By the simulator's usage, "4:50000:5000" is CMD:MS:EVERY, meaning each write executes for 50
    // s with a status every 5 s. Lost frame numbers count every frame sent, starting from 1 and
    // including each in-progress status.
    slow.faults = {fault(progsim::Fault::Kind::ExecutingLong, "4:50000:5000")};
    slow.lostFrames = {2};
    // The && skips the second measurement when the first simulator could not open.
    const bool ok = measureOwedWait("silent programmer, one write copy owed", silent) &&
                    measureOwedWait("three write copies owed, each executing 50 s", slow);
    return ok ? 0 : 1;
}

int main(int argc, char** argv)
{
    // Both tables are on by default; each "-only" option clears the other, so giving both runs
    // neither and prints only the header.
    bool unpaced = true;
    bool paced = true;
    int soakRuns = 0;
    unsigned firstSeed = 1;
    bool verbose = false;
    bool checkEnds = false;
    bool owed = false;
    std::vector<linksoak::FaultClass> classes = linksoak::allClasses();
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--unpaced-only")) {
            paced = false;
        } else if (!std::strcmp(argv[i], "--paced-only")) {
            unpaced = false;
        } else if (!std::strcmp(argv[i], "--soak") && hasValue && std::atoi(argv[i + 1]) > 0) {
            soakRuns = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
            // The value is not validated; text that is not a number gives seed 0.
            firstSeed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--class") && hasValue) {
            linksoak::FaultClass c;
            if (!linksoak::classFromName(argv[++i], &c)) {
                std::fprintf(stderr, "linkbench: unknown fault class %s\n", argv[i]);
                return 2;
            }
            // A single class replaces the full rotation; if --class is given more than once, the
            // last one wins.
            classes = {c};
        } else if (!std::strcmp(argv[i], "--verbose")) {
            verbose = true;
        } else if (!std::strcmp(argv[i], "--ends")) {
            checkEnds = true;
        } else if (!std::strcmp(argv[i], "--owed")) {
            owed = true;
        } else {
            std::printf("Usage: linkbench [--unpaced-only | --paced-only]\n"
                        "       linkbench --soak RUNS [--seed FIRST] [--class NAME] [--verbose]\n"
                        "       linkbench --ends\n"
                        "       linkbench --owed\n"
                        "Reads, writes and verifies images of 128, 2048 and 8192 bytes against the unpaced\n"
                        "programmer simulator, and 2048 bytes against the simulator paced at 2400 baud.\n"
                        "ratio = wall time / time the bytes need on a 2400-baud line.\n"
                        "--soak: RUNS seeded reads and writes under injected line faults, the classes in\n"
                        "turn (corrupt, drop, executing, break, executing-lost, executing-damaged, mixed,\n"
                        "slow-lossy: every read and write takes 12 s with an in-progress status every 6 s,\n"
                        "10 to 30 %% of them lost on the line, in about half the runs 10 %% of the other replies;\n"
                        "stall: a paced line, a read or write answered seconds late and a version request\n"
                        "answered after 16 to 24 s of silence),\n"
                        "seeds from FIRST (default 1); prints every failed run and the tally. Exit status 1\n"
                        "when a run reported success with a wrong image.\n"
                        "--ends: reads devices of 128 to 8192 bytes with sectors of 12 sizes from 1 to 255,\n"
                        "as type 7 and as their own type; exit status 1 when an image is not the device\n"
                        "exactly or a read that meets no end asks for more than its sectors.\n"
                        "--owed: what the wait for a write's owed copies costs the next command, with a\n"
                        "programmer gone silent and with three copies executing 50 s each (about 4 min).\n");
            // Only an explicit --help exits 0. Any other unrecognized argument exits 2, including
            // an option that lacks its value.
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    // A private registry: the benchmark never touches the user's port settings.
    platform::reg::ScopedTestRegistry registry;
    // Only one mode runs, chosen in this order: soak, then --ends, then --owed, then the benchmark
    // tables.
    if (soakRuns > 0)
        return soak(soakRuns, firstSeed, classes, verbose);
    if (checkEnds)
        return ends();
    if (owed)
        return owedWait();

    std::printf("%-8s %6s  %-13s %10s %9s %9s %10s %9s\n", "line", "bytes", "operation", "wall ms", "PC->prog",
                "prog->PC", "wire ms", "ratio");
    bool ok = true;
    // A value of -1 means the figure was not measured, and its summary line is then left out.
    double overhead8k = -1;
    double pacedRatio = -1;
    if (unpaced) {
        for (std::size_t size : {128u, 2048u, 8192u}) {
            Result r;
            if (!run(size, false, &r) || !r.ok) {
                ok = false;
                continue;
            }
            print("unpaced", size, "read", r.read);
            print("unpaced", size, "write+verify", r.writeVerify);
            if (size == 8192) {
                // This is the ratio of the summed times, not the mean of the two ratios. For
                // example, 50 ms of wall time over 10000 ms of wire time gives 0.005, which prints
                // as 0.500 %.
                overhead8k = (r.read.wallMs + r.writeVerify.wallMs) /
                             (r.read.wireMs() + r.writeVerify.wireMs());
            }
        }
    }
    if (paced) {
        Result r;
        // The paced run is limited to 2048 bytes, because at a real 2400 baud every byte costs
        // wire time.
        if (run(2048, true, &r) && r.ok) {
            print("paced", 2048, "read", r.read);
            print("paced", 2048, "write+verify", r.writeVerify);
            pacedRatio = (r.read.wallMs + r.writeVerify.wallMs) / (r.read.wireMs() + r.writeVerify.wireMs());
        } else {
            ok = false;
        }
    }
    std::printf("\n");
    if (overhead8k >= 0)
        std::printf("link overhead, 8192 bytes unpaced: %.3f %% of the wire time (target below 1 %%)\n",
                    overhead8k * 100.0);
    if (pacedRatio >= 0)
        std::printf("paced 2400 baud, 2048 bytes: ratio %.4f (target at most 1.05)\n", pacedRatio);
    if (!ok)
        std::printf("a transfer failed or read back different bytes\n");
    return ok ? 0 : 1;
}
