#pragma once
// Serial port on termios and poll, with the read time-outs of the programmer link:
// an interval time-out between two received bytes and a total time-out for the whole read.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include <QString>

// The device path of COM port `port`: the text value "COM<port>" under
// HKEY_CURRENT_USER\Software\Brondal\TarselSA\Ports when present, else the default
// (COM1..COM4 /dev/ttyS0..3, COM5..COM8 /dev/ttyUSB0..3, COM9 /dev/ttyACM0; none for other numbers).
QString serialDevicePath(int port);

// A port exists when its device opens or is busy (held by another program, or not ours to open);
// a ttyS device with no UART behind it does not count.
bool serialPortExists(int port);

// A failing system call of the port: the system error code and its text.
class CSerialException : public std::exception {
public:
    // Without a code: the code of the last failure (errno).
    CSerialException();
    explicit CSerialException(int errorCode);

    int GetErrorCode() const { return m_code; }
    std::string GetErrorMessage() const;
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    int m_code;
    std::string m_message;
};

// Zero fields are not used; all zero: a read waits until it has every byte it asked for.
struct TSerialTimeouts_ {
    std::uint32_t ReadIntervalTimeout = 0;        // ms between two bytes, once one came
    std::uint32_t ReadTotalTimeoutMultiplier = 0; // ms per byte asked for
    std::uint32_t ReadTotalTimeoutConstant = 0;   // ms
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

class CSerialPort {
public:
    enum TParity_ { parityEven = 0, parityMark = 1, parityNone = 2, parityOdd = 3, paritySpace = 4 };
    enum TStopBits_ { stopBitsOne = 0, stopBitsOneAndHalf = 1, stopBitsTwo = 2 };
    enum TFlowControl_ {
        flowNone = 0,
        flowCtsRts = 1,
        flowCtsDtr = 2,
        flowDsrRts = 3,
        flowDsrDtr = 4,
        flowXonXoff = 5,
    };
    enum TPurge_ { purgeTransmit = 1, purgeReceive = 2 };

    CSerialPort() = default;
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the device of COM `port` exclusively and sets the line. A port open already is
    // closed first. Flow controls on DSR/DTR have no equivalent here and fail (EINVAL), as does
    // one and a half stop bits. The overlapped flag is recorded; transfers are always synchronous.
    void Open(int port, unsigned baud = 2400, TParity_ parity = parityNone, unsigned dataBits = 8,
              TStopBits_ stopBits = stopBitsOne, TFlowControl_ flow = flowNone, bool overlapped = false);
    // Same on an explicit device path.
    void OpenDevice(const QString& path, unsigned baud = 2400, TParity_ parity = parityNone,
                    unsigned dataBits = 8, TStopBits_ stopBits = stopBitsOne, TFlowControl_ flow = flowNone,
                    bool overlapped = false);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Reads up to n bytes within the time-outs; answers the bytes read (fewer, or none, when a
    // time-out expires). With stopByte 0..255 the read also ends right after that byte.
    std::size_t Read(void* buffer, std::size_t n, int stopByte = -1);
    // Writes n bytes within the write time-outs; answers the bytes written.
    std::size_t Write(const void* buffer, std::size_t n);

    void Purge(unsigned flags);
    void SetTimeouts(const TSerialTimeouts_& timeouts);
    const TSerialTimeouts_& GetTimeouts() const { return m_timeouts; }

private:
    void Configure(unsigned baud, TParity_ parity, unsigned dataBits, TStopBits_ stopBits, TFlowControl_ flow);

    int m_fd = -1;
    bool m_locked = false;
    bool m_overlapped = false;
    TSerialTimeouts_ m_timeouts;
    std::vector<unsigned char> m_pending;  // received, not yet delivered
};
