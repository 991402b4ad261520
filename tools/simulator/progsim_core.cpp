/*
 * Simulates a device programmer on a pseudo-terminal, speaking a framed, escaped, checksummed
 * protocol. Programmer cuts frames out of the incoming bytes, logs each command, runs it against
 * the device or programmer memory image, and applies the configured faults to decide what is sent
 * back. PtySimulator owns a Programmer and runs a thread that reads the pty master, feeds the
 * bytes in, and queues the resulting outputs. It releases those outputs on a simulated 2400-baud
 * clock, with optional loss. Call open before start. stop or the destructor ends the thread, and
 * the accessors read the shared state under m_mutex.
 */
#include "progsim_core.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <ctime>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace progsim {
namespace {

// A frame on the line is the start byte, then the code, the data and the checksum each passed
// through putEscaped, then the end byte. Because every byte from 0xFD up is escaped, these three
// markers appear raw only in their own roles, so frames can be found by scanning for them.
constexpr std::uint8_t kStart = 0xFD;
constexpr std::uint8_t kEnd = 0xFE;
constexpr std::uint8_t kEscape = 0xFF;

constexpr std::uint8_t kNackChecksum = 0x01;
constexpr std::uint8_t kNackCommand = 0x02;
constexpr std::uint8_t kNackData = 0x03;
constexpr std::uint8_t kNackResources = 0x04;
constexpr std::uint8_t kNackSilent = 0x05;

// One byte on a 2400-baud line: start bit, 8 data bits, stop bit.
constexpr std::uint64_t kByteNs = 10ull * 1000000000ull / 2400;

// The panel's key-reading window in the device EEPROM.
constexpr std::size_t kKeyAddress = 248;
// Writing eight zero bytes to this window of the device arms the delayed arrival of the configured
// key (see execute).
constexpr std::size_t kKeySize = 8;

// Input without an end byte beyond this is noise: no command frame is that long.
constexpr std::size_t kMaxPendingInput = 4096;

// Monotonic nanoseconds. Pacing, both line clocks and the key's due time are all measured on this
// clock, so wall-clock changes do not shift them.
std::uint64_t nowNs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sums the unescaped code and data, then folds the carry back in once. For example, code 3 with
// data {0xFF, 0x02} gives 260 = 0x104, plus 1 is 0x105, which keeps 0x05.
std::uint8_t checksum(std::uint8_t code, const Bytes& data)
{
    unsigned s = code;
    for (std::uint8_t b : data)
        s += b;
    return static_cast<std::uint8_t>(s + (s >> 8));
}

// Bytes 0xFD, 0xFE and 0xFF become the escape byte followed by 2, 1 or 0. handleFrame accepts only
// those three values after an escape and maps them back the same way.
void putEscaped(Bytes& out, std::uint8_t b)
{
    if (b >= 0xFD) {
        out.push_back(kEscape);
        out.push_back(static_cast<std::uint8_t>(0xFF - b));
    } else {
        out.push_back(b);
    }
}

// checksumDelta shifts the checksum byte before escaping. handleFrame passes 1 to make a reply the
// PC must reject; encodeFrame passes 0.
Bytes encode(std::uint8_t code, const Bytes& data, int checksumDelta)
{
    Bytes out{kStart};
    putEscaped(out, code);
    for (std::uint8_t b : data)
        putEscaped(out, b);
    putEscaped(out, static_cast<std::uint8_t>(checksum(code, data) + checksumDelta));
    out.push_back(kEnd);
    return out;
}

Bytes statusFrame(std::uint8_t status)
{
    return encodeFrame(kStatusReply, Bytes{status});
}

// Reads four big-endian bytes starting at at. Every caller in execute checks the body size first.
std::uint32_t bigEndian32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

}  // namespace

// Splits text at colons into non-negative numbers, read by strtol with base 0, so "0x10" gives 16
// and "010" gives 8. It fails on an empty text, an empty part ("3::4", "5:"), trailing characters
// or a negative value. out is cleared first and may hold a prefix of the numbers after a failure.
bool parseNumbers(const std::string& text, std::vector<long>* out)
{
    out->clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t colon = text.find(':', start);
        const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (part.empty())
            return false;
        char* end = nullptr;
        const long value = std::strtol(part.c_str(), &end, 0);
        if (*end != '\0' || value < 0)
            return false;
        out->push_back(value);
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return true;
}

// Bytes 0 to 7 hold the name, 8 to 15 the type mask, 16 to 19 maxSector and 20 to 23 flags, all
// big-endian; the rest stays zero. execute reads the record back at these same offsets.
std::array<std::uint8_t, 32> makeVersion(std::uint64_t types, std::uint32_t maxSector, std::uint32_t flags)
{
    std::array<std::uint8_t, 32> record{};
    const char name[] = "PROGSIM1";
    std::memcpy(record.data(), name, 8);
    for (int i = 0; i < 8; ++i)
        record[8 + i] = static_cast<std::uint8_t>(types >> (56 - 8 * i));
    for (int i = 0; i < 4; ++i) {
        record[16 + i] = static_cast<std::uint8_t>(maxSector >> (24 - 8 * i));
        record[20 + i] = static_cast<std::uint8_t>(flags >> (24 - 8 * i));
    }
    return record;
}

Bytes encodeFrame(std::uint8_t code, const Bytes& data)
{
    return encode(code, data, 0);
}

// 64 shifted left by the type: type 1 gives 128 and type 7 gives 8192; any other type gives 0.
std::size_t typeSize(int type)
{
    return type >= 1 && type <= 7 ? std::size_t(64) << type : 0;
}

// Numbers come in this order: command, then status (Nack) or delay (executing kinds), then the
// interval (ExecutingLong only), then the optional count and after. For example, Nack with
// "4:2:3:1" means command 4, status 2, count 3, after 1.
bool parseFault(Fault::Kind kind, const std::string& text, Fault* out, std::string* error)
{
    std::vector<long> v;
    const bool commandFree = kind == Fault::Kind::ShortSector || kind == Fault::Kind::LyingWrite;
    if (!text.empty() && !parseNumbers(text, &v)) {
        *error = "bad fault option '" + text + "'";
        return false;
    }
    Fault f;
    f.kind = kind;
    std::size_t i = 0;
    // These two kinds act only on reads (3) and writes (4), so their command is fixed and the text
    // holds at most count and after.
    if (commandFree) {
        f.command = kind == Fault::Kind::ShortSector ? 3 : 4;
    } else {
        if (v.empty() || v[0] > 255) {
            *error = "a command code is required in '" + text + "'";
            return false;
        }
        f.command = static_cast<int>(v[i++]);
        const bool executing = kind == Fault::Kind::Executing || kind == Fault::Kind::ExecutingLost ||
                               kind == Fault::Kind::ExecutingDamaged || kind == Fault::Kind::ExecutingForever ||
                               kind == Fault::Kind::ExecutingLong;
        if (kind == Fault::Kind::Nack || executing) {
            if (i >= v.size()) {
                *error = "'" + text + "' lacks its second number";
                return false;
            }
            (kind == Fault::Kind::Nack ? f.status : f.delayMs) = static_cast<int>(v[i++]);
            if (kind == Fault::Kind::Nack && f.status > 255) {
                *error = "status out of range in '" + text + "'";
                return false;
            }
            if (kind == Fault::Kind::ExecutingForever && f.delayMs == 0) {
                *error = "the interval must be at least 1 ms in '" + text + "'";
                return false;
            }
        }
        if (kind == Fault::Kind::ExecutingLong) {
            if (i >= v.size() || v[i] == 0) {
                *error = "'" + text + "' lacks its interval of at least 1 ms";
                return false;
            }
            f.everyMs = static_cast<int>(v[i++]);
        }
    }
    if (i < v.size())
        f.count = static_cast<int>(v[i++]);
    if (i < v.size())
        f.after = static_cast<int>(v[i++]);
    if (i < v.size()) {
        *error = "too many numbers in '" + text + "'";
        return false;
    }
    *out = f;
    return true;
}

// ---- Programmer -----------------------------------------------------------------------------

Programmer::Programmer(Config config) : m_config(std::move(config))
{
    // The programmer's memory exists over its whole size; an image stored in it fills its start.
    m_config.programmerCapacity = std::max(m_config.programmerCapacity, m_config.programmerMemory.size());
    m_config.programmerMemory.resize(m_config.programmerCapacity, 0xFF);
}

// Bytes are buffered across calls, so a frame split over several reads is handled once its end
// byte arrives. Each complete frame is handled in arrival order, and its outputs are appended in
// that order.
std::vector<Output> Programmer::receive(const std::uint8_t* data, std::size_t size)
{
    std::vector<Output> out;
    m_input.insert(m_input.end(), data, data + size);
    for (;;) {
        const auto start = std::find(m_input.begin(), m_input.end(), kStart);
        m_input.erase(m_input.begin(), start);
        if (m_input.empty())
            break;
        const auto end = std::find(m_input.begin() + 1, m_input.end(), kEnd);
        const auto restart = std::find(m_input.begin() + 1, end, kStart);
        if (restart != end) {  // a frame broken off: start again at the next start byte
            m_input.erase(m_input.begin(), restart);
            continue;
        }
        if (end == m_input.end()) {
            // A start byte without an end byte yet is kept for the next call. Past
            // kMaxPendingInput the buffer is dropped, so noise cannot grow it without bound.
            if (m_input.size() > kMaxPendingInput)
                m_input.clear();
            break;
        }
        const Bytes raw(m_input.begin() + 1, end);
        m_input.erase(m_input.begin(), end + 1);
        // Once hung up, the frame just cut out is dropped and scanning stops, so nothing more is
        // answered.
        if (m_hungUp)
            break;
        handleFrame(raw, out);
    }
    return out;
}

// Returns the first fault of this kind whose command is 0 or matches code. Every match raises
// seen. The first after matches are skipped, and a nonzero count caps how many are applied. With
// after 1 and count 2, matches 2 and 3 apply, and later matches fall through to the next fault of
// that kind.
Fault* Programmer::takeFault(Fault::Kind kind, std::uint8_t code)
{
    for (Fault& f : m_config.faults) {
        if (f.kind != kind || (f.command != 0 && f.command != code))
            continue;
        ++f.seen;
        if (f.seen <= f.after || (f.count > 0 && f.applied >= f.count))
            continue;
        ++f.applied;
        return &f;
    }
    return nullptr;
}

void Programmer::handleFrame(const Bytes& raw, std::vector<Output>& out)
{
    Received command;
    Bytes plain;
    bool escape = false;
    for (std::uint8_t b : raw) {
        if (b == kEscape) {
            escape = true;
            continue;
        }
        if (escape) {
            escape = false;
            // Only 0, 1 and 2 can follow an escape. Any other byte marks the command damaged and
            // is itself dropped.
            if (b > 2) {
                command.intact = false;
                continue;
            }
            b = static_cast<std::uint8_t>(0xFF - b);
        }
        plain.push_back(b);
    }
    // Fewer than two bytes leaves no room for a code and a checksum, so the code keeps its default
    // and the command counts as damaged.
    if (plain.size() < 2) {
        command.intact = false;
    } else {
        command.code = plain[0];
        command.body.assign(plain.begin() + 1, plain.end() - 1);
        if (checksum(command.code, command.body) != plain.back())
            command.intact = false;
    }
    // Every frame is logged, damaged ones too, before hangup or faults decide the reply.
    // hangupAfter and PtySimulator's command count both read this log.
    m_log.push_back(command);
    if (m_config.verbose)
        std::fprintf(stderr, "progsim: command %d, %zu body bytes%s\n", command.code, command.body.size(),
                     command.intact ? "" : " (damaged)");

    // With hangupAfter 2, the third logged command yields only the hangup output and no reply.
    if (m_config.hangupAfter >= 0 && m_log.size() > static_cast<std::size_t>(m_config.hangupAfter)) {
        m_hungUp = true;
        out.push_back(Output{{}, 0, true, 0});
        return;
    }
    if (m_config.silent)
        return;
    if (!command.intact) {
        out.push_back(Output{statusFrame(kNackChecksum), 0, false, 0});
        return;
    }
    // Each matching takeFault call counts toward that fault's after and count, so the order of
    // these calls decides which commands a fault hits. A dropped command, for instance, is never
    // seen by the Nack or Corrupt faults.
    if (takeFault(Fault::Kind::Drop, command.code))
        return;
    // The executing status repeats every delayMs with no end, and this command's reply is never
    // produced.
    if (Fault* forever = takeFault(Fault::Kind::ExecutingForever, command.code)) {
        out.push_back(Output{statusFrame(kExecuting), 0, false, forever->delayMs});
        return;
    }
    Reply reply;
    if (Fault* nack = takeFault(Fault::Kind::Nack, command.code)) {
        reply = {kStatusReply, Bytes{static_cast<std::uint8_t>(nack->status)}};
    } else {
        // The && keeps these faults from counting commands other than reads and writes.
        const bool lying = command.code == 4 && takeFault(Fault::Kind::LyingWrite, command.code);
        const bool shortSector = command.code == 3 && takeFault(Fault::Kind::ShortSector, command.code);
        reply = execute(command, lying, shortSector);
    }
    const bool corrupt = takeFault(Fault::Kind::Corrupt, command.code) != nullptr;
    Bytes frame = encode(reply.code, reply.data, corrupt ? 1 : 0);
    // With a five-byte frame, index 2 becomes an end byte, so the frame ends early and its tail
    // arrives without a start byte.
    if (takeFault(Fault::Kind::BreakFrame, command.code))
        frame[frame.size() / 2] = kEnd;  // never the start byte nor the end byte of a frame
    // delayMs postpones the reply. Executing announces the wait with a status frame,
    // ExecutingDamaged with a status whose checksum is one too high, and ExecutingLost with
    // nothing.
    int delay = 0;
    if (Fault* executing = takeFault(Fault::Kind::Executing, command.code)) {
        out.push_back(Output{statusFrame(kExecuting), 0, false, 0});
        delay = executing->delayMs;
    } else if (Fault* damaged = takeFault(Fault::Kind::ExecutingDamaged, command.code)) {
        out.push_back(Output{encode(kStatusReply, Bytes{kExecuting}, 1), 0, false, 0});
        delay = damaged->delayMs;
    } else if (Fault* lost = takeFault(Fault::Kind::ExecutingLost, command.code)) {
        delay = lost->delayMs;
    } else if (Fault* long_ = takeFault(Fault::Kind::ExecutingLong, command.code)) {
        // The status repeats every everyMs for delayMs in all. The reply queued behind it waits
        // until the repeats end, so it carries no delay of its own.
        out.push_back(Output{statusFrame(kExecuting), 0, false, long_->everyMs, long_->delayMs});
    }
    out.push_back(Output{std::move(frame), delay, false, 0});
}

Reply Programmer::execute(const Received& command, bool lyingWrite, bool shortSector)
{
    const Bytes& body = command.body;
    // Bit n of version bytes 8 to 15, read big-endian, marks type n as accepted.
    const std::uint64_t types = [&] {
        std::uint64_t t = 0;
        for (int i = 0; i < 8; ++i)
            t = (t << 8) | m_config.version[8 + i];
        return t;
    }();
    // Low bit of the flags word, which makeVersion puts in byte 23.
    const bool deferred = (m_config.version[23] & 1) != 0;
    const std::uint32_t maxSector = (std::uint32_t(m_config.version[16]) << 24) |
                                    (std::uint32_t(m_config.version[17]) << 16) |
                                    (std::uint32_t(m_config.version[18]) << 8) | m_config.version[19];
    switch (command.code) {
    case 1:
        if (!body.empty())
            return Reply{kStatusReply, Bytes{kNackData}};
        return Reply{1, Bytes(m_config.version.begin(), m_config.version.end())};
    case 2: {
        // Body: 4-byte target, type byte, then 16 bytes that are not examined here.
        if (body.size() != 21)
            return Reply{kStatusReply, Bytes{kNackData}};
        const std::uint32_t target = bigEndian32(body, 0);
        if (target > 1)
            return Reply{kStatusReply, Bytes{kNackData}};
        if (target == 1 && !deferred)  // no memory of its own: the target is invalid data
            return Reply{kStatusReply, Bytes{kNackData}};
        const int type = body[4];
        if (type > 63 || !((types >> type) & 1u))
            return Reply{kStatusReply, Bytes{kNackData}};
        // The target chosen here applies to every later read and write until the next command 2.
        m_toProgrammer = target == 1;
        return Reply{kStatusReply, Bytes{kAck}};
    }
    case 3: {
        // Body: 4-byte address and a nonzero count. A count above maxSector is refused for
        // resources, and a range past the memory's end gets the silent status.
        if (body.size() != 5 || body[4] == 0)
            return Reply{kStatusReply, Bytes{kNackData}};
        const std::size_t address = bigEndian32(body, 0);
        const std::size_t n = body[4];
        if (n > maxSector)
            return Reply{kStatusReply, Bytes{kNackResources}};
        // The armed key is copied in lazily, on the first device read at or after its due time.
        if (!m_toProgrammer && m_keyComing && nowNs() >= m_keyDueNs) {
            std::copy(m_config.key.begin(), m_config.key.end(),
                      m_config.device.begin() + static_cast<std::ptrdiff_t>(kKeyAddress));
            m_keyComing = false;
        }
        const Bytes& memory = m_toProgrammer ? m_config.programmerMemory : m_config.device;
        if (address + n > memory.size())
            return Reply{kStatusReply, Bytes{kNackSilent}};
        Bytes sector(memory.begin() + static_cast<std::ptrdiff_t>(address),
                     memory.begin() + static_cast<std::ptrdiff_t>(address + n));
        // A one-byte read then returns an empty sector.
        if (shortSector)
            sector.pop_back();
        return Reply{3, sector};
    }
    case 4: {
        // Body: 4-byte address, count, then exactly count data bytes; writing 2 bytes takes a
        // 7-byte body.
        if (body.size() < 5 || body.size() != 5u + body[4])
            return Reply{kStatusReply, Bytes{kNackData}};
        const std::size_t address = bigEndian32(body, 0);
        const std::size_t n = body[4];
        if (n > maxSector)
            return Reply{kStatusReply, Bytes{kNackResources}};
        Bytes& memory = m_toProgrammer ? m_config.programmerMemory : m_config.device;
        if (address + n > memory.size())
            return Reply{kStatusReply, Bytes{m_toProgrammer ? kNackResources : kNackSilent}};
        if (!lyingWrite)
            std::copy(body.begin() + 5, body.end(), memory.begin() + static_cast<std::ptrdiff_t>(address));
        // Armed even by a lying write, and only when the configured key is eight bytes long. A
        // later write of zeros restarts the delay.
        const bool clearsKeyWindow = !m_toProgrammer && address == kKeyAddress && n == kKeySize &&
                                     std::all_of(body.begin() + 5, body.end(), [](std::uint8_t b) { return b == 0; });
        if (clearsKeyWindow && m_config.key.size() == kKeySize) {
            m_keyComing = true;
            m_keyDueNs = nowNs() + std::uint64_t(m_config.keyDelayMs) * 1000000ull;
        }
        return Reply{kStatusReply, Bytes{kAck}};
    }
    default:
        return Reply{kStatusReply, Bytes{kNackCommand}};
    }
}

// ---- PtySimulator ---------------------------------------------------------------------------

PtySimulator::PtySimulator(Config config)
    : m_programmer(std::move(config)), m_pace(m_programmer.config().pace), m_lossRandom(m_programmer.config().lossSeed)
{
}

// The thread is joined before the pty and the pipe are closed, because run polls both. Descriptors
// left open by a failed open are closed here too.
PtySimulator::~PtySimulator()
{
    stop();
    if (m_thread.joinable())
        m_thread.join();
    hangUp();
    for (int& fd : m_stopPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool PtySimulator::open(std::string* error)
{
    auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    // Nonblocking, so stop never waits. Once a byte is written, the read end stays readable and
    // wakes run's ppoll.
    if (::pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail("pipe");
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0)
        return fail("posix_openpt");
    char name[128];
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 || ::ptsname_r(m_master, name, sizeof name) != 0)
        return fail("pseudo-terminal");
    m_slavePath = name;
    // The slave end is opened here to set raw mode at 2400 baud on the line; the client opens
    // m_slavePath itself.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0)
        return fail(name);
    termios tio{};
    if (::tcgetattr(m_slave, &tio) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B2400);
    ::cfsetospeed(&tio, B2400);
    if (::tcsetattr(m_slave, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    return true;
}

// run returns at once unless open gave it a master descriptor.
void PtySimulator::start()
{
    m_thread = std::thread([this] { run(); });
}

// Only signals the thread. The destructor joins it.
void PtySimulator::stop()
{
    if (m_stopPipe[1] >= 0) {
        const char c = 'x';
        [[maybe_unused]] const ssize_t w = ::write(m_stopPipe[1], &c, 1);
    }
}

// Loops over partial writes and retries after EINTR. On any other error the output is abandoned
// and run ends.
bool PtySimulator::writeAll(const std::uint8_t* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(m_master, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Zero-timeout poll: true only if the master can take bytes right now.
bool PtySimulator::lineTakes() const
{
    pollfd pfd{m_master, POLLOUT, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLOUT);
}

// The head's start time is fixed the first time it is asked for. The due time returned is when its
// next byte has fully left the line.
std::uint64_t PtySimulator::nextDueNs()
{
    if (m_queue.empty())
        return UINT64_MAX;
    Scheduled& head = m_queue.front();
    if (!head.started) {
        // The programmer turns to an output once the line is free and its command has arrived.
        head.started = true;
        // Example: a command arriving at 1.000 s behind a line busy until 1.020 s, with delayMs
        // 50, starts at 1.070 s.
        head.startNs = std::max(head.earliestNs, m_txClockNs) + std::uint64_t(head.output.delayMs) * 1000000ull;
    }
    if (head.output.hangup || !m_pace)
        return head.startNs;
    // A byte reaches the other end once its ten bits have left the line.
    return head.startNs + (head.sent + 1) * kByteNs;
}

// Returns false after a hangup or a failed write, which ends run.
bool PtySimulator::sendDue(std::uint64_t now)
{
    while (!m_queue.empty() && nextDueNs() <= now) {
        Scheduled& head = m_queue.front();
        if (head.output.hangup) {
            hangUp();
            m_hungUp = true;
            return false;
        }
        const Bytes& bytes = head.output.bytes;
        countFrame(head);
        // A repeated output that nobody reads is left out rather than block the line.
        if (head.output.repeatMs > 0 && head.sent == 0 && !lineTakes())
            head.sent = bytes.size();
        // Unpaced: the whole output at once. Paced: every byte that is due; the schedule is
        // absolute, so a late wake-up does not delay the bytes behind it.
        std::size_t end = bytes.size();
        if (m_pace)
            end = std::min<std::size_t>(bytes.size(), (now - head.startNs) / kByteNs);
        if (end > head.sent) {
            {
                // Counted before they leave: the PC may be done with them before the write returns.
                std::lock_guard lock(m_mutex);
                m_stats.bytesOut += end - head.sent;
            }
            // A lost output still advances sent and the line clock, as if it had been sent.
            if (!head.lost && !writeAll(bytes.data() + head.sent, end - head.sent))
                return false;
            head.sent = end;
        }
        if (head.sent < bytes.size())
            break;
        // Paced, the line stays busy until the output's last byte would have left; unpaced, it is
        // free now.
        m_txClockNs = m_pace ? head.startNs + bytes.size() * kByteNs : now;
        if (head.output.repeatMs > 0) {
            if (!head.repeating) {
                head.repeating = true;
                head.firstStartNs = head.startNs;
            }
            // Each repeat starts repeatMs after the previous one ended. The repeats stop once the
            // next start would reach repeatForMs past the first start; 0 means never stop. counted
            // is reset, so each repeat is numbered and rolled for loss afresh.
            const std::uint64_t endNs = head.firstStartNs + std::uint64_t(head.output.repeatForMs) * 1000000ull;
            const std::uint64_t nextNs = m_txClockNs + std::uint64_t(head.output.repeatMs) * 1000000ull;
            if (head.output.repeatForMs == 0 || nextNs < endNs) {
                head.output.delayMs = head.output.repeatMs;
                head.earliestNs = m_txClockNs;
                head.started = false;
                head.counted = false;
                head.sent = 0;
                continue;
            }
            // The line then counts as busy until the repeat period ends, so the reply queued
            // behind it waits for it.
            m_txClockNs = std::max(m_txClockNs, endNs);
        }
        m_queue.pop_front();
    }
    return true;
}

// Returns false on end of file or a read error, which ends run; EINTR and EAGAIN only skip this
// round.
bool PtySimulator::receive()
{
    std::uint8_t chunk[4096];
    const ssize_t r = ::read(m_master, chunk, sizeof chunk);
    if (r <= 0)
        return r < 0 && (errno == EINTR || errno == EAGAIN);
    const std::uint64_t now = nowNs();
    // Models the chunk's arrival at 2400 baud: 7 bytes read at N, with the clock behind, set it to
    // N + 29,166,662 ns.
    if (m_pace)
        m_rxClockNs = std::max(m_rxClockNs, now) + kByteNs * static_cast<std::uint64_t>(r);
    std::vector<Output> outputs;
    {
        std::lock_guard lock(m_mutex);
        m_stats.bytesIn += static_cast<std::uint64_t>(r);
        const std::size_t before = m_programmer.log().size();
        outputs = m_programmer.receive(chunk, static_cast<std::size_t>(r));
        m_stats.commands += m_programmer.log().size() - before;
    }
    for (Output& output : outputs) {
        Scheduled item;
        item.output = std::move(output);
        // Outputs from one chunk share this earliest time and are sent in queue order.
        item.earliestNs = m_pace ? m_rxClockNs : now;
        m_queue.push_back(std::move(item));
    }
    return true;
}

// Numbers nonempty outputs from 1 and marks an output lost if its number is in lostFrames or the
// random roll falls under its percentage.
void PtySimulator::countFrame(Scheduled& item)
{
    if (item.counted || item.output.bytes.empty())
        return;
    item.counted = true;
    const Config& config = m_programmer.config();
    const int number = ++m_framesSent;
    item.lost = std::find(config.lostFrames.begin(), config.lostFrames.end(), number) != config.lostFrames.end();
    // Only the exact executing status frame uses lostExecutingPercent. The damaged executing
    // status differs in its checksum and uses lostReplyPercent.
    const int percent = item.output.bytes == encodeFrame(kStatusReply, Bytes{kExecuting}) ? config.lostExecutingPercent
                                                                                          : config.lostReplyPercent;
    // The generator is drawn only when a percentage is set, so a seed's sequence does not depend
    // on frames without one.
    if (percent > 0)
        item.lost = item.lost || int(m_lossRandom() % 100) < percent;
}

void PtySimulator::hangUp()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
    m_slave = m_master = -1;
}

// Each pass sends what is due, then sleeps until the next byte is due, input arrives or stop is
// signalled.
void PtySimulator::run()
{
    if (m_master < 0)
        return;
    // Commands are read as they arrive, also while earlier ones are still being answered: a
    // copy sent while the programmer is busy is answered in its turn, as on a real line.
    for (;;) {
        if (!sendDue(nowNs()))
            return;
        const std::uint64_t due = nextDueNs();
        pollfd pfd[2] = {{m_master, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        timespec timeout{};
        timespec* wait = nullptr;
        // With nothing queued, ppoll waits without a timeout.
        if (due != UINT64_MAX) {
            const std::uint64_t now = nowNs();
            const std::uint64_t left = due > now ? due - now : 0;
            timeout = {static_cast<time_t>(left / 1000000000ull), static_cast<long>(left % 1000000000ull)};
            wait = &timeout;
        }
        if (::ppoll(pfd, 2, wait, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (pfd[1].revents)
            return;
        if ((pfd[0].revents & POLLIN) && !receive())
            return;
        if (pfd[0].revents & (POLLHUP | POLLERR) && !(pfd[0].revents & POLLIN)) {
            // No client holds the line: nothing to read until one opens it again.
            pollfd stop{m_stopPipe[0], POLLIN, 0};
            // The 10 ms wait keeps the loop from spinning on a hangup that poll reports again at
            // once, while stop can still end the thread.
            if (::poll(&stop, 1, 10) > 0)
                return;
        }
    }
}

// Returns copies taken under m_mutex, since run changes the programmer and counters while other
// threads read them.
Stats PtySimulator::stats() const
{
    std::lock_guard lock(m_mutex);
    return m_stats;
}

Bytes PtySimulator::device() const
{
    std::lock_guard lock(m_mutex);
    return m_programmer.device();
}

Bytes PtySimulator::programmerMemory() const
{
    std::lock_guard lock(m_mutex);
    return m_programmer.programmerMemory();
}

std::vector<Received> PtySimulator::log() const
{
    std::lock_guard lock(m_mutex);
    return m_programmer.log();
}

}  // namespace progsim
