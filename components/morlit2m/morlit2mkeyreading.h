#pragma once
// Reading the number of a touch-memory key put to the panel's reader, through the programmer:
// the panel's key window (EEPROM bytes 248..255) is cleared with eight zeros and read again and
// again until the panel has stored a number there or 5000 ms have passed. Before anything is
// written the device's signature is read; a device that does not carry it is written to only
// when the installer confirms it is a Morlit-2M panel. No widget here: the link, the progress,
// the question and the clock are handed in.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "eepromimage/frames.h"

// The programmer as the key reading uses it; failures throw
// TProgrammatorSession_::TProgrammatorCrashError_.
class ITouchMemoryKeyLink_ {
public:
    virtual ~ITouchMemoryKeyLink_() = default;
    virtual void SetAddressAndType(int mode, TEEPROMType_ type) = 0;
    virtual void WriteSector(unsigned long address, const unsigned char* data, unsigned char count) = 0;
    // The sector's data bytes as received; nullopt when the target EEPROM does not answer.
    virtual std::optional<std::vector<unsigned char>> ReadSector(unsigned long address, unsigned char count) = 0;
};

struct TTouchMemoryKeyReading_ {
    ITouchMemoryKeyLink_& link;
    std::function<std::uint64_t()> milliseconds;          // a stopwatch started by the caller's reset
    std::function<void(unsigned long)> setProgressMax;
    std::function<void(unsigned long)> setProgressPosition;
    // Asked when bytes 0..9 are not the signature; true to go on and write.
    std::function<bool()> confirmOtherDevice;
};

inline constexpr std::uint64_t TouchMemoryKeyTimeoutMs = 5000;

// The 16 upper-case digits of the key, EEPROM byte 248 first; nullopt when the installer
// declined to write to a device without the signature. Only a reply of exactly eight bytes whose
// number passes the key's own checksum is a key; a number that fails it is read again. Throws the
// crash error of the link, the key table's checksum message when the numbers read never checked
// (ten reads, or the time limit), or "Истёк таймаут!!!" when no key came within the time.
std::optional<QString> ReadTouchMemoryKey(TTouchMemoryKeyReading_& reading);

class TProgrammatorSession_;

// The key reading's link over an open programmer session.
class TSessionTouchMemoryKeyLink_ : public ITouchMemoryKeyLink_ {
public:
    explicit TSessionTouchMemoryKeyLink_(TProgrammatorSession_& session) : m_session(session) {}
    void SetAddressAndType(int mode, TEEPROMType_ type) override;
    void WriteSector(unsigned long address, const unsigned char* data, unsigned char count) override;
    std::optional<std::vector<unsigned char>> ReadSector(unsigned long address, unsigned char count) override;

private:
    TProgrammatorSession_& m_session;
};
