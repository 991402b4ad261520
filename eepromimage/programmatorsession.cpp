#include "eepromimage/programmatorsession.h"

#include <cstring>
#include <vector>

namespace {

using TCrashError = TProgrammatorSession_::TProgrammatorCrashError_;

const char kPortErrorPrefix[] = "Ошибка при работе с COM-портом:\n";
const char kNoReply[] = "Не получен ответ от программатора.";
const char kVersionFailed[] = "Ошибка выполнения команды запроса версии программатора!!!";
const char kNoDeferred[] = "Программатор не поддерживает режим отложенного программирования!!!";
const char kReadSectorFailed[] = "Ошибка выполнения команды чтения сектора EEPROM!!!";
const char kSetAddressFailed[] = "Ошибка выполнения команды установки адреса и типа EEPROM!!!";
const char kWriteSectorFailed[] = "Ошибка выполнения команды записи сектора EEPROM!!!";

TCrashError portError(const CSerialException& e)
{
    return TCrashError(kPortErrorPrefix + e.GetErrorMessage());
}

bool isStatus(const TTarsel2PCFrame_& frame, unsigned char status)
{
    return frame.GetReplyCode() == TACKOrNACKReply_::Code && frame.GetReplyDataSize() == 1 &&
           frame.GetReplyData()[0] == status;
}

}  // namespace

TProgrammatorSession_::TProgrammatorCrashError_::TProgrammatorCrashError_(TACKOrNACK_ status)
{
    if (const char* text = ACKOrNACKText(status))
        m_text = text;
}

unsigned TProgrammatorSession_::WireTimeMs(std::size_t bytes)
{
    // 10 bits a byte (start, 8 data, stop), rounded up.
    return static_cast<unsigned>((bytes * 10 * 1000 + BaudRate - 1) / BaudRate);
}

TProgrammatorSession_::TProgrammatorSession_(int port) : m_port(port)
{
    try {
        m_serial.Open(port, BaudRate, CSerialPort::parityNone, 8, CSerialPort::stopBitsOne, CSerialPort::flowNone,
                     false);
    } catch (const CSerialException& e) {
        throw portError(e);
    }
    // A failure here leaves the port closed: the member's destructor runs.
    RequestProgrammatorVersion();
}

TProgrammatorSession_::~TProgrammatorSession_()
{
    m_serial.Close();
}

void TProgrammatorSession_::RequestProgrammatorVersion()
{
    const std::unique_ptr<TTarsel2PCFrame_> reply = ExecuteCommand(VersionRequestCommand());
    try {
        m_version = std::make_unique<TProgrammatorVersionReply_>(*reply);
    } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
        throw TCrashError(kVersionFailed);
    }
}

void TProgrammatorSession_::RequireACK(const TTarsel2PCFrame_& reply, const char* commandText)
{
    if (isStatus(reply, ACK))
        return;
    if (reply.GetReplyCode() == TACKOrNACKReply_::Code && reply.GetReplyDataSize() == 1) {
        if (const char* text = ACKOrNACKText(reply.GetReplyData()[0]))
            throw TCrashError(text);
    }
    throw TCrashError(commandText);
}

void TProgrammatorSession_::SetAddressAndType(int mode, TEEPROMType_ type)
{
    if (mode == 0 && !m_version->IsDeferredProgrammingSupported())
        throw TCrashError(kNoDeferred);
    const TSetAddressAndTypeCommand_ command(mode, type);
    RequireACK(*ExecuteCommand(command), kSetAddressFailed);
}

std::unique_ptr<const TEEPROMSectorReply_> TProgrammatorSession_::ReadSector(unsigned long address,
                                                                             unsigned char count)
{
    const TReadSectorCommand_ command(address, count);
    const std::unique_ptr<TTarsel2PCFrame_> reply = ExecuteCommand(command);
    if (reply->GetReplyCode() == TEEPROMSectorReply_::Code)
        return std::make_unique<const TEEPROMSectorReply_>(*reply);
    if (isStatus(*reply, NACK_TARGET_EEPROM_SILENT))
        return nullptr;
    throw TCrashError(kReadSectorFailed);
}

void TProgrammatorSession_::WriteSector(unsigned long address, const unsigned char* data, unsigned char count)
{
    const TWriteSectorCommand_ command(address, data, count);
    RequireACK(*ExecuteCommand(command), kWriteSectorFailed);
}

std::unique_ptr<TTarsel2PCFrame_> TProgrammatorSession_::ExecuteCommand(const TPC2TarselFrame_& frame)
{
    std::unique_ptr<TTarsel2PCFrame_> kept;
    for (int attempt = 0; attempt < max_num_Tries; ++attempt) {
        std::unique_ptr<TTarsel2PCFrame_> reply;
        try {
            reply = TryExecuteCommand(frame);
        } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
            continue;
        }
        if (!reply)
            continue;
        kept = std::move(reply);
        if (kept->GetReplyCode() != TACKOrNACKReply_::Code || isStatus(*kept, ACK))
            break;
    }
    if (!kept)
        throw TCrashError(kNoReply);
    return kept;
}

std::unique_ptr<TTarsel2PCFrame_> TProgrammatorSession_::TryExecuteCommand(const TPC2TarselFrame_& frame)
{
    // Room for the largest frame behind the bytes an in-progress reply left; a frame that does
    // not fit is malformed.
    unsigned char buffer[kMaxReplyFrameSize];
    std::size_t held = 0;
    const unsigned wire = WireTimeMs(frame.GetFrameSize()) + WireTimeMs(frame.GetMaxReplySize());
    try {
        m_serial.Purge(CSerialPort::purgeTransmit | CSerialPort::purgeReceive);
        TSerialTimeouts_ timeouts;
        timeouts.ReadIntervalTimeout = IntervalTimeoutMs;
        timeouts.ReadTotalTimeoutConstant = ReplyTimeoutMs + wire;
        m_serial.SetTimeouts(timeouts);

        if (m_serial.Write(frame.GetFrameData(), frame.GetFrameSize()) < frame.GetFrameSize())
            return nullptr;

        // A frame ends with its 0xFE: the reply is taken as soon as it is complete.
        held = m_serial.Read(buffer, sizeof buffer, 0xFE);
        auto reply = std::make_unique<TTarsel2PCFrame_>(buffer, held);
        while (isStatus(*reply, ACK_EXECUTING)) {
            const std::size_t consumed = reply->GetConsumedLength();
            std::memmove(buffer, buffer + consumed, held - consumed);
            held -= consumed;
            try {
                reply = std::make_unique<TTarsel2PCFrame_>(buffer, held);
            } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
                timeouts.ReadTotalTimeoutConstant = ExecutingTimeoutMs + WireTimeMs(frame.GetMaxReplySize());
                m_serial.SetTimeouts(timeouts);
                held += m_serial.Read(buffer + held, sizeof buffer - held, 0xFE);
                reply = std::make_unique<TTarsel2PCFrame_>(buffer, held);
            }
        }
        // A status reply carries exactly one byte; any other length is malformed.
        if (reply->GetReplyCode() == TACKOrNACKReply_::Code)
            (void)TACKOrNACKReply_(*reply);
        return reply;
    } catch (const CSerialException& e) {
        throw portError(e);
    }
}
