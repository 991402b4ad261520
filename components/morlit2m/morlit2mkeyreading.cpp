/*
 * Reads a touch-memory key's serial number through the programmer and returns it as uppercase hex.
 * The reading first sets the device type and checks the signature. It then zeroes the key window
 * and polls it until a non-zero reply passes the key checksum, or until checksum failures or the
 * timeout end it. TSessionTouchMemoryKeyLink_ passes each call to the programmer session and turns
 * sectors into byte vectors.
 */
#include "morlit2mkeyreading.h"

#include <algorithm>
#include <cstring>

#include "eepromimage/programmatorsession.h"
#include "morlit2mmemorymap.h"
#include "morlit2mtouchmemorykeys.h"

std::optional<QString> ReadTouchMemoryKey(TTouchMemoryKeyReading_& reading)
{
    using NMorlit2M_::KeyWindow;
    using NMorlit2M_::KeyWindowSize;
    auto& link = reading.link;
    // The device attached to the programmer, as a 512-byte EEPROM.
    link.SetAddressAndType(1, TSetAddressAndTypeCommand_::EEPROM_512);

    // A missing or short reply counts as unsigned, so the user must confirm another device before
    // the key window is touched.
    const auto head = link.ReadSector(0, NMorlit2M_::SignatureSize);
    const bool signed_ = head && head->size() >= NMorlit2M_::SignatureSize &&
                         std::memcmp(head->data(), NMorlit2M_::Signature, NMorlit2M_::SignatureSize) == 0;
    if (!signed_ && !reading.confirmOtherDevice())
        return std::nullopt;

    // Clearing the window first means a non-zero window later holds a freshly read key; without
    // it, an old key would be taken at once.
    const unsigned char zeros[KeyWindowSize] = {};
    link.WriteSector(KeyWindow, zeros, KeyWindowSize);

    const std::uint64_t start = reading.milliseconds();
    // A clock that goes backwards reads as zero elapsed rather than wrapping around.
    const auto elapsed = [&] {
        const std::uint64_t now = reading.milliseconds();
        return now >= start ? now - start : 0;
    };
    reading.setProgressMax(TouchMemoryKeyTimeoutMs);
    std::vector<unsigned char> key;
    // Numbers read that fail the key's own checksum, and the key table's message about them.
    int uncheckedReads = 0;
    QString checksumMessage;
    for (;;) {
        try {
            // A crash error raised here skips the rest of the round and is retried until the
            // timeout.
            const auto sector = link.ReadSector(KeyWindow, KeyWindowSize);
            // A reply of another length than the window is a failed round, like a garbled one.
            if (sector && sector->size() == KeyWindowSize &&
                std::any_of(sector->begin(), sector->end(), [](unsigned char b) { return b != 0; })) {
                try {
                    TMorlit2MTouchMemoryKeysHEXCode_::CheckKeyChecksum(sector->data());
                    key = *sector;
                } catch (const IHEXCode_::THEXCodeConversionError_& e) {
                    // Damaged on the line or misread: read again.
                    ++uncheckedReads;
                    checksumMessage = e.Message();
                }
            }
            reading.setProgressPosition(static_cast<unsigned long>(std::min<std::uint64_t>(elapsed(), TouchMemoryKeyTimeoutMs)));
        } catch (const TProgrammatorSession_::TProgrammatorCrashError_&) {
            // Tried again in the next round.
        }
        if (!key.empty())
            break;
        // Bad checksums end the wait early. After max_num_Tries of them, or at the timeout if
        // there was at least one, the checksum message is thrown instead of the timeout text.
        if (uncheckedReads >= TProgrammatorSession_::max_num_Tries ||
            (uncheckedReads > 0 && elapsed() >= TouchMemoryKeyTimeoutMs))
            throw TProgrammatorSession_::TProgrammatorCrashError_(checksumMessage.toStdString());
        if (elapsed() >= TouchMemoryKeyTimeoutMs)
            throw TProgrammatorSession_::TProgrammatorCrashError_("Истёк таймаут!!!");
    }
    QString text;
    // Each byte becomes two digits, for example 0x0A gives "0A".
    for (unsigned char b : key)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

void TSessionTouchMemoryKeyLink_::SetAddressAndType(int mode, TEEPROMType_ type)
{
    m_session.SetAddressAndType(mode, type);
}

void TSessionTouchMemoryKeyLink_::WriteSector(unsigned long address, const unsigned char* data, unsigned char count)
{
    m_session.WriteSector(address, data, count);
}

std::optional<std::vector<unsigned char>> TSessionTouchMemoryKeyLink_::ReadSector(unsigned long address,
                                                                                   unsigned char count)
{
    const auto sector = m_session.ReadSector(address, count);
    // A null sector becomes nullopt, which the reading loop treats as a failed round.
    if (!sector)
        return std::nullopt;
    const unsigned char* data = sector->GetEEPROMSectorData();
    return std::vector<unsigned char>(data, data + sector->GetEEPROMSectorSize());
}
