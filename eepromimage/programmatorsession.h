#pragma once
// One open link to the hardware programmer: the port, the programmer's version record, and
// commands run one at a time as synchronous exchanges with retries.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "eepromimage/frames.h"
#include "eepromimage/serialport.h"

class TProgrammatorSession_ {
public:
    // Every failure of the programmer link.
    class TProgrammatorCrashError_ : public std::exception {
    public:
        explicit TProgrammatorCrashError_(const char* text) : m_text(text ? text : "") {}
        explicit TProgrammatorCrashError_(std::string text) : m_text(std::move(text)) {}
        // The text of the status; empty for a status outside the table.
        explicit TProgrammatorCrashError_(TACKOrNACK_ status);

        operator const char*() const { return m_text.c_str(); }
        const std::string& Text() const { return m_text; }
        const char* what() const noexcept override { return m_text.c_str(); }

    private:
        std::string m_text;
    };

    static constexpr unsigned BaudRate = 2400;
    static constexpr int max_num_Tries = 10;

    // Opens the port and asks the programmer for its version record.
    explicit TProgrammatorSession_(int port);
    virtual ~TProgrammatorSession_();
    TProgrammatorSession_(const TProgrammatorSession_&) = delete;
    TProgrammatorSession_& operator=(const TProgrammatorSession_&) = delete;

    const TProgrammatorVersionReply_& GetProgrammatorVersionReply() const { return *m_version; }
    int GetPortNumber() const { return m_port; }

    // Mode 0: the programmer's own memory; any other: the device's EEPROM.
    void SetAddressAndType(int mode, TEEPROMType_ type);
    // The sector, or null when the target EEPROM does not answer at that address.
    std::unique_ptr<const TEEPROMSectorReply_> ReadSector(unsigned long address, unsigned char count);
    void WriteSector(unsigned long address, const unsigned char* data, unsigned char count);

    // Reply wait of one attempt: the fixed part, plus the wire time of the command and of the
    // longest reply it can bring.
    static constexpr unsigned ReplyTimeoutMs = 1500;
    static constexpr unsigned ExecutingTimeoutMs = 10000;
    static constexpr unsigned IntervalTimeoutMs = 100;
    // A command that has heard nothing but in-progress and stray replies for this long fails;
    // the line then owes the execution time-out's silence before the next command.
    static constexpr unsigned ExecutingLimitMs = 60000;
    // A line that never falls quiet for this long is unusable.
    static constexpr unsigned DrainLimitMs = max_num_Tries * (ExecutingTimeoutMs + ReplyTimeoutMs);
    static unsigned WireTimeMs(std::size_t bytes);

private:
    // What one attempt saw of the line.
    struct TAttemptTrace_ {
        bool silent = true;          // not a byte arrived
        bool executing = false;      // an in-progress status came
        bool broken = false;         // a malformed frame came
        std::unique_ptr<TTarsel2PCFrame_> stray; // the last reply only another command gets
        int copiesAnswered = 0;      // while settling: owed copies of other commands answered
    };
    // A copy sent whose final reply has not been seen yet.
    struct TOwedCopy_ {
        unsigned char code = 0;
        std::size_t maxReplySize = 0;
    };

    void RequestProgrammatorVersion();
    // Settles the line as the last commands left it, then runs the command.
    std::unique_ptr<TTarsel2PCFrame_> ExecuteCommand(const TPC2TarselFrame_& frame);
    // Up to max_num_Tries attempts. `settling`: the version request that accounts for the copies
    // still owed; it ends once no copy of another command is owed and drops every other reply.
    std::unique_ptr<TTarsel2PCFrame_> RunCommand(const TPC2TarselFrame_& frame, bool settling);
    // Stray replies (those only another command gets) are dropped and the wait goes on.
    // `unansweredSinceMs`: when the command began to hear in-progress or stray replies that no
    // reply of its own has followed yet, over its attempts.
    std::unique_ptr<TTarsel2PCFrame_> TryExecuteCommand(const TPC2TarselFrame_& frame, bool settling,
                                                        TAttemptTrace_& trace,
                                                        std::optional<std::uint64_t>& unansweredSinceMs);
    // The programmer answers every copy of a command it received, in the order received. Once it
    // answers a version request sent now, every copy sent before has had its reply; a version
    // record is a stray reply for every other command. Fails with no reply (and the copies stay
    // owed) when the programmer stops answering.
    void AwaitOwedReplies();
    // Takes a final reply off the owed copies: it answers the first copy it can answer or one
    // behind it, so that copy and every copy before it have had their replies. Answers how many of
    // them were copies of other commands than the version request.
    int AccountFor(const TTarsel2PCFrame_& reply);
    // A copy of a command other than the version request is owed: its reply could be taken by
    // the next command.
    bool OwesCommandReplies() const;
    // A copy of a command other than the version request.
    static bool isCommandCopy(const TOwedCopy_& copy);
    // Fails the command when the time it may spend hearing nothing of its own has passed.
    void CheckWaitBounds(bool settling, int copiesAnswered, std::optional<std::uint64_t>& unansweredSinceMs);
    // Discards whatever the line carries until no byte has come for quietMs; an in-progress status
    // among the discarded bytes allows the silence of an execution before the next byte.
    void DrainLine(unsigned quietMs);
    // The status of a reply that must be a status reply; commandText for anything else.
    void RequireACK(const TTarsel2PCFrame_& reply, const char* commandText);

    CSerialPort m_serial;
    int m_port;
    std::unique_ptr<TProgrammatorVersionReply_> m_version;
    // Silence the line owes before the next command, after a command given up on: 0 for none.
    unsigned m_settleQuietMs = 0;
    // Copies sent whose final replies have not been seen, in the order sent: a copy leaves only
    // when a reply shows that it and every copy before it have been answered.
    std::deque<TOwedCopy_> m_owed;
    // While accounting for owed copies: when the whole wait is given up on.
    std::optional<std::uint64_t> m_settleDeadlineMs;
};
