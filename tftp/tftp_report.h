#pragma once

#include <cstdint>
#include <string>
#include <utility>

// How a transfer stands when a report is delivered.
enum class TftpOutcome : std::uint8_t {
    Pending,    // a progress report: the transfer goes on
    Succeeded,  // the final report of a completed transfer
    Failed,     // the final report of any failure
};

// True for the outcome of the one report that ends a transfer.
constexpr bool IsFinalOutcome(TftpOutcome eOutcome) {
    return eOutcome != TftpOutcome::Pending;
}

// Everything a transfer, the preparation of an image or a front end's check before a start can
// report. The outcome that goes with each, its wording and its stable name are in report_text.cpp;
// the comment of each says which values it carries.
enum class TftpReportCode : std::uint8_t {
    // Progress.
    PreparingUpgrade,
    StartingSession,
    Connected,       // strName: the server's address; uValue: its transfer port
    OptionsGranted,  // strName: the granted options, "blksize 1428, windowsize 16"
    NoOptionsGranted,
    AskingWithoutOptions,  // strName: the server's error text
    AskingSmallerBlocks,   // uValue: the block size that had no answer; uLimit: the one asked now
    AskingPlainBlocks,     // uValue: the block size that had no answer
    TransferringData,      // the transfer runs; progress ticks follow until the next report
    ProgressTick,          // time has passed while the transfer runs
    SameGateway,           // strName: the gateway named before under the same address
    // Success.
    UploadComplete,    // uValue: the bytes sent
    DownloadComplete,  // uValue: the bytes received
    // Failures.
    FileNotFound,
    NoTargetDirectory,
    HostNotResolved,         // strName: the host; strReason: why
    ImageNotMade,            // strName: the operator's file
    PreparationInterrupted,  // strName: the operator's file
    TransferInterrupted,
    TooLargeToSend,  // uValue: the largest file that can go
    FileNotOpened,   // strName: the path; strReason: the system's error text
    FileNotRead,     // strName: the path; strReason: the system's error text
    FileNotCreated,  // strName: the path; strReason: the system's error text
    FileNotWritten,  // strName: the path; strReason: the system's error text
    SocketNotCreated,
    NotificationNotSetUp,
    RemoteNameTooLong,  // uValue: the longest name a request carries
    RequestNotSent,
    DataNotSent,
    ReceiveFailed,      // uValue: the errno of the receive
    DatagramTooLarge,   // uValue: the buffer's size; uLimit: the block size
    BlockTooLarge,      // uValue: the data bytes; uLimit: the block size
    TooLargeToReceive,  // uValue: the largest file that can come
    RemoteError,        // strName: the server's error text
    UnknownPacket,      // uValue: the opcode
    UnexpectedAck,
    UnexpectedData,
    TimeoutConnecting,
    // strName: the server's address; strReason: the address that answered; uValue: its port
    AnsweredFromOtherAddress,
    TimeoutTransferring,
    LastBlockUnconfirmed,  // uValue: the bytes sent
    OptionsMalformed,
    OptionNotAsked,      // strName: the option
    OptionAboveAsked,    // strName: the option; uValue: granted; uLimit: asked
    OptionInvalid,       // strName: the option; uValue: granted
    MoreThanAnnounced,   // uValue: the bytes so far; uLimit: the tsize announced
    OtherThanAnnounced,  // uValue: the bytes received; uLimit: the tsize announced
    // Why a fleet ended before a gateway had a result of its own.
    FleetInterrupted,
    WaitFailed,  // strReason: the system's error text
    StoppedWithoutResult,
};

// Whether a report only marks time passing, tells progress, or ends its transfer.
enum class TftpReportKind : std::uint8_t { Tick, Progress, Final };

// One report with its values; a value that its code does not name is left empty or 0.
struct CTftpReport {
    CTftpReport() = default;
    explicit CTftpReport(TftpReportCode eCode, std::string strName = {}, std::string strReason = {},
                         std::uint64_t uValue = 0, std::uint64_t uLimit = 0)
        : eCode(eCode),
          strName(std::move(strName)),
          strReason(std::move(strReason)),
          uValue(uValue),
          uLimit(uLimit) {}

    TftpReportCode eCode = TftpReportCode::StartingSession;
    std::string strName;
    std::string strReason;
    std::uint64_t uValue = 0;
    std::uint64_t uLimit = 0;

    TftpOutcome Outcome() const;
    TftpReportKind Kind() const;
};
