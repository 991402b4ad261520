// progsim: a hardware programmer on a pseudo-terminal. Prints the terminal's path on the first
// line of standard output and serves until interrupted.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "progsim_core.h"

namespace {

// The pointer is set only while run() serves, so a signal outside that window stops nothing.
progsim::PtySimulator* g_simulator = nullptr;

// The handler asks the running simulator to stop, which lets run() return and the cleanup after it
// proceed.
void onSignal(int)
{
    if (g_simulator)
        g_simulator->stop();
}

const char kUsage[] =
    "Usage: progsim [options]\n"
    "A programmer simulator: opens a pseudo-terminal, prints its path on the first line and\n"
    "answers the programmer's protocol on it until interrupted (Ctrl+C).\n"
    "\n"
    "Memories:\n"
    "  --device FILE          device EEPROM from a .dmp file (its length is the EEPROM's size)\n"
    "  --blank TYPE           blank device EEPROM (0xFF bytes) of type 1..7 (128..8192 bytes); default 5\n"
    "  --device-size N        the device EEPROM holds only its first N bytes (smaller than its type)\n"
    "  --programmer FILE      image stored at the start of the programmer's own memory (8192\n"
    "                         bytes, all answering; the rest 0xFF), from a .dmp file\n"
    "  --save-device FILE     write the device EEPROM to FILE on exit\n"
    "  --key HEX16[:MS]       a touch-memory key (16 hex digits, the byte for address 248 first)\n"
    "                         that the panel stores at 248..255 MS ms (default 0) after the PC\n"
    "                         clears that window with eight zero bytes\n"
    "Version record:\n"
    "  --types MASK           supported EEPROM types, bit t = type t (default 0xFF: types 0..7)\n"
    "  --max-sector N         maximum sector size (default 255)\n"
    "  --no-deferred          no deferred programming (the programmer's memory is refused)\n"
    "  --version-hex HEX      the whole 32-byte record as 64 hex digits (overrides the three above)\n"
    "Faults (CMD is a command code: 1 version, 2 address and type, 3 read, 4 write; 0 = any;\n"
    "COUNT is how many times, 0 = always; AFTER is how many matching commands pass first):\n"
    "  --silent               never answer\n"
    "  --nack CMD:STATUS[:COUNT[:AFTER]]      answer the status byte STATUS (e.g. 5: target silent)\n"
    "  --executing CMD:MS[:COUNT[:AFTER]]     answer 'still executing' (0xAA), the reply MS later\n"
    "  --corrupt CMD[:COUNT[:AFTER]]          send the reply with a wrong checksum\n"
    "  --drop CMD[:COUNT[:AFTER]]             send no reply\n"
    "  --break CMD[:COUNT[:AFTER]]            a reply byte in mid-frame arrives as 0xFE (try with --pace)\n"
    "  --executing-lost CMD:MS[:COUNT[:AFTER]]     execute MS long; the in-progress status is lost\n"
    "  --executing-damaged CMD:MS[:COUNT[:AFTER]]  the same with the in-progress status damaged\n"
    "  --executing-forever CMD:MS[:COUNT[:AFTER]]  answer 'still executing' every MS ms for ever and\n"
    "                         never the reply (commands behind it get no answer either)\n"
    "  --executing-long CMD:MS:EVERY[:COUNT[:AFTER]]  answer 'still executing' every EVERY ms\n"
    "                         while executing MS long, then the reply\n"
    "  --short-sector [COUNT[:AFTER]]         sector replies one byte short\n"
    "  --lying-write [COUNT[:AFTER]]          sector writes acknowledged but not stored\n"
    "  --hangup-after N       close the line when command N+1 arrives\n"
    "  --lose-frames N[,N...] the line loses these reply frames (every frame sent counts from 1,\n"
    "                         each 'still executing' included)\n"
    "  --lose-executing PERCENT[:SEED]  the line loses 'still executing' statuses at this rate\n"
    "  --lose-replies PERCENT[:SEED]    the line loses the other reply frames at this rate\n"
    "Commands that arrive while the programmer is busy are answered in turn.\n"
    "Timing and output:\n"
    "  --pace                 real 2400-baud timing in both directions\n"
    "  --verbose              one line per command on standard error\n"
    "  --link PATH            also publish the terminal as the symbolic link PATH (made at start,\n"
    "                         removed at exit; an existing symbolic link there is replaced)\n"
    "  --help                 this text\n"
    "Exit status: 0 when stopped, 2 for bad options, 3 after a --hangup-after hang-up.\n";

// Reads the whole file as binary. It fails if the file cannot be opened or a read error occurs; an
// empty file gives zero bytes and true.
bool readFile(const std::string& path, progsim::Bytes* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Base 0 accepts decimal, 0x-prefixed hexadecimal and 0-prefixed octal: "0x1F" gives 31. Empty
// text, trailing characters ("12abc"), an overflow (errno), a value above max, and text starting
// with '-' (which strtoull would wrap to a huge value) are all rejected.
bool parseNumber(const char* text, unsigned long long max, unsigned long long* out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 0);
    if (!*text || *end || errno || v > max || text[0] == '-')
        return false;
    *out = v;
    return true;
}

// Returns the bad-options exit status, so callers can write return fail(...).
int fail(const std::string& message)
{
    std::fprintf(stderr, "progsim: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    progsim::Config config;
    int blankType = 5;
    // A value of -1 means --device-size was not given; the check comes after all options, once the
    // device length is known.
    long long deviceSize = -1;
    std::string deviceFile;
    std::string saveDevice;
    // These three defaults feed makeVersion unless --version-hex is given: all types 0 to 7,
    // sectors up to 255, and deferred programming on.
    unsigned long long types = 0xFF, maxSector = 255, flags = 1;
    std::string versionHex;
    std::string linkPath;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A missing value ends the program with status 2 from inside the lambda. Otherwise the
        // lambda advances i past the value it takes.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "progsim: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        // Optional value: taken when the next argument is not an option.
        auto optionalValue = [&]() -> std::string {
            // An argument starting with '-' is never taken as the value, so "--short-sector
            // --pace" passes empty text to parseFault.
            if (i + 1 < argc && argv[i + 1][0] != '-')
                return argv[++i];
            return {};
        };
        // A fault text that does not parse ends the program with status 2 and the parser's
        // message.
        auto fault = [&](progsim::Fault::Kind kind, const std::string& text) {
            progsim::Fault f;
            std::string error;
            if (!progsim::parseFault(kind, text, &f, &error))
                std::exit(fail(error));
            config.faults.push_back(f);
        };
        unsigned long long n = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--device") {
            deviceFile = value("--device");
        } else if (arg == "--blank") {
            // parseNumber caps the value at 7, and n < 1 rejects 0, so only types 1 to 7 pass.
            if (!parseNumber(value("--blank"), 7, &n) || n < 1)
                return fail("--blank takes a type from 1 to 7");
            blankType = static_cast<int>(n);
        } else if (arg == "--device-size") {
            if (!parseNumber(value("--device-size"), 1u << 20, &n))
                return fail("bad --device-size");
            deviceSize = static_cast<long long>(n);
        } else if (arg == "--programmer") {
            const char* path = value("--programmer");
            if (!readFile(path, &config.programmerMemory))
                return fail(std::string("cannot read ") + path);
        } else if (arg == "--key") {
            const std::string text = value("--key");
            const std::size_t colon = text.find(':');
            // When there is no colon, substr(0, npos) takes the whole text as digits.
            const std::string digits = text.substr(0, colon);
            if (digits.size() != 16 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return fail("--key takes 16 hex digits");
            if (colon != std::string::npos) {
                if (!parseNumber(text.c_str() + colon + 1, 3600000, &n))
                    return fail("bad --key delay");
                config.keyDelayMs = static_cast<int>(n);
            }
            // The key is cleared first, so a repeated --key replaces the earlier one. Digit pairs
            // fill bytes in order, the first pair becoming the byte for address 248.
            config.key.clear();
            for (int k = 0; k < 8; ++k)
                config.key.push_back(static_cast<std::uint8_t>(std::stoul(digits.substr(2 * k, 2), nullptr, 16)));
        } else if (arg == "--save-device") {
            saveDevice = value("--save-device");
        } else if (arg == "--types") {
            if (!parseNumber(value("--types"), ~0ull, &types))
                return fail("bad --types");
        } else if (arg == "--max-sector") {
            // The limit keeps the value within the 32-bit argument that makeVersion takes.
            if (!parseNumber(value("--max-sector"), 0xFFFFFFFFull, &maxSector))
                return fail("bad --max-sector");
        } else if (arg == "--no-deferred") {
            flags = 0;
        } else if (arg == "--version-hex") {
            versionHex = value("--version-hex");
            // 64 hex digits are 32 bytes, the whole version record. They are validated here, so
            // the later std::stoul calls only see hex pairs.
            if (versionHex.size() != 64 || versionHex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return fail("--version-hex takes 64 hex digits");
        } else if (arg == "--silent") {
            config.silent = true;
        } else if (arg == "--nack") {
            fault(progsim::Fault::Kind::Nack, value("--nack"));
        } else if (arg == "--executing") {
            fault(progsim::Fault::Kind::Executing, value("--executing"));
        } else if (arg == "--corrupt") {
            fault(progsim::Fault::Kind::Corrupt, value("--corrupt"));
        } else if (arg == "--drop") {
            fault(progsim::Fault::Kind::Drop, value("--drop"));
        } else if (arg == "--break") {
            fault(progsim::Fault::Kind::BreakFrame, value("--break"));
        } else if (arg == "--executing-lost") {
            fault(progsim::Fault::Kind::ExecutingLost, value("--executing-lost"));
        } else if (arg == "--executing-damaged") {
            fault(progsim::Fault::Kind::ExecutingDamaged, value("--executing-damaged"));
        } else if (arg == "--executing-forever") {
            fault(progsim::Fault::Kind::ExecutingForever, value("--executing-forever"));
        } else if (arg == "--executing-long") {
            fault(progsim::Fault::Kind::ExecutingLong, value("--executing-long"));
        } else if (arg == "--short-sector") {
            fault(progsim::Fault::Kind::ShortSector, optionalValue());
        } else if (arg == "--lying-write") {
            fault(progsim::Fault::Kind::LyingWrite, optionalValue());
        } else if (arg == "--hangup-after") {
            if (!parseNumber(value("--hangup-after"), 1u << 30, &n))
                return fail("bad --hangup-after");
            config.hangupAfter = static_cast<int>(n);
        } else if (arg == "--lose-frames") {
            std::string text = value("--lose-frames");
            // Commas become colons before the text reaches parseNumbers.
            for (char& c : text)
                c = c == ',' ? ':' : c;
            std::vector<long> numbers;
            if (!progsim::parseNumbers(text, &numbers))
                return fail("--lose-frames takes frame numbers separated by commas");
            config.lostFrames.assign(numbers.begin(), numbers.end());
        } else if (arg == "--lose-executing" || arg == "--lose-replies") {
            std::vector<long> numbers;
            if (!progsim::parseNumbers(value(arg.c_str()), &numbers) || numbers.size() > 2 || numbers[0] > 100)
                return fail(arg + " takes PERCENT (0 to 100) and an optional SEED");
            (arg == "--lose-executing" ? config.lostExecutingPercent : config.lostReplyPercent) =
                static_cast<int>(numbers[0]);
            if (numbers.size() == 2)
                config.lossSeed = static_cast<unsigned>(numbers[1]);
        } else if (arg == "--pace") {
            config.pace = true;
        } else if (arg == "--link") {
            linkPath = value("--link");
        } else if (arg == "--verbose") {
            config.verbose = true;
        } else {
            return fail("unknown option " + arg + " (see --help)");
        }
    }

    // The size is checked after parsing, so the order of --programmer among the options does not
    // matter.
    if (config.programmerMemory.size() > config.programmerCapacity)
        return fail("--programmer: the image is larger than the programmer's memory");
    // A device file's length becomes the EEPROM size; without a file, the device is the blank
    // type's size filled with 0xFF.
    if (!deviceFile.empty()) {
        if (!readFile(deviceFile, &config.device))
            return fail("cannot read " + deviceFile);
    } else {
        config.device.assign(progsim::typeSize(blankType), 0xFF);
    }
    // --device-size can only shorten the device, whether it came from a file or a blank: with
    // --blank 5 and --device-size 1000, only the first 1000 bytes remain.
    if (deviceSize >= 0) {
        if (static_cast<std::size_t>(deviceSize) > config.device.size())
            return fail("--device-size is larger than the EEPROM");
        config.device.resize(static_cast<std::size_t>(deviceSize));
    }
    // --version-hex wins over --types, --max-sector and --no-deferred wherever it appears among
    // the options.
    if (!versionHex.empty()) {
        for (int i = 0; i < 32; ++i)
            config.version[i] = static_cast<std::uint8_t>(std::stoul(versionHex.substr(2 * i, 2), nullptr, 16));
    } else {
        config.version = progsim::makeVersion(types, static_cast<std::uint32_t>(maxSector),
                                              static_cast<std::uint32_t>(flags));
    }

    // The terminal is opened before the link is made and the path is printed, so both only ever
    // name an open terminal.
    progsim::PtySimulator simulator(config);
    std::string error;
    if (!simulator.open(&error))
        return fail(error);
    if (!linkPath.empty()) {
        // Only a symbolic link is ever replaced: a file or folder of that name stays.
        struct stat st {};
        // lstat does not follow the link, so an existing symbolic link passes this check; a path
        // that does not exist passes as well.
        if (::lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode))
            return fail(linkPath + " exists and is not a symbolic link");
        // The link is first made under a name that includes the process id, then renamed over the
        // target. Because rename replaces the target in one step, an old link at that path is
        // swapped out rather than removed first.
        const std::string temporary = linkPath + ".progsim-" + std::to_string(::getpid());
        if (::symlink(simulator.slavePath().c_str(), temporary.c_str()) != 0 ||
            ::rename(temporary.c_str(), linkPath.c_str()) != 0) {
            // errno is copied before unlink runs, since unlink may change it.
            const std::string why = std::strerror(errno);
            ::unlink(temporary.c_str());
            return fail("cannot make " + linkPath + ": " + why);
        }
    }
    // Flushing ensures a reader on a pipe gets the path at once, instead of when the buffer fills.
    std::printf("%s\n", simulator.slavePath().c_str());
    std::fflush(stdout);

    // The pointer is set before the handlers are installed, so a signal that arrives early still
    // finds the simulator; run() blocks until stop() is called.
    g_simulator = &simulator;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    simulator.run();
    g_simulator = nullptr;
    if (!linkPath.empty()) {
        // Remove the link only while it still names our terminal.
        char target[4096];
        // readlink does not terminate its result, so the string is built from the returned length.
        // One byte is held back from the buffer size.
        const ssize_t n = ::readlink(linkPath.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == simulator.slavePath())
            ::unlink(linkPath.c_str());
    }

    if (!saveDevice.empty()) {
        // This saves the device as it stands at exit, including everything written during the
        // session.
        const progsim::Bytes device = simulator.device();
        std::ofstream out(saveDevice, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(device.data()), static_cast<std::streamsize>(device.size()));
        // The stream state covers both a failed open and a failed write.
        if (!out)
            return fail("cannot write " + saveDevice);
    }
    // A hang-up caused by --hangup-after exits with status 3, even after a successful
    // --save-device.
    return simulator.hungUp() ? 3 : 0;
}
