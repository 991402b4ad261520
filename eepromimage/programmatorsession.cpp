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
// session or an earlier one (every session begins with the version request).
bool isStray(const TPC2TarselFrame_& command, const TTarsel2PCFrame_& reply)
{
    switch (reply.GetReplyCode()) {
    case TProgrammatorVersionReply_::Code:
        return command.GetCommandCode() != TRequestProgrammatorVersionCommand_::Code;
    case TEEPROMSectorReply_::Code:
        return command.GetCommandCode() != TReadSectorCommand_::Code;
    default:
        return command.GetCommandCode() == TRequestProgrammatorVersionCommand_::Code && isStatus(reply, ACK);
    }
}

// Whether a final reply can be the answer to a copy of command `code`: a version record only to
// the version request, a sector only to a read, an ACK to anything but the version request, any
// other status to anything. A status of the wrong length answers nothing.
bool canAnswer(const TTarsel2PCFrame_& reply, unsigned char code)
{
    switch (reply.GetReplyCode()) {
    case TProgrammatorVersionReply_::Code:
        return code == TRequestProgrammatorVersionCommand_::Code;
    case TEEPROMSectorReply_::Code:
        return code == TReadSectorCommand_::Code;
    case TACKOrNACKReply_::Code:
        if (reply.GetReplyDataSize() != 1)
            return false;
        return reply.GetReplyData()[0] != ACK || code != TRequestProgrammatorVersionCommand_::Code;
    default:
        return false;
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
    if (OwesCommandReplies())
        AwaitOwedReplies();
    return RunCommand(frame, false);
}

bool TProgrammatorSession_::isCommandCopy(const TOwedCopy_& copy)
{
    return copy.code != TRequestProgrammatorVersionCommand_::Code;
}

bool TProgrammatorSession_::OwesCommandReplies() const
{
    return std::any_of(m_owed.begin(), m_owed.end(), isCommandCopy);
}

int TProgrammatorSession_::AccountFor(const TTarsel2PCFrame_& reply)
{
    const auto answered = std::find_if(m_owed.begin(), m_owed.end(),
                                       [&](const TOwedCopy_& copy) { return canAnswer(reply, copy.code); });
    if (answered == m_owed.end())
        return 0;
    const auto end = answered + 1;
    const int commands = static_cast<int>(std::count_if(m_owed.begin(), end, isCommandCopy));
    m_owed.erase(m_owed.begin(), end);
    return commands;
}

void TProgrammatorSession_::AwaitOwedReplies()
{
    const auto copies = std::count_if(m_owed.begin(), m_owed.end(), isCommandCopy);
    // The bound of one execution for each copy owed, and no more for the whole wait.
    m_settleDeadlineMs = platform::monotonicMilliseconds() + std::uint64_t(ExecutingLimitMs) * copies;
    try {
        RunCommand(VersionRequestCommand(), true);
    } catch (...) {
        m_settleDeadlineMs.reset();
        throw;
    }
    m_settleDeadlineMs.reset();
}

void TProgrammatorSession_::CheckWaitBounds(bool settling, int copiesAnswered,
                                            std::optional<std::uint64_t>& unansweredSinceMs)
{
    // A programmer that never gets done is as good as one that does not answer; each owed copy
    // answered starts a bound of its own, within the bound of the whole wait.
    const std::uint64_t now = platform::monotonicMilliseconds();
    const bool pastWait = settling && m_settleDeadlineMs && now >= *m_settleDeadlineMs;
    if (settling && copiesAnswered > 0) {
        unansweredSinceMs = now;
    } else if (!unansweredSinceMs) {
        unansweredSinceMs = now;
    } else if (now - *unansweredSinceMs >= ExecutingLimitMs) {
        // The abandoned command's reply is still to come.
        m_settleQuietMs = ExecutingTimeoutMs;
        throw TCrashError(kNoReply);
    }
    if (pastWait) {
        m_settleQuietMs = ExecutingTimeoutMs;
        throw TCrashError(kNoReply);
    }
}

std::unique_ptr<TTarsel2PCFrame_> TProgrammatorSession_::RunCommand(const TPC2TarselFrame_& frame, bool settling)
{
    std::unique_ptr<TTarsel2PCFrame_> kept;
    // A programmer that answers every attempt with a reply of another command answers wrongly.
    std::unique_ptr<TTarsel2PCFrame_> stray;
    bool onlyStrays = true;  // every attempt without a reply heard a stray reply and nothing else
    int tries = 0;           // attempts counted toward max_num_Tries
    std::optional<std::uint64_t> unansweredSinceMs;
    while (tries < max_num_Tries) {
        ++tries;
        TAttemptTrace_ trace;
        std::unique_ptr<TTarsel2PCFrame_> reply;
        try {
            reply = TryExecuteCommand(frame, settling, trace, unansweredSinceMs);
        } catch (const TTarsel2PCFrame_::TFrameReceptionError_&) {
        }
        // Each owed copy answered starts the count anew: the programmer is working through them.
        if (trace.copiesAnswered > 0)
            tries = 0;
        if (!reply) {
            if (!trace.stray || trace.executing || trace.broken)
                onlyStrays = false;
            if (trace.stray)
                stray = std::move(trace.stray);
            if (settling && m_settleDeadlineMs && platform::monotonicMilliseconds() >= *m_settleDeadlineMs) {
                m_settleQuietMs = ExecutingTimeoutMs;
                throw TCrashError(kNoReply);
            }
            continue;
        }
        unansweredSinceMs.reset();
        kept = std::move(reply);
        if (settling || kept->GetReplyCode() != TACKOrNACKReply_::Code || isStatus(*kept, ACK))
            break;
    }
    // The stray reply was taken off the copy it answers; this command's copies stay owed.
    if (!kept && !settling && onlyStrays)
        kept = std::move(stray);
    if (!kept)
        throw TCrashError(kNoReply);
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
    // While settling, the reply on its way may be that of any copy owed.
    std::size_t longestReply = frame.GetMaxReplySize();
    if (settling) {
        for (const TOwedCopy_& copy : m_owed)
            longestReply = std::max(longestReply, copy.maxReplySize);
    }
    const unsigned wire = WireTimeMs(frame.GetFrameSize()) + WireTimeMs(longestReply);
    try {
        m_serial.Purge(CSerialPort::purgeTransmit | CSerialPort::purgeReceive);
        TSerialTimeouts_ timeouts;
        timeouts.ReadIntervalTimeout = IntervalTimeoutMs;
        timeouts.ReadTotalTimeoutConstant = ReplyTimeoutMs + wire;
        m_serial.SetTimeouts(timeouts);

        if (m_serial.Write(frame.GetFrameData(), frame.GetFrameSize()) < frame.GetFrameSize())
            return nullptr;
        m_owed.push_back({frame.GetCommandCode(), frame.GetMaxReplySize()});

        try {
            // A frame ends with its 0xFE: the reply is taken as soon as it is complete.
            held = m_serial.Read(buffer, sizeof buffer, 0xFE);
            trace.silent = held == 0;
            auto reply = std::make_unique<TTarsel2PCFrame_>(buffer, held);
            for (;;) {
                const bool executing = isStatus(*reply, ACK_EXECUTING);
                int copiesAnswered = 0;
                if (executing) {
                    trace.executing = true;
                } else {
                    copiesAnswered = AccountFor(*reply);
                    if (settling)
                        trace.copiesAnswered += copiesAnswered;
                    // While settling, the wait ends once no copy of another command is owed.
                    if (settling ? !OwesCommandReplies() : !isStray(frame, *reply))
                        break;
                }
                CheckWaitBounds(settling, copiesAnswered, unansweredSinceMs);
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
            trace.broken = held > 0;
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
