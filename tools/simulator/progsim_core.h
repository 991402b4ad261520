#pragma once
// The programmer's side of the serial link, for tests, benchmarks and trying the program
// without hardware: a device EEPROM, the programmer's own memory, a version record of choice
// and fault injection. Programmer is the protocol without I/O; PtySimulator serves it on a
// pseudo-terminal. The frame code here is written independently of the PC side on purpose.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace progsim {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kStatusReply = 0x2A;
inline constexpr std::uint8_t kAck = 0x55;
inline constexpr std::uint8_t kExecuting = 0xAA;

// The 32-byte version record: types mask (bit t = type t), maximum sector size, flags
// (bit 0: deferred programming).
std::array<std::uint8_t, 32> makeVersion(std::uint64_t types, std::uint32_t maxSector, std::uint32_t flags);

// Encodes one frame (start, escaped code, data and checksum, end).
Bytes encodeFrame(std::uint8_t code, const Bytes& data);

// EEPROM size of a type 1..7; 0 otherwise.
std::size_t typeSize(int type);

struct Fault {
    enum class Kind {
        Nack,
        Executing,
        Corrupt,
        Drop,
        ShortSector,
        LyingWrite,
        BreakFrame,        // a reply byte in the middle of the frame arrives as 0xFE
        ExecutingLost,     // a long execution whose in-progress status never arrives
        ExecutingDamaged,  // a long execution whose in-progress status arrives damaged
        ExecutingForever,  // the in-progress status again and again, never the reply
        ExecutingLong,     // the in-progress status again and again for a while, then the reply
    };
    Kind kind = Kind::Drop;
    int command = 0;   // command code it applies to; 0 = every command
    int status = 0;    // Nack: the status sent
    int delayMs = 0;   // Executing kinds: pause between the in-progress status and the reply;
                       // ExecutingForever: between one in-progress status and the next
    int everyMs = 0;   // ExecutingLong: between one in-progress status and the next
    int count = 0;     // times it applies; 0 = always
    int after = 0;     // matching commands that pass untouched first
    int seen = 0;
    int applied = 0;
};

// Parses "N[:N...]" (each N at least 0, decimal or 0x hex); false on bad text.
bool parseNumbers(const std::string& text, std::vector<long>* out);
// Parses "CMD:STATUS[:COUNT[:AFTER]]" and friends; false on bad text.
bool parseFault(Fault::Kind kind, const std::string& text, Fault* out, std::string* error);

struct Config {
    Bytes device = Bytes(2048, 0xFF);    // the device's EEPROM, its real size
    Bytes programmerMemory;              // the image stored in the programmer (its first bytes)
    std::size_t programmerCapacity = 8192; // the programmer's memory answers over all of it
    std::array<std::uint8_t, 32> version = makeVersion(0xFF, 255, 1);
    std::vector<Fault> faults;
    // A touch-memory key put to the panel's reader: keyDelayMs after the PC clears the key
    // window (eight zero bytes written at device address 248), the panel stores these eight
    // bytes there. Empty: no key comes.
    Bytes key;
    int keyDelayMs = 0;
    bool silent = false;                 // never answer
    int hangupAfter = -1;                // hang up on receiving command number hangupAfter + 1
    bool pace = false;                   // real 2400-baud timing in both directions
    // Reply frames lost on the line, by number: every frame the programmer sends counts from 1,
    // each in-progress status included.
    std::vector<int> lostFrames;
    // In-progress statuses, and the other reply frames, lost on the line at these rates (percent),
    // drawn from lossSeed.
    int lostExecutingPercent = 0;
    int lostReplyPercent = 0;
    unsigned lossSeed = 1;
    bool verbose = false;                // one line per command on stderr
};

// One command as it arrived.
struct Received {
    std::uint8_t code = 0;
    Bytes body;
    bool intact = true;  // escapes and checksum were right
};

// A reply before encoding.
struct Reply {
    std::uint8_t code = 0;
    Bytes data;
};

// What to do after receiving bytes: send these bytes after waiting delayMs, or hang up. The
// outputs of one command follow each other; the next command's outputs follow them.
struct Output {
    Bytes bytes;
    int delayMs = 0;
    bool hangup = false;
    int repeatMs = 0;  // > 0: sent again repeatMs after it went, for ever
    int repeatForMs = 0;  // > 0: the repeating lasts this long from its first start, and the
                          // outputs behind it wait until then
};

class Programmer {
public:
    explicit Programmer(Config config);

    // Feeds bytes from the line; answers what to send.
    std::vector<Output> receive(const std::uint8_t* data, std::size_t size);

    const Bytes& device() const { return m_config.device; }
    const Bytes& programmerMemory() const { return m_config.programmerMemory; }
    const std::vector<Received>& log() const { return m_log; }
    const Config& config() const { return m_config; }

private:
    void handleFrame(const Bytes& raw, std::vector<Output>& out);
    Reply execute(const Received& command, bool lyingWrite, bool shortSector);
    // The first fault that applies to this command (and counts it), or null.
    Fault* takeFault(Fault::Kind kind, std::uint8_t code);

    Config m_config;
    Bytes m_input;
    std::vector<Received> m_log;
    bool m_toProgrammer = false;  // target of command 2: the programmer's own memory
    bool m_hungUp = false;
    bool m_keyComing = false;       // the key window was cleared; the key lands at m_keyDueNs
    std::uint64_t m_keyDueNs = 0;
};

struct Stats {
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::size_t commands = 0;
};

class PtySimulator {
public:
    explicit PtySimulator(Config config);
    ~PtySimulator();
    PtySimulator(const PtySimulator&) = delete;
    PtySimulator& operator=(const PtySimulator&) = delete;

    // Creates the pseudo-terminal; false with a message on failure.
    bool open(std::string* error);
    const std::string& slavePath() const { return m_slavePath; }

    // Serves until stop() or a hang-up.
    void run();
    // run() on a thread of its own; stop() or the destructor ends it.
    void start();
    // Safe from any thread and from a signal handler.
    void stop();
    bool hungUp() const { return m_hungUp; }

    Stats stats() const;
    Bytes device() const;
    Bytes programmerMemory() const;
    std::vector<Received> log() const;

private:
    // An output waiting for its turn on the line.
    struct Scheduled {
        Output output;
        std::uint64_t earliestNs = 0;  // the command it answers had arrived by then
        std::uint64_t startNs = 0;     // when its first byte goes; set when it reaches the line
        std::uint64_t firstStartNs = 0; // a repeated output: startNs of its first sending
        std::size_t sent = 0;
        bool started = false;
        bool repeating = false;        // a repeated output sent at least once
        bool counted = false;          // its frame has its number on the line
        bool lost = false;             // its bytes take their time but never arrive
    };

    // Reads what the PC sends; false when the line is gone.
    bool receive();
    // Puts the bytes that are due on the line; false when the line is gone.
    bool sendDue(std::uint64_t now);
    // When the next byte is due; UINT64_MAX when nothing waits.
    std::uint64_t nextDueNs();
    bool writeAll(const std::uint8_t* p, std::size_t n);
    // Whether the line has room for more bytes now (nobody may be reading it).
    bool lineTakes() const;
    void hangUp();
    // Numbers the frame about to go and decides whether the line loses it.
    void countFrame(Scheduled& item);

    Programmer m_programmer;
    bool m_pace;
    int m_master = -1;
    int m_slave = -1;  // held open so the line survives the client's close
    int m_stopPipe[2] = {-1, -1};
    std::string m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_hungUp{false};
    mutable std::mutex m_mutex;
    Stats m_stats;
    std::uint64_t m_rxClockNs = 0;  // when the last received byte has fully arrived (paced)
    std::uint64_t m_txClockNs = 0;  // when the line is free to send again
    std::deque<Scheduled> m_queue;  // answered in turn: the programmer keeps reading meanwhile
    int m_framesSent = 0;
    std::mt19937 m_lossRandom;
};

}  // namespace progsim
