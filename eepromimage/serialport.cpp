/*
 * Maps port numbers to device paths, opens a device with exclusive access, sets a raw termios
 * mode, and reads and writes under millisecond timeouts set by SetTimeouts. A read ends on a total
 * deadline, on silence between bytes once some have come, on a stop byte, or on a full buffer.
 * Bytes taken from the device beyond what a read delivers wait in m_pending for the next Read;
 * Purge and Close discard them. Each port call throws CSerialException with EBADF while no device
 * is open, so Open must come first.
 */
#include "eepromimage/serialport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include "platform/registry/registry.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kPortsKey[] = "Software\\Brondal\\TarselSA\\Ports";

// Ports 1–4 map to /dev/ttyS0–3, 5–8 to /dev/ttyUSB0–3, and 9 to /dev/ttyACM0; port 6, for
// example, gives /dev/ttyUSB1. Any other number gives an empty path, which Open turns into ENOENT
// and serialPortExists into false.
QString defaultDevicePath(int port)
{
    if (port >= 1 && port <= 4)
        return QStringLiteral("/dev/ttyS%1").arg(port - 1);
    if (port >= 5 && port <= 8)
        return QStringLiteral("/dev/ttyUSB%1").arg(port - 5);
    if (port == 9)
        return QStringLiteral("/dev/ttyACM0");
    return {};
}

// Only ttyS paths are checked: a driver that reports type PORT_UNKNOWN counts as having no
// hardware, and a failing ioctl counts as hardware present.
bool isUartWithoutHardware(int fd, const QString& path)
{
    if (!path.section(QLatin1Char('/'), -1).startsWith(QLatin1String("ttyS")))
        return false;
    serial_struct info{};
    return ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN;
}

// Only these rates are accepted; any other returns B0, which Configure rejects with EINVAL.
speed_t speedOf(unsigned baud)
{
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

// Rounds up, so a deadline 0.2 ms away gives 1 rather than 0 and only a passed deadline gives 0;
// the cap keeps the result within int for poll.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// A long wait on the user-interface thread processes window events (painting, not input) this
// often, so that the desktop never takes the program for hung while the programmer works.
constexpr int kEventSliceMs = 100;

bool onUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

// poll() for input within waitMs (-1: no limit). On the user-interface thread a longer wait is
// cut into slices with the window events processed between them; input that came meanwhile is
// found by the last look, so the wait ends no sooner and no later than it would.
int pollInput(pollfd& pfd, int waitMs)
{
    // Waits of one slice or less, and any wait off the user-interface thread, go straight to poll.
    if ((waitMs >= 0 && waitMs <= kEventSliceMs) || !onUserInterfaceThread())
        return ::poll(&pfd, 1, waitMs);
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
    for (;;) {
        // Tracing 250 ms: slices of 100, 100 and 50 ms, then left is 0 and a last poll(0) answers.
        // With no limit, every slice is a full 100 ms until input or an error.
        const int left = waitMs < 0 ? kEventSliceMs : msLeft(end);
        const int ready = ::poll(&pfd, 1, std::min(left, kEventSliceMs));
        // An error (-1) also returns here, so the caller can handle EINTR.
        if (ready != 0 || left == 0)
            return ready;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

}  // namespace

// A non-empty per-user value named COM plus the number overrides the default mapping; a missing or
// empty value falls back to it.
QString serialDevicePath(int port)
{
    const std::optional<std::string> value = platform::reg::Registry::instance().getString(
        platform::reg::Hive::CurrentUser, kPortsKey, "COM" + std::to_string(port));
    if (value && !value->empty())
        return QString::fromStdString(*value);
    return defaultDevicePath(port);
}

bool serialPortExists(int port)
{
    const QString path = serialDevicePath(port);
    if (path.isEmpty())
        return false;
    const QByteArray name = path.toLocal8Bit();
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // EBUSY, EACCES and EPERM mean the node is there but held or forbidden, so the port counts as
    // existing; other errors count as absent.
    if (fd < 0)
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    const bool exists = !isUartWithoutHardware(fd, path);
    ::close(fd);
    return exists;
}

// ---- CSerialException -----------------------------------------------------------------------

CSerialException::CSerialException() : CSerialException(errno) {}

CSerialException::CSerialException(int errorCode) : m_code(errorCode)
{
    char buffer[256];
    // GNU strerror_r answers a pointer to the text, not always into the buffer.
    const char* text = strerror_r(errorCode, buffer, sizeof buffer);
    m_message = text ? text : "";
}

std::string CSerialException::GetErrorMessage() const
{
    return m_message;
}

// ---- CSerialPort ----------------------------------------------------------------------------

CSerialPort::~CSerialPort()
{
    Close();
}

void CSerialPort::Open(int port, unsigned baud, TParity_ parity, unsigned dataBits, TStopBits_ stopBits,
                       TFlowControl_ flow, bool overlapped)
{
    const QString path = serialDevicePath(port);
    // Any device opened before is closed here too, as it would be on a successful reopen.
    if (path.isEmpty()) {
        Close();
        throw CSerialException(ENOENT);
    }
    OpenDevice(path, baud, parity, dataBits, stopBits, flow, overlapped);
}

void CSerialPort::OpenDevice(const QString& path, unsigned baud, TParity_ parity, unsigned dataBits,
                             TStopBits_ stopBits, TFlowControl_ flow, bool overlapped)
{
    Close();
    const QByteArray name = path.toLocal8Bit();
    m_fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        throw CSerialException();
    try {
        // TIOCEXCL keeps other programs out (not the super-user); the lock keeps out our own
        // processes whatever their rights.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            throw CSerialException(errno == EWOULDBLOCK ? EBUSY : errno);
        // Set only after the lock is held, so Close unlocks only a lock this object took; a lock
        // held elsewhere fails above as EBUSY rather than EWOULDBLOCK.
        m_locked = true;
        if (::ioctl(m_fd, TIOCEXCL) != 0)
            throw CSerialException();
        m_overlapped = overlapped;
        Configure(baud, parity, dataBits, stopBits, flow);
    } catch (...) {
        Close();
        throw;
    }
}

void CSerialPort::Configure(unsigned baud, TParity_ parity, unsigned dataBits, TStopBits_ stopBits,
                            TFlowControl_ flow)
{
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        throw CSerialException();
    const speed_t speed = speedOf(baud);
    // One and a half stop bits have no termios flag, so they are rejected together with
    // unsupported rates and sizes.
    if (speed == B0 || dataBits < 5 || dataBits > 8 || stopBits == stopBitsOneAndHalf)
        throw CSerialException(EINVAL);

    ::cfmakeraw(&tio);
    // On top of the raw mode set above (no echo, no line editing, no byte translation), CLOCAL
    // ignores modem control lines and CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    switch (parity) {
    case parityEven: tio.c_cflag |= PARENB; break;
    case parityOdd: tio.c_cflag |= PARENB | PARODD; break;
    // CMSPAR makes the parity bit fixed: set with PARODD (mark) and clear without it (space).
    case parityMark: tio.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case paritySpace: tio.c_cflag |= PARENB | CMSPAR; break;
    case parityNone: break;
    default: throw CSerialException(EINVAL);
    }
    if (stopBits == stopBitsTwo)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    switch (flow) {
    case flowNone: break;
    case flowCtsRts: tio.c_cflag |= CRTSCTS; break;
    case flowXonXoff:
        tio.c_iflag |= IXON | IXOFF;
        tio.c_cc[VSTART] = 0x11;
        tio.c_cc[VSTOP] = 0x13;
        break;
    default: throw CSerialException(EINVAL);
    }
    // With O_NONBLOCK and both values 0, read returns at once with whatever is there; all waiting
    // happens in poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        throw CSerialException();
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        throw CSerialException();
}

void CSerialPort::Close()
{
    if (m_fd < 0)
        return;
    // On a pseudo-terminal the exclusive flag outlives the close.
    ::ioctl(m_fd, TIOCNXCL);
    if (m_locked)
        ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_locked = false;
    // Bytes read but not delivered belonged to this descriptor, so a reopened port starts with
    // none.
    m_pending.clear();
}

// Returns the number of bytes stored, which is 0 when nothing comes by the total deadline. With no
// total time-out, it waits without limit for the first byte; with no interval time-out as well, it
// waits until n bytes or the stop byte arrive.
std::size_t CSerialPort::Read(void* buffer, std::size_t n, int stopByte)
{
    if (m_fd < 0)
        throw CSerialException(EBADF);
    if (n == 0)
        return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;

    // Delivers pending bytes; true when the read is complete.
    auto deliver = [&]() {
        // The stop byte is searched only among bytes that fit. For example, with n 10 and pending
        // 01 02 FE 03, three bytes are delivered and 03 stays pending.
        std::size_t take = std::min(n - got, m_pending.size());
        bool stopped = false;
        if (stopByte >= 0) {
            const auto it = std::find(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(take),
                                      static_cast<unsigned char>(stopByte));
            if (it != m_pending.begin() + static_cast<std::ptrdiff_t>(take)) {
                take = static_cast<std::size_t>(it - m_pending.begin()) + 1;
                stopped = true;
            }
        }
        std::copy_n(m_pending.begin(), take, out + got);
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(take));
        got += take;
        return stopped || got == n;
    };
    // Pending bytes alone can complete a read without touching the device or starting the clock.
    if (deliver())
        return got;

    const auto start = Clock::now();
    // The multiplier applies to n as asked, not to the bytes still missing; a total of 0 means no
    // total deadline.
    const std::uint64_t totalMs = std::uint64_t(m_timeouts.ReadTotalTimeoutMultiplier) * n +
                                  m_timeouts.ReadTotalTimeoutConstant;
    const bool hasTotal = totalMs > 0;
    const auto totalDeadline = start + std::chrono::milliseconds(totalMs);
    const int interval = static_cast<int>(m_timeouts.ReadIntervalTimeout);

    for (;;) {
        int wait = -1;
        if (hasTotal) {
            wait = msLeft(totalDeadline);
            if (wait == 0)
                break;
        }
        // The interval limit starts only after the first byte, so the first byte gets the whole
        // total wait.
        if (got > 0 && interval > 0)
            wait = wait < 0 ? interval : std::min(wait, interval);

        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = pollInput(pfd, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw CSerialException();
        }
        if (ready == 0) {
            // Silence ends the read only after some bytes; otherwise the loop goes back and msLeft
            // ends it at the total deadline.
            if (got > 0 && interval > 0)
                break;  // the interval between two bytes expired
            continue;   // the total deadline is checked above
        }
        if (pfd.revents & POLLNVAL)
            throw CSerialException(EBADF);
        unsigned char chunk[1024];
        // Takes up to 1024 available bytes, possibly more than asked; the surplus stays in
        // m_pending.
        const ssize_t r = ::read(m_fd, chunk, sizeof chunk);
        if (r < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            throw CSerialException();
        }
        // poll reported input, yet read found end of file, which on a terminal means a hang-up.
        if (r == 0)
            throw CSerialException(EIO);  // hung up: the device went away
        m_pending.insert(m_pending.end(), chunk, chunk + r);
        if (deliver())
            break;
    }
    return got;
}

// Returns the bytes written; fewer than n only when a non-zero total deadline passes first, and
// with a total of 0 it waits as long as needed.
std::size_t CSerialPort::Write(const void* buffer, std::size_t n)
{
    if (m_fd < 0)
        throw CSerialException(EBADF);
    const auto* in = static_cast<const unsigned char*>(buffer);
    const std::uint64_t totalMs = std::uint64_t(m_timeouts.WriteTotalTimeoutMultiplier) * n +
                                  m_timeouts.WriteTotalTimeoutConstant;
    const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = ::write(m_fd, in + done, n - done);
        if (w > 0) {
            done += static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            throw CSerialException();
        // The output queue is full (EAGAIN or a zero-byte write): wait for room within the time
        // left.
        int wait = -1;
        if (totalMs > 0) {
            wait = msLeft(deadline);
            if (wait == 0)
                break;
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0 && errno != EINTR)
            throw CSerialException();
        // An error or hang-up without room to write ends the write as EIO.
        if (ready > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(pfd.revents & POLLOUT))
            throw CSerialException(EIO);
    }
    return done;
}

void CSerialPort::Purge(unsigned flags)
{
    if (m_fd < 0)
        throw CSerialException(EBADF);
    const bool tx = flags & purgeTransmit;
    const bool rx = flags & purgeReceive;
    if (!tx && !rx)
        return;
    // Both flags flush both directions, otherwise only the queue asked for.
    if (::tcflush(m_fd, tx && rx ? TCIOFLUSH : tx ? TCOFLUSH : TCIFLUSH) != 0)
        throw CSerialException();
    // Bytes already taken off the device but not delivered are received input too, so they go with
    // the purge.
    if (rx)
        m_pending.clear();
}

void CSerialPort::SetTimeouts(const TSerialTimeouts_& timeouts)
{
    if (m_fd < 0)
        throw CSerialException(EBADF);
    // Only stored: each Read and Write computes its deadlines from these values when it starts.
    m_timeouts = timeouts;
}
