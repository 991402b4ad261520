#include "eepromimage/programmatorsession.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/base/clock.h"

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

// A reply that only another command gets: the late reply of a command given up on, in this
// session or an earlier one (every session begins with the version request). While settling, every
// reply but a version record is an earlier copy's.
bool isStray(const TPC2TarselFrame_& command, const TTarsel2PCFrame_& reply, bool settling)
{
    if (settling)
        return reply.GetReplyCode() != TProgrammatorVersionReply_::Code;
    switch (reply.GetReplyCode()) {
    case TProgrammatorVersionReply_::Code:
        return command.GetCommandCode() != TRequestProgrammatorVersionCommand_::Code;
    case TEEPROMSectorReply_::Code:
        return command.GetCommandCode() != TReadSectorCommand_::Code;
    default:
        return command.GetCommandCode() == TRequestProgrammatorVersionCommand_::Code && isStatus(reply, ACK);
    }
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
    if (m_settleQuietMs != 0) {
        const unsigned quiet = m_settleQuietMs;
        m_settleQuietMs = 0;
        try {
            DrainLine(quiet);
        } catch (const CSerialException& e) {
            throw portError(e);
        }
    }
    if (m_copiesOwed > 0)
        AwaitOwedReplies();
    return RunCommand(frame, false);
}

void TProgrammatorSession_::AwaitOwedReplies()
{
    try {
        RunCommand(VersionRequestCommand(), true);
    } catch (const TCrashError&) {
        // Not accounted for: every later command stays behind this account.
        m_copiesOwed = std::max(m_copiesOwed, 1);
        throw;
    }
    m_copiesOwed = 0;
}

std::unique_ptr<TTarsel2PCFrame_> TProgrammatorSession_::RunCommand(const TPC2TarselFrame_& frame, bool settling)
{
    std::unique_ptr<TTarsel2PCFrame_> kept;
    // A programmer that answers every attempt with a reply of another command answers wrongly.
    std::unique_ptr<TTarsel2PCFrame_> stray;
    int attempts = 0;  // copies sent
    int tries = 0;     // attempts counted toward max_num_Tries
    std::optional<std::uint64_t> unansweredSinceMs;
    try {
        while (tries < max_num_Tries) {
            ++tries;
            ++attempts;
            TAttemptTrace_ trace;
            std::unique_ptr<TTarsel2PCFrame_> reply;
            try {
                reply = TryExecuteCommand(frame, settling, trace, unansweredSinceMs);
            } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
            }
            // Each owed copy answered starts the count anew: the programmer is working through them.
            if (trace.copiesAnswered > 0)
                tries = 0;
            if (trace.stray)
                stray = std::move(trace.stray);
            if (!reply)
                continue;
            unansweredSinceMs.reset();
            kept = std::move(reply);
            if (kept->GetReplyCode() != TACKOrNACKReply_::Code || isStatus(*kept, ACK))
                break;
        }
        if (!kept && !settling)
            kept = std::move(stray);
        if (!kept)
            throw TCrashError(kNoReply);
    } catch (const TCrashError&) {
        // Every copy sent may still be answered.
        if (!settling)
            m_copiesOwed = std::max(m_copiesOwed, attempts);
        throw;
    }
    // The copies other than the one whose reply was taken may still be answered; a version
    // record is stray for every other command, so the version request owes nothing.
    if (!settling && attempts > 1 && frame.GetCommandCode() != TRequestProgrammatorVersionCommand_::Code)
        m_copiesOwed = attempts - 1;
    return kept;
}

void TProgrammatorSession_::DrainLine(unsigned quietMs)
{
    // The in-progress status frame, byte for byte.
    static constexpr unsigned char kInProgress[] = {0xFD, TACKOrNACKReply_::Code, ACK_EXECUTING,
                                                    static_cast<unsigned char>(int(TACKOrNACKReply_::Code) + int(ACK_EXECUTING)),
                                                    0xFE};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DrainLimitMs);
    TSerialTimeouts_ timeouts;
    timeouts.ReadTotalTimeoutConstant = quietMs;
    std::size_t matched = 0;
    for (;;) {
        m_serial.SetTimeouts(timeouts);
        unsigned char byte = 0;
        if (m_serial.Read(&byte, 1) == 0)
            return;
        if (std::chrono::steady_clock::now() > deadline)
            throw TCrashError(kNoReply);
        matched = byte == kInProgress[matched] ? matched + 1 : byte == kInProgress[0] ? 1 : 0;
        timeouts.ReadTotalTimeoutConstant = quietMs;
        if (matched == sizeof kInProgress) {
            matched = 0;
            timeouts.ReadTotalTimeoutConstant = std::max(quietMs, ExecutingTimeoutMs);
        }
    }
}

std::unique_ptr<TTarsel2PCFrame_> TProgrammatorSession_::TryExecuteCommand(const TPC2TarselFrame_& frame,
                                                                           bool settling, TAttemptTrace_& trace,
                                                                           std::optional<std::uint64_t>& unansweredSinceMs)
{
    // Room for the largest frame behind the bytes an in-progress reply left; a frame that does
    // not fit is malformed.
    unsigned char buffer[kMaxReplyFrameSize];
    std::size_t held = 0;
    // While settling, the reply on its way may be an earlier copy's sector.
    const std::size_t longestReply = settling ? kMaxReplyFrameSize : frame.GetMaxReplySize();
    const unsigned wire = WireTimeMs(frame.GetFrameSize()) + WireTimeMs(longestReply);
    try {
        m_serial.Purge(CSerialPort::purgeTransmit | CSerialPort::purgeReceive);
        TSerialTimeouts_ timeouts;
        timeouts.ReadIntervalTimeout = IntervalTimeoutMs;
        timeouts.ReadTotalTimeoutConstant = ReplyTimeoutMs + wire;
        m_serial.SetTimeouts(timeouts);

        if (m_serial.Write(frame.GetFrameData(), frame.GetFrameSize()) < frame.GetFrameSize())
            return nullptr;

        try {
            // A frame ends with its 0xFE: the reply is taken as soon as it is complete.
            held = m_serial.Read(buffer, sizeof buffer, 0xFE);
            trace.silent = held == 0;
            auto reply = std::make_unique<TTarsel2PCFrame_>(buffer, held);
            for (;;) {
                const bool executing = isStatus(*reply, ACK_EXECUTING);
                if (!executing && !isStray(frame, *reply, settling))
                    break;
                // A programmer that never gets done is as good as one that does not answer; each
                // owed copy has the bound of its own.
                const std::uint64_t now = platform::monotonicMilliseconds();
                if (settling && !executing && m_copiesOwed > 0) {
                    --m_copiesOwed;
                    ++trace.copiesAnswered;
                    unansweredSinceMs = now;
                } else if (!unansweredSinceMs) {
                    unansweredSinceMs = now;
                } else if (now - *unansweredSinceMs >= ExecutingLimitMs) {
                    // The abandoned command's reply is still to come.
                    m_settleQuietMs = ExecutingTimeoutMs;
                    throw TCrashError(kNoReply);
                }
                const std::size_t consumed = reply->GetConsumedLength();
                if (!executing)
                    trace.stray = std::move(reply);
                std::memmove(buffer, buffer + consumed, held - consumed);
                held -= consumed;
                try {
                    reply = std::make_unique<TTarsel2PCFrame_>(buffer, held);
                } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
                    // After a stray reply the programmer turns to this command.
                    timeouts.ReadTotalTimeoutConstant = (executing ? ExecutingTimeoutMs : ReplyTimeoutMs) +
                                                        WireTimeMs(longestReply);
                    m_serial.SetTimeouts(timeouts);
                    held += m_serial.Read(buffer + held, sizeof buffer - held, 0xFE);
                    reply = std::make_unique<TTarsel2PCFrame_>(buffer, held);
                }
            }
            // A status reply carries exactly one byte; any other length is malformed.
            if (reply->GetReplyCode() == TACKOrNACKReply_::Code)
                (void)TACKOrNACKReply_(*reply);
            return reply;
        } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
            // The rest of a broken frame may still be arriving: the next attempt must not take it
            // for its reply.
            if (!trace.silent)
                DrainLine(IntervalTimeoutMs);
            throw;
        }
    } catch (const CSerialException& e) {
        throw portError(e);
    }
}
