#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/upgrade_file_type.h"
#include "platform/event_loop.h"
#include "platform/file.h"
#include "platform/ipv4_endpoint.h"
#include "platform/replacing_file.h"
#include "platform/socket_api.h"
#include "tftp/preparation_job.h"
#include "tftp/tftp_option_negotiation.h"
#include "tftp/tftp_options.h"
#include "tftp/tftp_owner.h"
#include "tftp/tftp_tolerance.h"
#include "tftp/upgrade_preparation.h"

// Where a transfer stands. Its direction is part of it: the handlers of either direction see
// only datagrams of their own, and every change goes through CTftpSession::MoveTo.
enum class TransferState : std::uint8_t {
    Idle,
    // A start is under way: the file to send or the image, the socket. No request is out, so an
    // end now has nothing to tell the server.
    Starting,
    // The write request is out and no answer was taken: any port of the server's address may
    // answer.
    WriteRequested,
    // The server took the write request from the port the transfer keeps to: blocks go out.
    Sending,
    // The read request is out and no answer was taken.
    ReadRequested,
    // The server's OACK was acknowledged; the first block, which creates the local file, is
    // awaited.
    OptionsAcknowledged,
    // Blocks come in; the local file is open.
    Receiving,
};

// Appended to a download's local path for what a failed download received.
inline constexpr const char* PARTIAL_FILE_SUFFIX = ".part";

// The client end of one TFTP transfer at a time over one UDP socket. It has no thread of its own:
// the owner's start calls, the notifications of the socket, which the session watches itself, and
// the expiries of its two timers all run on the loop's thread. Every step is reported to the owner
// as a CTftpReport, and every transfer ends with exactly one final report, which comes when the
// session is idle again (ITftpOwner says what an owner may do inside a report).
class CTftpSession : public ISocketOwner {
public:
    explicit CTftpSession(IEventLoop& loop, ISocketApi& sockets = SystemSocketApi(),
                          IFileApi& files = SystemFileApi());
    // Ends a transfer under way without a report, and tells the server with an ERROR
    // (TRANSFER_CANCELLED_TEXT); so does a start while a transfer stands.
    virtual ~CTftpSession();
    CTftpSession(const CTftpSession&) = delete;
    CTftpSession& operator=(const CTftpSession&) = delete;

    // The options that the next requests ask for; none unless set. A server that ignores them
    // gets a plain transfer, one that refuses them the same request once more without them.
    void SetOptions(const CTftpOptions& options);
    // What the next transfers let a server do beyond the strict protocol; CTftpTolerance's
    // defaults unless set.
    void SetTolerance(const CTftpTolerance& tolerance);

    // Sends pszPath to the server, whose request port is server.uPort. Without bPackage the file
    // goes out unchanged under the last component of its path; with it, the upgrade image of the
    // file goes out under the fixed name of eType, once a job of its own has made it while the
    // loop goes on: the socket is opened only then, and an end of the transfer meanwhile stops
    // the job and removes its files. The outcome arrives as reports to pOwner.
    void StartUpload(const CIpv4Endpoint& server, const char* pszPath, UpgradeFileType eType,
                     bool bPackage, ITftpOwner* pOwner);

    // Sends pszPath unchanged to the server under pszRemote.
    void StartSend(const CIpv4Endpoint& server, const char* pszPath, const char* pszRemote,
                   ITftpOwner* pOwner);
    // Sends the held file, as it was made, to the server under pszRemote; the reports name it by
    // its path. The session reads a descriptor of its own, so that any number of sessions send one
    // image at once and the holder may let it go once this returns.
    void StartSend(const CIpv4Endpoint& server, const CHeldFile& image, const char* pszRemote,
                   ITftpOwner* pOwner);

    // Fetches pszRemote from the server into pszLocalDir, under the last component of pszRemote;
    // with a null pszLocalDir the local path is pszRemote itself. The blocks are written to a new
    // file of the download's own beside the local path, created when the first block arrives; it
    // takes the local path when the last has come, and the local path with PARTIAL_FILE_SUFFIX when
    // the download fails or is ended. A local path that is not a regular file is never replaced.
    void StartDownload(const CIpv4Endpoint& server, const char* pszRemote, const char* pszLocalDir,
                       ITftpOwner* pOwner);

    // The session's socket has a datagram to read, as the loop tells it.
    void OnSocketReadable() override;

    bool IsIdle() const { return m_eState == TransferState::Idle; }
    // A packaged upload's image is being made; the transfer stands, with no socket yet.
    bool IsPreparing() const { return m_pPreparation != nullptr; }
    // Whether the last transfer failed because the process had no descriptor left for its socket
    // or its file (EMFILE, ENFILE): a failure that the end of another transfer mends.
    bool LackedDescriptor() const { return m_bLackedDescriptor; }
    // Data bytes sent or received so far in the current or last transfer.
    std::uint64_t BytesTransferred() const { return m_uBytesTransferred; }
    // Size of the file being uploaded, or of the download whose size the server told; -1 when
    // unknown.
    std::int64_t BytesExpected() const { return m_nBytesExpected; }

private:
    // A delivery of reports under way, which the owner may end while it handles one (Deliver).
    struct CDelivery {
        CDelivery* pOuter = nullptr;
        bool bEnded = false;
    };

    void MoveTo(TransferState eState);
    bool IsUploading() const;
    bool IsRequesting() const;
    bool HasRequestOut() const;
    void BeginTransfer(ITftpOwner* pOwner);
    void EndDeliveries();
    bool OpenSocket(const CIpv4Endpoint& server);
    bool WatchNewSocket();
    void FitBlockSizeToRoute();
    void NoteOpenFailure(int nError);
    bool SendRequest(std::uint16_t nOpcode, const char* pszName);
    void AskWithoutOptions(std::string_view remoteText);
    void OnOackPacket();
    void ApplyGrant(const CTftpGrant& grant);
    void SendError(std::uint16_t nCode, const char* pszText);
    void SendErrorTo(const CIpv4Endpoint& to, std::uint16_t nCode, const char* pszText);
    void CancelTransfer();
    bool NoBlockAnswered() const;
    bool AskForSmallerBlocks();
    void AskAgain();
    static void EnsureCapacity(std::unique_ptr<std::uint8_t[]>& pBuffer, std::size_t& uCapacity,
                               std::size_t uNeeded);
    void Reset();
    // Every report of a step waits here until the step is over; a final one resets the session
    // first, so that the transfer it ends is gone by the time the owner hears of it.
    void Report(TftpReportCode eCode, std::string_view name = {}, std::string_view reason = {},
                std::uint64_t uValue = 0, std::uint64_t uLimit = 0);
    void Report(CTftpReport report);
    // The one place where reports reach the owner: at the end of every start, notification and
    // expiry, in order. true when the transfer goes on; false once it has ended, and when the
    // owner ended it inside a report by destroying the session or starting another transfer,
    // after which nothing of the session is touched.
    bool Deliver();
    bool ReceivePacket();
    void ReportDatagramTooLarge();
    void DispatchPacket();
    void RejectDataInUpload();
    bool IsFromServer(const CIpv4Endpoint& from) const;
    bool TakeOtherAddress(const CIpv4Endpoint& from);
    void ReportNoAnswer();
    void OnFirstAnswer(const CTftpGrant& grant, TransferState eNext);
    void ArmRetransmitTimer();
    void CancelRetransmitTimer();
    void OnRetransmitTimer();
    void Retransmit();
    bool IsAwaitingFinalAck() const;
    std::uint32_t FinalWaitLeft() const;
    void OnFinalAckTimer();
    void OnProgressTimer();

    void OnImagePrepared(CPreparedUpgrade&& prepared);
    // pImage, when given, is the file to send, and pszPath its name; else the file at pszPath.
    void SendFile(const CIpv4Endpoint& server, const char* pszPath, const CHeldFile* pImage,
                  const char* pszRemote);
    void ReportTooLargeToSend();
    void ReportUnreadable(const CFile& file);
    bool OpenFileToSend(const char* pszPath, const CHeldFile* pImage);
    void OnAckPacket();
    void StartSending(const CTftpGrant& grant);
    bool SendWindow();
    bool SendNextBlock();
    bool ResendUnacknowledged();
    bool SendDataBuffer();
    bool IsGapAtWindowStart(std::uint16_t nAcked) const;
    bool GoBackTo(std::uint16_t nBlock);

    void OnDataPacket();
    void OnBlockOutOfOrder(std::uint16_t nBlock);
    void FailDownload(std::uint16_t nError, const char* pszError, TftpReportCode eCode,
                      std::string_view name = {}, std::string_view reason = {},
                      std::uint64_t uValue = 0, std::uint64_t uLimit = 0);
    bool CreateLocalFile();
    bool MayPutFileAt(const std::string& strPath);
    void FinishDownload(std::uint16_t nLastBlock, std::size_t uLastLen);
    void KeepPartialFile();
    bool IsWithinAnnouncedSize(std::size_t uDataLen, bool bLast);
    bool HasAnnouncedSize();
    std::string PartialPath() const;
    void SendAck(std::uint16_t nBlock);

    IEventLoop& m_loop;
    ISocketApi& m_sockets;
    IFileApi& m_files;

    TransferState m_eState = TransferState::Idle;
    // The owner of the last transfer started; it hears every report of it, the final one included.
    ITftpOwner* m_pOwner = nullptr;
    // The reports of the step under way, and how many of them the owner has had.
    std::vector<CTftpReport> m_vecReports;
    std::size_t m_uReportsDelivered = 0;
    // The innermost delivery under way, so that an end by the owner stops every one.
    CDelivery* m_pDelivery = nullptr;
    std::unique_ptr<CFile> m_pFile;
    // The local file of either direction: the one being sent, or the one a download writes.
    std::string m_strLocalPath;
    std::unique_ptr<std::uint8_t[]> m_pSendBuf;
    std::unique_ptr<std::uint8_t[]> m_pRecvBuf;
    // The buffers grow only for a transfer that asks for blocks larger than RFC 1350's.
    std::size_t m_uSendCapacity;
    std::size_t m_uRecvCapacity;
    std::int32_t m_nSendLen;
    std::int32_t m_nRecvLen;
    std::int32_t m_nRetries = 0;
    TimerId m_uRetransmitTimer = NO_TIMER;
    TimerId m_uProgressTimer = NO_TIMER;
    SocketHandle m_hSocket = INVALID_SOCKET_HANDLE;
    CIpv4Endpoint m_server;

    // Where the server takes requests: a request asked again goes there, not to the port of an
    // answer.
    std::uint16_t m_uServerPort = TFTP_SERVER_PORT;
    CTftpOptions m_options;
    CTftpTolerance m_tolerance;
    // What the request under way asks for: m_options, with a block size that fits the route found
    // for its server; nothing once the server refused options.
    CTftpOptions m_asked;
    // m_asked's block size was fitted to the route, and is made smaller when no block gets through.
    bool m_bBlockSizeFitted = false;
    // The first datagram that came from another address than the server's while the request had
    // no answer.
    std::optional<CIpv4Endpoint> m_otherAnswer;
    // The request's remote name, for asking again without options.
    std::string m_strRemote;
    // What the transfer runs with: until the server has answered, the largest block it may get.
    std::size_t m_uBlockSize = TFTP_BLOCK_SIZE;
    std::uint16_t m_uWindowSize = 1;
    // Upload only: the last block sent and the last acknowledged, and the short block that ends
    // the file once it was read (0 until then) with its length.
    struct CUploadState {
        std::uint16_t nSent = 0;
        std::uint16_t nAcked = 0;
        std::uint16_t nFinalBlock = 0;
        std::size_t uFinalLen = 0;
        // The window after nAcked went again on a repeat of its ACK (IsGapAtWindowStart).
        bool bWindowStartResent = false;
        // Every block has gone out at least once, the last at uFinalSentMs: its ACK is awaited
        // for the final wait.
        bool bFinalSent = false;
        std::uint64_t uFinalSentMs = 0;
    };
    // Download only: the next block expected (0 until the server answered), blocks written since
    // the last ACK, the block of that ACK, and whether a block out of order has been answered since
    // the last one in order.
    struct CDownloadState {
        std::uint16_t nExpected = 0;
        std::uint16_t nUnacked = 0;
        std::uint16_t nLastAcked = 0;
        bool bGapAcked = false;
    };
    CUploadState m_upload;
    CDownloadState m_download;
    // A packaged upload's image in the making, and the server it goes to once made.
    std::unique_ptr<CPreparationJob> m_pPreparation;
    CIpv4Endpoint m_imageServer;
    // The download's own file, which receives the blocks until it takes a name.
    std::unique_ptr<CReplacingFile> m_pReceived;
    bool m_bLackedDescriptor = false;
    // The sender's port of the datagram in m_pRecvBuf.
    std::uint16_t m_uRecvPort = 0;
    std::uint64_t m_uBytesTransferred = 0;
    std::int64_t m_nBytesExpected = -1;
};
