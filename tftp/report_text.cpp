/*
 * Turns a report into the words shown for it and sorts it by outcome and kind. One constant table
 * gives a code its name, outcome, line-end flag and format; lookups use the code's number as the
 * index, so a compile-time check ties the table's order to the enumeration. ReportBody walks the
 * format and has AppendValue fill in the report's values, and ReportText puts the line end after
 * that. Nothing is kept between calls: the same report gives the same words.
 */
#include "tftp/report_text.h"

#include <array>
#include <string_view>

namespace {

// One row of WORDS. Lookups go by position, so eCode serves only the check of the order.
struct CReportWords {
    TftpReportCode eCode;
    const char* pszName;
    TftpOutcome eOutcome;
    // False leaves the line open: ReportText then adds no "\r\n", and CReportLines takes the
    // report as part of a row.
    bool bEndsLine;
    // {name}, {reason}, {value} and {limit} stand for the report's values.
    std::string_view format;
};

using enum TftpReportCode;
constexpr TftpOutcome PENDING = TftpOutcome::Pending;
constexpr TftpOutcome SUCCEEDED = TftpOutcome::Succeeded;
constexpr TftpOutcome FAILED = TftpOutcome::Failed;

// In the order of the codes, which the static_assert below holds to.
constexpr CReportWords WORDS[] = {
    {PreparingUpgrade, "preparing_upgrade", PENDING, true, "Compressing VOIP bin file. "},
    {StartingSession, "starting_session", PENDING, true, "Starting TFTP session"},
    {Connected, "connected", PENDING, true, "Connected to IP {name}, socket {value}."},
    {OptionsGranted, "options_granted", PENDING, true, "Options: {name}."},
    {NoOptionsGranted, "no_options_granted", PENDING, true,
     "Options: none granted; plain transfer."},
    {AskingWithoutOptions, "asking_without_options", PENDING, true,
     "The server refused the options (Remote error: {name}); asking again without them."},
    {AskingSmallerBlocks, "asking_smaller_blocks", PENDING, true,
     "No answer to a first block of {value} bytes; asking again for blocks of {limit} bytes."},
    {AskingPlainBlocks, "asking_plain_blocks", PENDING, true,
     "No answer to a first block of {value} bytes; asking again without a block size."},
    {TransferringData, "transferring_data", PENDING, false, "Transferring data."},
    {ProgressTick, "progress_tick", PENDING, false, "."},
    {SameGateway, "same_gateway", PENDING, true,
     "The same gateway as {name}, which is upgraded once."},
    {UploadComplete, "upload_complete", SUCCEEDED, true,
     "File upload complete. Bytes sent: {value}"},
    {DownloadComplete, "download_complete", SUCCEEDED, true,
     "File download complete. Bytes received: {value}."},
    {FileNotFound, "file_not_found", FAILED, true, "File not found"},
    {NoTargetDirectory, "no_target_directory", FAILED, true, "Target directory does not exist."},
    {HostNotResolved, "host_not_resolved", FAILED, true,
     "Unable to resolve host {name}: {reason}."},
    {ImageNotMade, "image_not_made", FAILED, true, "Unable to make the upgrade image of {name}."},
    {PreparationInterrupted, "preparation_interrupted", FAILED, true,
     "Interrupted while making the upgrade image of {name}."},
    {TransferInterrupted, "transfer_interrupted", FAILED, true, "Transfer interrupted."},
    {TooLargeToSend, "too_large_to_send", FAILED, true,
     "Unable to send file larger than {value} bytes."},
    {FileNotOpened, "file_not_opened", FAILED, true, "Unable to open file {name}: {reason}."},
    {FileNotRead, "file_not_read", FAILED, true, "Unable to read file {name}: {reason}."},
    {FileNotCreated, "file_not_created", FAILED, true, "Unable to create file {name}: {reason}."},
    {FileNotWritten, "file_not_written", FAILED, true, "Unable to write file {name}: {reason}."},
    {SocketNotCreated, "socket_not_created", FAILED, true, "Unable to create socket."},
    {NotificationNotSetUp, "notification_not_set_up", FAILED, true,
     "Unable to set up asynchronous notification."},
    {RemoteNameTooLong, "remote_name_too_long", FAILED, true,
     "Remote file name too long (at most {value} bytes)."},
    {RequestNotSent, "request_not_sent", FAILED, true, "Unable to send write request on socket."},
    {DataNotSent, "data_not_sent", FAILED, true, "Unable to send data buffer on socket."},
    {ReceiveFailed, "receive_failed", FAILED, true,
     "Error {value} encountered receiving UDP packet."},
    {DatagramTooLarge, "datagram_too_large", FAILED, true,
     "Received a datagram larger than {value} bytes, too large for the block size of {limit} "
     "bytes."},
    {BlockTooLarge, "block_too_large", FAILED, true,
     "Received a data block of {value} bytes, larger than the block size of {limit} bytes."},
    {TooLargeToReceive, "too_large_to_receive", FAILED, true,
     "Unable to receive file larger than {value} bytes."},
    {RemoteError, "remote_error", FAILED, true, "Remote error: {name}"},
    {UnknownPacket, "unknown_packet", FAILED, true,
     "Unknown TFTP packet (opcode = {value}) received from TFTP server."},
    {UnexpectedAck, "unexpected_ack", FAILED, true,
     "Unexpected ACK packet received from TFTP server."},
    {UnexpectedData, "unexpected_data", FAILED, true,
     "Unexpected DATA packet received from TFTP server."},
    {TimeoutConnecting, "timeout_connecting", FAILED, true,
     "Inactivity timeout occurred while attempting to establish a connection."},
    {AnsweredFromOtherAddress, "answered_from_other_address", FAILED, true,
     "No answer from {name}; {reason} answered from port {value} and was ignored."},
    {TimeoutTransferring, "timeout_transferring", FAILED, true,
     "Inactivity timeout occurred during file transfer."},
    {LastBlockUnconfirmed, "last_block_unconfirmed", FAILED, true,
     "Every block went out ({value} bytes), but the gateway never acknowledged the last one: "
     "the upload is unconfirmed."},
    {OptionsMalformed, "options_malformed", FAILED, true,
     "The server sent a malformed option acknowledgement."},
    {OptionNotAsked, "option_not_asked", FAILED, true,
     "The server granted an option that was not asked for: {name}."},
    {OptionAboveAsked, "option_above_asked", FAILED, true,
     "The server granted {name} {value}, more than the {limit} asked."},
    {OptionInvalid, "option_invalid", FAILED, true,
     "The server granted {name} {value}, which is no valid value."},
    {MoreThanAnnounced, "more_than_announced", FAILED, true,
     "The server announced {limit} bytes (tsize) but sent at least {value}."},
    {OtherThanAnnounced, "other_than_announced", FAILED, true,
     "The server announced {limit} bytes (tsize) but sent {value}."},
    {FleetInterrupted, "interrupted", FAILED, false, "interrupted"},
    {WaitFailed, "wait_failed", FAILED, false, "waiting for the network failed: {reason}"},
    {StoppedWithoutResult, "stopped_without_result", FAILED, false,
     "stopped without a final report"},
};

// Row i has to carry the code numbered i. With two rows swapped, WordsOf would give one report the
// text and outcome of the other, and nothing at run time would notice.
constexpr bool IsInCodeOrder() {
    for (std::size_t i = 0; i < std::size(WORDS); ++i) {
        if (static_cast<std::size_t>(WORDS[i].eCode) != i) {
            return false;
        }
    }
    // The loop alone would pass a table that lacks its last rows, so the row count is tied to the
    // last code as well. StoppedWithoutResult must stay the last one: a code added after it needs
    // its own row and has to be named here instead.
    return static_cast<std::size_t>(StoppedWithoutResult) + 1 == std::size(WORDS);
}
static_assert(IsInCodeOrder());

// The index is not checked at run time, so eCode must be one of the enumerators. The row is a
// constant, and the reference to it stays valid for the whole run.
const CReportWords& WordsOf(TftpReportCode eCode) {
    return WORDS[static_cast<std::size_t>(eCode)];
}

// Appends the value of the placeholder that starts rest; returns the placeholder's length, 0 when
// rest starts with none.
std::size_t AppendValue(std::string_view rest, const CTftpReport& report, std::string* pstrOut) {
    // A value is written out only for the placeholder found, not for all four each time.
    struct CPlaceholder {
        std::string_view text;
        // Each entry sets one of the two pointers and leaves the other null; a null pstrText means
        // that the value is the number.
        const std::string* pstrText;
        const std::uint64_t* puNumber;
    };
    const CPlaceholder PLACEHOLDERS[] = {
        {"{name}", &report.strName, nullptr},
        {"{reason}", &report.strReason, nullptr},
        {"{value}", nullptr, &report.uValue},
        {"{limit}", nullptr, &report.uLimit},
    };
    // No placeholder is the beginning of another, so the order of the entries does not matter.
    for (const CPlaceholder& placeholder : PLACEHOLDERS) {
        if (rest.starts_with(placeholder.text)) {
            pstrOut->append(placeholder.pstrText != nullptr
                                ? *placeholder.pstrText
                                : std::to_string(*placeholder.puNumber));
            // The length is that of the placeholder in the format, not of the value: "{value}"
            // with 512 appends 3 characters and returns 7.
            return placeholder.text.size();
        }
    }
    return 0;
}

}  // namespace

TftpOutcome CTftpReport::Outcome() const {
    return WordsOf(eCode).eOutcome;
}

// The tick is picked out by its code, since its row is Pending like those of plain progress and
// the outcome could not tell them apart. TransferringData is no tick, although it leaves its line
// open too.
TftpReportKind CTftpReport::Kind() const {
    if (eCode == ProgressTick) {
        return TftpReportKind::Tick;
    }
    return IsFinalOutcome(Outcome()) ? TftpReportKind::Final : TftpReportKind::Progress;
}

// Values go straight to the result and are not scanned again, so a file name that contains
// "{value}" comes out as it stands. For DownloadComplete with uValue 1536, the text up to the
// brace is copied, "1536" is appended, and the next turn copies the final "." and ends.
std::string ReportBody(const CTftpReport& report) {
    std::string_view format = WordsOf(report.eCode).format;
    std::string strBody;
    while (!format.empty()) {
        const std::size_t uBrace = format.find('{');
        // Without a brace, uBrace is npos and substr takes all that is left, so the text after the
        // last placeholder is copied before the loop breaks.
        strBody.append(format.substr(0, uBrace));
        if (uBrace == std::string_view::npos) {
            break;
        }
        // AppendValue looks only at the start of what it is given, so the brace has to come first.
        format.remove_prefix(uBrace);
        const std::size_t uPlaceholder = AppendValue(format, report, &strBody);
        if (uPlaceholder == 0) {
            strBody += '{';
        }
        // A brace that starts no known placeholder is kept as plain text and passed by one
        // character. Each turn thus shortens the format, and the loop ends whatever the format
        // holds.
        format.remove_prefix(uPlaceholder == 0 ? 1 : uPlaceholder);
    }
    return strBody;
}

bool EndsLine(const CTftpReport& report) {
    return WordsOf(report.eCode).bEndsLine;
}

// TransferringData gives "Transferring data." with no line end, so that the ticks can follow it on
// the same line.
std::string ReportText(const CTftpReport& report) {
    std::string strText = ReportBody(report);
    if (EndsLine(report)) {
        strText += "\r\n";
    }
    return strText;
}

// The pointer is to a string literal: it stays valid for the whole run, and the caller must not
// free it. The name need not match the enumerator, as FleetInterrupted gives "interrupted".
const char* ReportCodeName(TftpReportCode eCode) {
    return WordsOf(eCode).pszName;
}
