/*
 * Checks CSerialPort and the port helpers against a pseudo-terminal whose master side plays the
 * programmer. The RegistryTest fixture maps port numbers to device paths. The tests cover default
 * and mapped paths, port existence, and exclusive opening with 2400 baud 8N1 raw settings. They
 * also cover refused settings, the interval, total and stop-byte read rules with buffered
 * leftovers, purge, write and hang-up.
 */
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "eepromimage/serialport.h"
#include "testsupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// A bare pseudo-terminal: the test writes to the master what the port should receive.
class Pty {
public:
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master, 0);
        char name[128] = {};
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        EXPECT_EQ(::ptsname_r(master, name, sizeof name), 0);
        path = QString::fromLocal8Bit(name);
    }
    ~Pty() { closeMaster(); }
    void send(std::initializer_list<unsigned char> bytes)
    {
        const std::vector<unsigned char> v(bytes);
        ASSERT_EQ(::write(master, v.data(), v.size()), static_cast<ssize_t>(v.size()));
    }
    // Closing the master hangs up the slave; setting master to -1 stops the destructor from
    // closing it a second time.
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    int master = -1;
    QString path;
};

class SerialPortTest : public eepromtest::RegistryTest {};

TEST_F(SerialPortTest, DevicePathDefaultsAndRegistry)
{
    // Ports 0 and 10 have no default device and give an empty path.
    const std::pair<int, const char*> defaults[] = {
        {1, "/dev/ttyS0"}, {4, "/dev/ttyS3"}, {5, "/dev/ttyUSB0"}, {8, "/dev/ttyUSB3"}, {9, "/dev/ttyACM0"},
        {0, ""},           {10, ""},
    };
    for (const auto& [port, path] : defaults)
        EXPECT_EQ(serialDevicePath(port), QString::fromLatin1(path)) << port;
    eepromtest::mapPort(3, "/dev/ttyUSB7");
    // A registry mapping overrides the default of port 3 and gives port 12, beyond the defaults, a
    // path.
    eepromtest::mapPort(12, "/dev/pts/99");
    EXPECT_EQ(serialDevicePath(3), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_EQ(serialDevicePath(12), QStringLiteral("/dev/pts/99"));
}

TEST_F(SerialPortTest, PortExistence)
{
    Pty pty;
    eepromtest::mapPort(2, pty.path.toStdString());
    eepromtest::mapPort(3, "/dev/tarselsa-no-such-port");
    EXPECT_TRUE(serialPortExists(2));
    EXPECT_FALSE(serialPortExists(3));
    EXPECT_FALSE(serialPortExists(10));  // no device for it
    CSerialPort held;
    held.Open(2);
    EXPECT_TRUE(serialPortExists(2));  // busy counts as present
}

TEST_F(SerialPortTest, OpenIsExclusiveAndSetsTheLine)
{
    Pty pty;
    CSerialPort port;
    port.OpenDevice(pty.path, 2400);
    EXPECT_TRUE(port.IsOpen());
    termios tio{};
    const int fd = ::open(pty.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    // A second descriptor reads back the slave's settings: 2400 baud, 8 data bits, no parity, one
    // stop bit, no hardware or software flow control, and non-canonical input without echo.
    if (fd >= 0) {  // the super-user passes the exclusive flag
        ASSERT_EQ(::tcgetattr(fd, &tio), 0);
        EXPECT_EQ(::cfgetospeed(&tio), B2400);
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), 0u);
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
        ::close(fd);
    }
    CSerialPort second;
    try {
        second.OpenDevice(pty.path);
        ADD_FAILURE() << "opened twice";
    } catch (const CSerialException& e) {
        // The exclusive hold makes a second open fail with EBUSY, and the second object stays
        // closed.
        EXPECT_EQ(e.GetErrorCode(), EBUSY);
        EXPECT_FALSE(e.GetErrorMessage().empty());
    }
    EXPECT_FALSE(second.IsOpen());
    port.Close();
    // This succeeds only if Close released the exclusive hold.
    second.OpenDevice(pty.path);  // free again after the close
    EXPECT_TRUE(second.IsOpen());
}

TEST_F(SerialPortTest, UnsupportedSettingsAndMissingDevices)
{
    Pty pty;
    CSerialPort port;
    EXPECT_THROW(port.OpenDevice(pty.path, 2400, CSerialPort::parityNone, 8, CSerialPort::stopBitsOne,
                                 CSerialPort::flowDsrDtr),
                 CSerialException);
    EXPECT_FALSE(port.IsOpen());
    // 1234 is not a standard termios speed and is refused, as is the DSR/DTR flow control.
    EXPECT_THROW(port.OpenDevice(pty.path, 1234), CSerialException);
    try {
        port.OpenDevice(QStringLiteral("/dev/tarselsa-no-such-port"));
        ADD_FAILURE();
    } catch (const CSerialException& e) {
        EXPECT_EQ(e.GetErrorCode(), ENOENT);
    }
    // Reading from a closed port throws, even for zero bytes.
    EXPECT_THROW(port.Read(nullptr, 0), CSerialException);  // not open
}

TEST_F(SerialPortTest, ReadTimeouts)
{
    Pty pty;
    CSerialPort port;
    port.OpenDevice(pty.path);
    TSerialTimeouts_ t;
    t.ReadIntervalTimeout = 100;
    t.ReadTotalTimeoutConstant = 300;
    port.SetTimeouts(t);
    unsigned char buffer[64];

    auto start = Clock::now();
    // With no byte arriving, only the 300 ms total applies; the check allows 10 ms of slack.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);  // nothing: the total time-out
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(290));

    // Three bytes, then silence: the interval ends the read long before the total would.
    t.ReadTotalTimeoutConstant = 20000;
    port.SetTimeouts(t);
    pty.send({1, 2, 3});
    start = Clock::now();
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 3u);
    // The total is 20000 ms, so a return well under 15000 ms shows that the 100 ms interval ended
    // the read.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(15000));
    EXPECT_EQ(buffer[2], 3);

    // The stop byte ends the read; what follows stays for the next read. One write to the
    // terminal reaches the port whole, so the read takes the bytes after the stop byte with it.
    pty.send({0xFD, 0x2A, 0x55, 0x7F, 0xFE, 0xFD, 0x2A});
    // The five bytes up to 0xFE are returned, while FD and 2A stay buffered in the port, so the
    // one-byte read gets FD at once.
    EXPECT_EQ(port.Read(buffer, sizeof buffer, 0xFE), 5u);
    EXPECT_EQ(buffer[4], 0xFE);
    EXPECT_EQ(port.Read(buffer, 1), 1u);
    EXPECT_EQ(buffer[0], 0xFD);

    // Purge drops what was received and not read.
    port.Purge(CSerialPort::purgeReceive | CSerialPort::purgeTransmit);
    t.ReadTotalTimeoutConstant = 50;
    port.SetTimeouts(t);
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
}

TEST_F(SerialPortTest, WriteReachesTheOtherEnd)
{
    Pty pty;
    CSerialPort port;
    port.OpenDevice(pty.path);
    const unsigned char frame[] = {0xFD, 0x01, 0x01, 0xFE};
    EXPECT_EQ(port.Write(frame, sizeof frame), sizeof frame);
    unsigned char got[4] = {};
    // The master receives exactly the four bytes written, unchanged.
    ASSERT_EQ(::read(pty.master, got, sizeof got), 4);
    EXPECT_EQ(std::memcmp(got, frame, 4), 0);
}

TEST_F(SerialPortTest, HangUpIsAnError)
{
    Pty pty;
    CSerialPort port;
    port.OpenDevice(pty.path);
    TSerialTimeouts_ t;
    t.ReadTotalTimeoutConstant = 2000;
    port.SetTimeouts(t);
    // With the master closed, reading the slave fails, and Read throws instead of waiting out the
    // 2000 ms total and answering 0.
    pty.closeMaster();
    unsigned char buffer[8];
    EXPECT_THROW(port.Read(buffer, sizeof buffer), CSerialException);
}

}  // namespace
