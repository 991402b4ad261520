/*
 * Encodes PC-to-programmer command frames, decodes programmer-to-PC reply frames, and wraps each
 * command and reply kind in a type that fixes its code and body layout. A command builds its body
 * object, and TPC2TarselFrame_ escapes the code, body and checksum into m_frame once, in its
 * constructor. Incoming bytes go first to TTarsel2PCFrame_, which unescapes them and verifies the
 * checksum. They then go to a reply type, which checks the code and, for status and version
 * replies, the data length. Decoding failures surface as TFrameReceptionError_.
 */
#include "eepromimage/frames.h"

namespace {

constexpr unsigned char kStart = 0xFD;
constexpr unsigned char kEnd = 0xFE;
constexpr unsigned char kEscape = 0xFF;

// Each reserved byte becomes two, so an encoded frame is at most twice its raw length plus the two
// delimiters.
void PutEscaped(std::vector<unsigned char>& out, unsigned char byte)
{
    switch (byte) {
    case 0xFD: out.push_back(kEscape); out.push_back(0x02); break;
    case 0xFE: out.push_back(kEscape); out.push_back(0x01); break;
    case 0xFF: out.push_back(kEscape); out.push_back(0x00); break;
    default: out.push_back(byte); break;
    }
}

// Most significant byte first: 0x180 becomes 00 00 01 80.
void PutBigEndian32(unsigned char* out, std::uint32_t value)
{
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

// Reads the given number of bytes most significant first; with 8 bytes the whole 64-bit value is
// filled.
std::uint64_t GetBigEndian(const unsigned char* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    return value;
}

}  // namespace

const char* ACKOrNACKText(unsigned char status)
{
    // ACK_EXECUTING has a failure text while ACK returns null, so a non-null result can be shown
    // as a failure message.
    switch (status) {
    case NACK_CHECKSUM_MISMATCH: return "Несовпадение контрольной суммы!!!";
    case NACK_INVALID_COMMAND: return "Неверная команда!!!";
    case NACK_INVALID_DATA: return "Неверные данные!!!";
    case NACK_RESOURCES_EXHAUSTED: return "Ресурсы устройства исчерпаны!!!";
    case NACK_TARGET_EEPROM_SILENT: return "Целевая EEPROM не отвечает!!!";
    case NACK_TARGET_EEPROM_FAULT: return "Неисправность целевой EEPROM!!!";
    case NACK_SYSTEM_ERROR: return "Ошибка системы!!!";
    case ACK_EXECUTING: return "Ошибка выполнения команды!!!";
    default: return nullptr;
    }
}

unsigned char FrameChecksum(unsigned char code, const unsigned char* data, std::size_t size)
{
    // The sum is kept in size_t so no carry is lost before the fold. Code 3 with data FF FF gives
    // s = 0x201, then s + (s >> 8) = 0x203, so the checksum is 0x03.
    std::size_t s = code;
    for (std::size_t i = 0; i < size; ++i)
        s += data[i];
    return static_cast<unsigned char>(s + (s >> 8));
}

// ---- TPC2TarselFrame_ -----------------------------------------------------------------------

TPC2TarselFrame_::TPC2TarselFrame_(unsigned char code, const ICommandBody_& body, std::size_t maxReplyData)
    : m_code(code), m_maxReplySize(MaxEncodedFrameSize(maxReplyData))
{
    const unsigned char* data = body.GetBodyData();
    const std::size_t size = body.GetBodySize();
    // Reserving the all-escaped worst case avoids reallocation: a 5-byte read body gives 1 + 2*7 +
    // 1 = 16.
    m_frame.reserve(MaxEncodedFrameSize(size));
    m_frame.push_back(kStart);
    // The code and checksum are escaped like body bytes, so a value of FD, FE or FF cannot end or
    // restart the frame.
    PutEscaped(m_frame, code);
    for (std::size_t i = 0; i < size; ++i)
        PutEscaped(m_frame, data[i]);
    PutEscaped(m_frame, FrameChecksum(code, data, size));
    m_frame.push_back(kEnd);
}

// ---- TTarsel2PCFrame_ -----------------------------------------------------------------------

TTarsel2PCFrame_::TTarsel2PCFrame_(const unsigned char* buffer, std::size_t count)
{
    // The frame must begin exactly at buffer[0] and have at least one byte after it; no
    // resynchronisation is tried.
    if (!buffer || count < 2 || buffer[0] != kStart)
        throw TFrameReceptionError_();
    bool haveCode = false;
    bool escape = false;
    for (std::size_t i = 1; i < count; ++i) {
        const unsigned char byte = buffer[i];
        if (byte == kStart)
            throw TFrameReceptionError_();
        if (byte == kEnd) {
            // The byte before FE is the checksum. Example: FD 2A 55 7F FE gives code 2A and data
            // 55, and 7F = 0x2A + 0x55 matches; m_consumed becomes 5.
            if (!haveCode || m_data.empty())
                throw TFrameReceptionError_();
            const unsigned char checksum = m_data.back();
            m_data.pop_back();
            if (FrameChecksum(m_code, m_data.data(), m_data.size()) != checksum)
                throw TFrameReceptionError_();
            m_consumed = i + 1;
            return;
        }
        // An escape only marks the next byte, which must be 00, 01 or 02 or the frame is rejected.
        if (byte == kEscape) {
            escape = true;
            continue;
        }
        unsigned char value = byte;
        if (escape) {
            escape = false;
            switch (byte) {
            case 0x00: value = 0xFF; break;
            case 0x01: value = 0xFE; break;
            case 0x02: value = 0xFD; break;
            default: throw TFrameReceptionError_();
            }
        }
        // The first decoded byte is the code; every later one, the checksum included, goes into
        // m_data until FE.
        if (!haveCode) {
            m_code = value;
            haveCode = true;
        } else {
            m_data.push_back(value);
        }
    }
    // Running out of bytes before FE also throws, so a partial buffer is rejected rather than
    // awaited.
    throw TFrameReceptionError_();
}

// ---- commands -------------------------------------------------------------------------------

TRequestProgrammatorVersionCommand_::TRequestProgrammatorVersionCommand_()
    : TPC2TarselFrame_(Code, TRequestProgrammatorVersionCommandBody_(), TProgrammatorVersionReply_::DataSize)
{
}

const TRequestProgrammatorVersionCommand_& VersionRequestCommand()
{
    // Built on the first call; C++ initialises a function-local static once, even with concurrent
    // callers.
    static const TRequestProgrammatorVersionCommand_ command;
    return command;
}

TSetAddressAndTypeCommand_::TSetAddressAndTypeCommandBody_::TSetAddressAndTypeCommandBody_(int mode,
                                                                                          TEEPROMType_ type)
{
    // Mode 0 puts 1 in the leading 32-bit field and any other mode puts 0; bytes after index 7
    // stay zero from the member initialiser.
    PutBigEndian32(m_body, mode == 0 ? 1u : 0u);
    m_body[4] = type;
    m_body[5] = 0xA0;
    m_body[6] = 0x01;
    m_body[7] = 0x0A;
}

TSetAddressAndTypeCommand_::TSetAddressAndTypeCommand_(int mode, TEEPROMType_ type)
    : TPC2TarselFrame_(Code, TSetAddressAndTypeCommandBody_(mode, type), 1)
{
}

TReadSectorCommand_::TReadSectorCommandBody_::TReadSectorCommandBody_(unsigned long address, unsigned char count)
{
    // The address is stored as 32 bits, most significant byte first, followed by the byte count.
    PutBigEndian32(m_body, static_cast<std::uint32_t>(address));
    m_body[4] = count;
}

// The reply is the sector (count bytes) or a status.
TReadSectorCommand_::TReadSectorCommand_(unsigned long address, unsigned char count)
    : TPC2TarselFrame_(Code, TReadSectorCommandBody_(address, count), count > 0 ? count : 1)
{
}

// A count of 16 gives a 21-byte body: 4 address bytes, the count, then the data.
TWriteSectorCommand_::TWriteSectorCommandBody_::TWriteSectorCommandBody_(unsigned long address,
                                                                        const unsigned char* data,
                                                                        unsigned char count)
    : m_body(5u + count)
{
    PutBigEndian32(m_body.data(), static_cast<std::uint32_t>(address));
    m_body[4] = count;
    for (unsigned i = 0; i < count; ++i)
        m_body[5 + i] = data[i];
}

TWriteSectorCommand_::TWriteSectorCommand_(unsigned long address, const unsigned char* data, unsigned char count)
    : TPC2TarselFrame_(Code, TWriteSectorCommandBody_(address, data, count), 1)
{
}

// ---- replies --------------------------------------------------------------------------------

TACKOrNACKReply_::TACKOrNACKReply_(const TTarsel2PCFrame_& frame)
{
    if (frame.GetReplyCode() != Code || frame.GetReplyDataSize() != 1)
        throw TTarsel2PCFrame_::TFrameReceptionError_();
    // The status byte is taken as is; a value outside TACKOrNACK_ is still stored, and
    // ACKOrNACKText returns null for it.
    m_status = static_cast<TACKOrNACK_>(frame.GetReplyData()[0]);
}

TProgrammatorVersionReply_::TProgrammatorVersionReply_(const TTarsel2PCFrame_& frame)
{
    if (frame.GetReplyCode() != Code || frame.GetReplyDataSize() != DataSize)
        throw TTarsel2PCFrame_::TFrameReceptionError_();
    Parse(frame.GetReplyData());
}

TProgrammatorVersionReply_::TProgrammatorVersionReply_(const unsigned char (&record)[DataSize])
{
    Parse(record);
}

void TProgrammatorVersionReply_::Parse(const unsigned char* record)
{
    // Only bytes 8 to 23 are read: the type mask from 8 to 15, the largest sector from 16 to 19
    // and the flags from 20 to 23, each big-endian.
    m_types = GetBigEndian(record + 8, 8);
    m_maxSectorSize = static_cast<std::uint32_t>(GetBigEndian(record + 16, 4));
    m_flags = static_cast<std::uint32_t>(GetBigEndian(record + 20, 4));
}

bool TProgrammatorVersionReply_::IsEEPROMTypeSupported(int type) const
{
    // Types outside 1 to 10 test bit 0 instead; type 5 tests bit 5 of the mask.
    const int bit = (type >= 1 && type <= 10) ? type : 0;
    return ((m_types >> bit) & 1u) != 0;
}

TEEPROMSectorReply_::TEEPROMSectorReply_(const TTarsel2PCFrame_& frame)
    : m_data(frame.GetReplyData(), frame.GetReplyData() + frame.GetReplyDataSize())
{
    // The data is copied before the code is checked, and any length, zero included, is accepted.
    if (frame.GetReplyCode() != Code)
        throw TTarsel2PCFrame_::TFrameReceptionError_();
}
