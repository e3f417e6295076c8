/*
 * Runs the operator's window for upgrading many gateways: their table, the file made into an
 * image, the options and the run itself. Events reach the handlers through MESSAGE_MAP. A chosen
 * or typed file goes to Prepare, whose job ends in OnPrepared and fills m_prepared and m_summary.
 * StartRun needs both, checks the options and starts a CFleetRun, which reports back through the
 * OnRow and OnRun methods. UpdateControls has to follow a change of run, image, rows or selection,
 * because it decides what the operator can press.
 */
#include "app/fleet_window_dlg.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/resource.h"
#include "app/settings_file.h"
#include "app/table_export.h"
#include "fleet/fleet_history.h"
#include "image/path_name.h"
#include "image/upgrade_kinds.h"
#include "platform/file_api.h"
#include "tftp/report_text.h"
#include "tftp/tftp_options.h"

namespace {

// How often the rows under way and the totals are drawn again.
constexpr std::uint32_t REFRESH_MS = 250;
// How long typing in the file box may pause before the path typed is made into an image.
constexpr std::uint32_t TYPING_PAUSE_MS = 800;

// A filter is a row of text|pattern| pairs closed by a bar, so OnBrowse can put ALL_FILES_FILTER
// straight behind a kind's own filter.
constexpr const char* HOSTS_FILTER = "Hosts files (*.txt)|*.txt|All files (*.*)|*.*|";
constexpr const char* EXPORT_FILTER = "CSV files (*.csv)|*.csv|JSON Lines files (*.jsonl)|*.jsonl|";
constexpr const char* ALL_FILES_FILTER = "All files (*.*)|*.*|";
constexpr const char* NO_FILE_YET = "Choose the file to send.";

// The export takes its headings from the window's own template, found by the table's control
// number; without such a control there are none.
const std::span<const CTableColumn> TableColumns() {
    for (const CControlTemplate& control : FleetWindowTemplate().m_controls) {
        if (control.m_nId == IDC_FLEET_TABLE) {
            return control.m_columns;
        }
    }
    return {};
}

// A number of the range, or nothing; an empty text is nDefault.
std::optional<unsigned> NumberIn(const std::string& strText, unsigned nLeast, unsigned nMost,
                                 unsigned nDefault) {
    // The default is not held against the range: an empty block size gives 0, which a typed number
    // cannot, as the smallest allowed is above it.
    if (strText.empty()) {
        return nDefault;
    }
    unsigned nValue = 0;
    const char* pszEnd = strText.data() + strText.size();
    const auto [pszStop, eError] = std::from_chars(strText.data(), pszEnd, nValue);
    // std::from_chars skips no spaces and takes no sign for an unsigned number, and pszStop must
    // reach the end: 16 is taken, while 16x, -1, auto and a number too large for unsigned give
    // nothing.
    if (eError != std::errc() || pszStop != pszEnd || nValue < nLeast || nValue > nMost) {
        return std::nullopt;
    }
    return nValue;
}

// Turns a stored 0 back into the empty box that NumberIn reads as 0, so that an option not asked
// for stays so through saving and loading.
std::string NumberOrEmpty(unsigned nValue) {
    return nValue == 0 ? std::string() : std::to_string(nValue);
}

bool EndsWithNoCase(const std::string& strText, std::string_view strEnd) {
    return strText.size() >= strEnd.size() &&
           std::ranges::equal(strText.substr(strText.size() - strEnd.size()), strEnd,
                              [](char cLeft, char cRight) {
                                  // std::tolower takes only unsigned char values and EOF, and a
                                  // byte above 127 is negative where char is signed, hence the
                                  // casts.
                                  return std::tolower(static_cast<unsigned char>(cLeft)) ==
                                         std::tolower(static_cast<unsigned char>(cRight));
                              });
}

// The kind whose files have strPath's extension, if any.
const CUpgradeKind* KindOfFile(const std::string& strPath) {
    // Only the last path component is searched, so a dot in a folder's name is no extension.
    // image.v2.bin is looked up as bin, and a name without a dot has no kind.
    const char* pszDot = std::strrchr(LastPathComponent(strPath.c_str()), '.');
    return pszDot != nullptr ? FindUpgradeKindByExtension(pszDot + 1) : nullptr;
}

// Everything in front of the last component is kept, the separator too: /srv/fw/image.bin gives
// /srv/fw/, and a bare name gives an empty text.
std::string FolderOf(const std::string& strPath) {
    const char* pszName = LastPathComponent(strPath.c_str());
    return strPath.substr(0, static_cast<std::size_t>(pszName - strPath.c_str()));
}

}  // namespace

// Binds a control and an event to a handler. Delete pressed in the table shares OnRemove with the
// button, and the entries under NO_CONTROL are events of the window as a whole.
const CMessageEntry CFleetWindowDlg::MESSAGE_MAP[] = {
    {IDC_FLEET_FIRMWARE, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnFirmware)},
    {IDC_FLEET_VOICE_CODERS, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnVoiceCoders)},
    {IDC_FLEET_H323_STACK, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnH323Stack)},
    {IDC_FLEET_FILE, DialogEvent::Changed, MessageHandler(&CFleetWindowDlg::OnFileChanged)},
    {IDC_FLEET_BROWSE, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnBrowse)},
    {IDC_FLEET_ADD, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnAdd)},
    {IDC_FLEET_IMPORT, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnImport)},
    {IDC_FLEET_REMOVE, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnRemove)},
    {IDC_FLEET_TABLE, DialogEvent::DeletePressed, MessageHandler(&CFleetWindowDlg::OnRemove)},
    {IDC_FLEET_TABLE, DialogEvent::SelectionChanged,
     MessageHandler(&CFleetWindowDlg::OnSelectionChanged)},
    {IDC_FLEET_CLEAR, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnClear)},
    {IDC_FLEET_START, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnStart)},
    {IDC_FLEET_CANCEL_ALL, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnCancelAll)},
    {IDC_FLEET_CANCEL_SELECTED, DialogEvent::Clicked,
     MessageHandler(&CFleetWindowDlg::OnCancelSelected)},
    {IDC_FLEET_RETRY_FAILED, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnRetryFailed)},
    {IDC_FLEET_EXPORT, DialogEvent::Clicked, MessageHandler(&CFleetWindowDlg::OnExport)},
    {NO_CONTROL, DialogEvent::FilesDropped, MessageHandler(&CFleetWindowDlg::OnFilesDropped)},
    {NO_CONTROL, DialogEvent::Close, MessageHandler(&CFleetWindowDlg::OnClose)},
};

CFleetWindowDlg::CFleetWindowDlg(IDialogHost& host, IEventLoop& loop, CFleetWindowStart start)
    : CDialogLogic(host), m_loop(loop), m_start(std::move(start)) {}

CFleetWindowDlg::~CFleetWindowDlg() {
    // Both timers' callbacks hold this, so neither may fire once the window is gone.
    m_loop.KillTimer(m_uPrepareTimer);
    m_loop.KillTimer(m_uTotalsTimer);
}

std::span<const CMessageEntry> CFleetWindowDlg::MessageMap() const {
    return MESSAGE_MAP;
}

// With true the members take what the controls hold, with false the controls show the members. The
// kind is not among them: SetKind changes m_eKind and the radio buttons together.
void CFleetWindowDlg::DoDataExchange(bool bSaveAndValidate) {
    DDX_Text(bSaveAndValidate, IDC_FLEET_FILE, m_strFile);
    DDX_Text(bSaveAndValidate, IDC_FLEET_PARALLEL, m_strParallel);
    DDX_Text(bSaveAndValidate, IDC_FLEET_RETRIES, m_strRetries);
    DDX_Text(bSaveAndValidate, IDC_FLEET_BLOCK_SIZE, m_strBlockSize);
    DDX_Text(bSaveAndValidate, IDC_FLEET_WINDOW_SIZE, m_strWindowSize);
    DDX_Check(bSaveAndValidate, IDC_FLEET_TSIZE, m_bTransferSize);
}

void CFleetWindowDlg::OnInitDialog() {
    m_host.SetIcon(IDR_MAINFRAME);
    if (!m_start.strFolderProblem.empty()) {
        Log(m_start.strFolderProblem);
    }
    CFleetSettings settings;
    if (!m_start.strSettingsFolder.empty()) {
        CSettingsLoad load = CSettingsFile(m_start.strSettingsFolder).Load();
        if (!load.strLogLine.empty()) {
            Log(load.strLogLine);
        }
        settings = std::move(load.settings);
    }
    // The remembered settings come first, so that the kind and gateways of the command line are
    // laid over them; TableChanged closes the sequence once both have added their rows.
    ApplySettings(settings);
    UpdateData(false);
    ApplyCommandLine();
    TableChanged();
}

CTableCell CFleetWindowDlg::TableCell(int /*nId*/, std::size_t uRow, std::size_t uColumn) const {
    // A row or column outside the table gives an empty cell rather than a read past the end. Only
    // the progress column carries a per-mille figure, where 250 means a quarter.
    if (uRow >= m_table.RowCount() || uColumn >= GATEWAY_COLUMN_COUNT) {
        return {};
    }
    const auto eColumn = static_cast<GatewayColumn>(uColumn);
    return {m_table.CellText(uRow, eColumn),
            eColumn == GatewayColumn::Progress ? m_table.ProgressPerMille(uRow) : std::nullopt};
}

void CFleetWindowDlg::ApplySettings(const CFleetSettings& settings) {
    for (const std::string& strHost : settings.vecGateways) {
        const std::string strProblem = m_table.Add(strHost);
        if (!strProblem.empty()) {
            Log("A remembered gateway is left out: " + strProblem);
        }
    }
    m_strLastFolder = settings.strLastFolder;
    SetKind(settings.eKind);
    const CFleetTransferSettings& transfers = settings.transfers;
    m_strParallel = std::to_string(transfers.uParallel);
    m_strRetries = std::to_string(transfers.nRetries);
    // The fit to the route is stored as a flag but shown as the word auto, in the box that
    // otherwise holds a number; CurrentSettings and ReadOptions turn the word back into the flag.
    m_strBlockSize = transfers.bBlockSizeFitsRoute ? "auto" : NumberOrEmpty(transfers.uBlockSize);
    m_strWindowSize = NumberOrEmpty(transfers.uWindowSize);
    m_bTransferSize = transfers.bTransferSize;
    if (settings.uWindowWidth != 0 && settings.uWindowHeight != 0) {
        m_host.SetWindowSize(
            {static_cast<int>(settings.uWindowWidth), static_cast<int>(settings.uWindowHeight)});
    }
    // Widths belong to columns by position, so a list of another length, such as the empty one of
    // fresh settings, is not used.
    if (settings.vecColumnWidths.size() == GATEWAY_COLUMN_COUNT) {
        std::vector<int> vecWidths(settings.vecColumnWidths.begin(),
                                   settings.vecColumnWidths.end());
        m_host.SetTableColumnWidths(IDC_FLEET_TABLE, vecWidths);
    }
}

std::string CFleetWindowDlg::LastFolder() const {
    return m_strFile.empty() ? m_strLastFolder : FolderOf(m_strFile);
}

CFleetSettings CFleetWindowDlg::CurrentSettings() const {
    CFleetSettings settings;
    settings.vecGateways = m_table.Hosts();
    settings.strLastFolder = LastFolder();
    settings.eKind = m_eKind;
    CFleetTransferSettings& transfers = settings.transfers;
    // Text that ReadOptions would refuse is saved here as the default, so abc for the retries
    // becomes 0. The word auto is no number either, which leaves a size of 0 beside its flag.
    transfers.uParallel = NumberIn(m_strParallel, 1, FLEET_MOST_PARALLEL, FLEET_DEFAULT_PARALLEL)
                              .value_or(FLEET_DEFAULT_PARALLEL);
    transfers.nRetries = NumberIn(m_strRetries, 0, FLEET_MOST_RETRIES, 0).value_or(0);
    transfers.bBlockSizeFitsRoute = m_strBlockSize == "auto";
    transfers.uBlockSize = static_cast<std::uint16_t>(
        NumberIn(m_strBlockSize, TFTP_MIN_BLOCK_SIZE, TFTP_MAX_BLOCK_SIZE, 0).value_or(0));
    transfers.uWindowSize = static_cast<std::uint16_t>(
        NumberIn(m_strWindowSize, TFTP_MIN_WINDOW_SIZE, TFTP_MAX_WINDOW_SIZE, 0).value_or(0));
    transfers.bTransferSize = m_bTransferSize;
    const CDialogSize size = m_host.WindowSize();
    // A negative size would turn into a huge unsigned one, so it is raised to 0, which
    // ApplySettings leaves to the toolkit.
    settings.uWindowWidth = static_cast<unsigned>(std::max(size.m_nWidth, 0));
    settings.uWindowHeight = static_cast<unsigned>(std::max(size.m_nHeight, 0));
    for (const int nWidth : m_host.TableColumnWidths(IDC_FLEET_TABLE)) {
        settings.vecColumnWidths.push_back(static_cast<unsigned>(std::max(nWidth, 0)));
    }
    return settings;
}

void CFleetWindowDlg::SaveSettings() {
    if (m_start.strSettingsFolder.empty()) {
        return;
    }
    // CurrentSettings reads the members, which lag behind the boxes until they are fetched.
    UpdateData(true);
    const std::string strProblem = CSettingsFile(m_start.strSettingsFolder).Save(CurrentSettings());
    if (!strProblem.empty()) {
        Log(strProblem);
    }
}

// As a drop would: the kind first (--type, else the file's own by its extension), then the
// gateways, then the file, whose image is made at once.
void CFleetWindowDlg::ApplyCommandLine() {
    const CFleetCommandLine& command = m_start.command;
    for (const std::string& strProblem : command.vecProblems) {
        Log(strProblem);
    }
    // An empty file name has no dot and so no kind. The kind is settled before TakeFile, because
    // Prepare makes the image for whatever m_eKind holds at that moment.
    const CUpgradeKind* pKindOfFile = KindOfFile(command.strFile);
    if (command.eKind) {
        SetKind(*command.eKind);
    } else if (pKindOfFile != nullptr) {
        SetKind(pKindOfFile->eType);
    }
    if (!command.strHostsFile.empty()) {
        ImportHosts(command.strHostsFile);
    }
    if (!command.strFile.empty()) {
        TakeFile(command.strFile);
    }
}

void CFleetWindowDlg::TakeFile(const std::string& strPath) {
    m_strFile = strPath;
    // Set before the box is written: if that write raises a change event, OnFileChanged finds the
    // text equal to m_strPreparedFile and does not begin a typing pause.
    m_strPreparedFile = strPath;
    m_host.SetControlText(IDC_FLEET_FILE, strPath);
    Prepare();
}

// Marks the kind but leaves the image alone, so a caller with a file goes on to Prepare or
// TakeFile. A kind other than the two tested falls to the firmware button.
void CFleetWindowDlg::SetKind(UpgradeFileType eKind) {
    m_eKind = eKind;
    const int nButton = eKind == UpgradeFileType::VoiceCoders ? IDC_FLEET_VOICE_CODERS
                        : eKind == UpgradeFileType::H323Stack ? IDC_FLEET_H323_STACK
                                                              : IDC_FLEET_FIRMWARE;
    CheckRadioButton(IDC_FLEET_FIRMWARE, IDC_FLEET_H323_STACK, nButton);
}

void CFleetWindowDlg::OnFirmware() {
    SetKind(UpgradeFileType::Firmware);
    Prepare();
}

void CFleetWindowDlg::OnVoiceCoders() {
    SetKind(UpgradeFileType::VoiceCoders);
    Prepare();
}

void CFleetWindowDlg::OnH323Stack() {
    SetKind(UpgradeFileType::H323Stack);
    Prepare();
}

// A path being typed is made into an image once the typing pauses, not at every key.
void CFleetWindowDlg::OnFileChanged() {
    const std::string strText = m_host.ControlText(IDC_FLEET_FILE);
    if (strText == m_strPreparedFile) {
        return;
    }
    m_strFile = strText;
    // The old image goes at once, not when the pause is over, so that StartRun cannot send it
    // under the new path.
    ForgetImage();
    PrepareSoon();
}

void CFleetWindowDlg::PrepareSoon() {
    // Each change starts the pause again: with changes at 0, 500 and 1000 ms, Prepare runs once,
    // at 1800 ms.
    m_loop.KillTimer(m_uPrepareTimer);
    m_uPrepareTimer = m_loop.SetTimer(TYPING_PAUSE_MS, TimerKind::OneShot, [this] {
        // The one-shot timer is spent, and UpdateControls takes any value but NO_TIMER as a pause
        // still running, which would keep Start disabled.
        m_uPrepareTimer = NO_TIMER;
        Prepare();
    });
    UpdateControls();
}

// The image is made for the largest block a transfer may ask for; a run whose options carry less
// is refused at its start rather than by every gateway.
void CFleetWindowDlg::Prepare() {
    m_loop.KillTimer(m_uPrepareTimer);
    m_uPrepareTimer = NO_TIMER;
    ForgetImage();
    // Notes which path the image belongs to; OnFileChanged compares the box with it, and
    // OnRowResult puts it in the history.
    m_strPreparedFile = m_strFile;
    if (m_strFile.empty()) {
        m_host.SetControlText(IDC_FLEET_SUMMARY, NO_FILE_YET);
        UpdateControls();
        return;
    }
    m_host.SetControlText(IDC_FLEET_SUMMARY, "Making the image of " + m_strFile + "...");
    m_pJob = std::make_unique<CPreparationJob>(
        m_loop, SystemFileApi(), m_strFile, m_eKind, TftpMaxFileSize(TFTP_MAX_BLOCK_SIZE),
        [this](CPreparedUpgrade&& prepared) { OnPrepared(std::move(prepared)); });
    UpdateControls();
}

void CFleetWindowDlg::OnPrepared(CPreparedUpgrade&& prepared) {
    m_pJob.reset();
    std::string strSummary;
    if (prepared.IsReady()) {
        // The image is read back before it is accepted. Without a summary m_prepared stays empty,
        // so a ready m_prepared comes with an m_summary, and StartRun relies on that.
        m_summary = SummarizeImage(prepared.image, m_eKind);
        strSummary = m_summary ? SummaryText(*m_summary)
                               : "The image made of " + m_strFile + " cannot be read back.";
    } else {
        strSummary = ReportBody(prepared.failure);
    }
    if (m_summary) {
        m_prepared = std::move(prepared);
    }
    m_host.SetControlText(IDC_FLEET_SUMMARY, strSummary);
    Log(strSummary);
    UpdateControls();
}

// Job, image and summary go together, so that no summary of one file is left beside the image of
// another.
void CFleetWindowDlg::ForgetImage() {
    m_pJob.reset();
    m_prepared = CPreparedUpgrade();
    m_summary.reset();
}

void CFleetWindowDlg::OnBrowse() {
    const CUpgradeKind* pKind = FindUpgradeKind(m_eKind);
    const std::string strFilter = std::string(pKind->pszBrowseFilter) + ALL_FILES_FILTER;
    const std::optional<std::string> path = m_host.BrowseForFile(strFilter.c_str(), LastFolder());
    if (path) {
        TakeFile(*path);
    }
}

void CFleetWindowDlg::OnAdd() {
    const std::string strProblem = m_table.AddLines(m_host.ControlText(IDC_FLEET_NEW_GATEWAYS));
    // On a problem the typed lines stay in the box and get the focus, ready to be corrected; the
    // box is emptied only when there is none.
    if (!strProblem.empty()) {
        Log(strProblem);
        m_host.FocusControl(IDC_FLEET_NEW_GATEWAYS);
        return;
    }
    m_host.SetControlText(IDC_FLEET_NEW_GATEWAYS, "");
    TableChanged();
}

void CFleetWindowDlg::OnImport() {
    const std::optional<std::string> path = m_host.BrowseForFile(HOSTS_FILTER, LastFolder());
    if (path) {
        ImportHosts(*path);
    }
}

void CFleetWindowDlg::ImportHosts(const std::string& strPath) {
    const std::size_t uBefore = m_table.RowCount();
    const std::string strProblem = m_table.Import(strPath);
    // The number told is the growth of the table: 12 rows before and 20 after make 8 gateways.
    Log(strProblem.empty()
            ? std::to_string(m_table.RowCount() - uBefore) + " gateways added from " + strPath + "."
            : strProblem);
    TableChanged();
}

void CFleetWindowDlg::OnRemove() {
    // The Delete key can lead here during a run too, as UpdateControls disables the button but not
    // the table.
    if (IsRunning()) {
        return;
    }
    m_table.Remove(m_host.SelectedTableRows(IDC_FLEET_TABLE));
    TableChanged();
}

void CFleetWindowDlg::OnClear() {
    if (IsRunning()) {
        return;
    }
    m_table.Clear();
    TableChanged();
}

void CFleetWindowDlg::OnStart() {
    // All rows are taken, those already complete too; OnRetryFailed is the way to send to the
    // failed ones alone.
    std::vector<std::size_t> vecRows(m_table.RowCount());
    for (std::size_t i = 0; i < vecRows.size(); ++i) {
        vecRows[i] = i;
    }
    StartRun(std::move(vecRows));
}

void CFleetWindowDlg::OnRetryFailed() {
    StartRun(m_table.FailedRows());
}

std::optional<CFleetTransferSettings> CFleetWindowDlg::ReadOptions() {
    CFleetTransferSettings transfers;
    const auto parallel = NumberIn(m_strParallel, 1, FLEET_MOST_PARALLEL, FLEET_DEFAULT_PARALLEL);
    const auto retries = NumberIn(m_strRetries, 0, FLEET_MOST_RETRIES, 0);
    const bool bAuto = m_strBlockSize == "auto";
    // The word auto counts as 0 here so that it passes the checks below; bBlockSizeFitsRoute then
    // carries its meaning.
    const auto block = bAuto
                           ? std::optional(0U)
                           : NumberIn(m_strBlockSize, TFTP_MIN_BLOCK_SIZE, TFTP_MAX_BLOCK_SIZE, 0);
    const auto window = NumberIn(m_strWindowSize, TFTP_MIN_WINDOW_SIZE, TFTP_MAX_WINDOW_SIZE, 0);
    const std::pair<bool, std::pair<int, std::string>> checks[] = {
        {parallel.has_value(),
         {IDC_FLEET_PARALLEL,
          "Parallel transfers: a number from 1 to " + std::to_string(FLEET_MOST_PARALLEL) + "."}},
        {retries.has_value(),
         {IDC_FLEET_RETRIES,
          "Retries: a number from 0 to " + std::to_string(FLEET_MOST_RETRIES) + "."}},
        {block.has_value(),
         {IDC_FLEET_BLOCK_SIZE, "Block size: empty, auto, or a number from 8 to 65464."}},
        {window.has_value(),
         {IDC_FLEET_WINDOW_SIZE, "Window size: empty, or a number from 1 to 65535."}},
    };
    // The first bad box in this order is told and focused, and the others wait for the next try.
    // Past the loop all four values are known to be there, so they can be dereferenced.
    for (const auto& [bGood, problem] : checks) {
        if (!bGood) {
            Log(problem.second);
            m_host.FocusControl(problem.first);
            return std::nullopt;
        }
    }
    transfers.uParallel = *parallel;
    transfers.nRetries = *retries;
    transfers.uBlockSize = static_cast<std::uint16_t>(*block);
    transfers.bBlockSizeFitsRoute = bAuto;
    transfers.uWindowSize = static_cast<std::uint16_t>(*window);
    transfers.bTransferSize = m_bTransferSize;
    return transfers;
}

void CFleetWindowDlg::StartRun(std::vector<std::size_t> vecRows) {
    if (IsRunning() || !m_prepared.IsReady() || vecRows.empty()) {
        return;
    }
    UpdateData(true);
    const std::optional<CFleetTransferSettings> transfers = ReadOptions();
    if (!transfers) {
        return;
    }
    const CTftpOptions options{transfers->uBlockSize, transfers->uWindowSize,
                               transfers->bTransferSize, transfers->bBlockSizeFitsRoute};
    const std::size_t uLargestBlock = options.LargestBlockSize();
    if (static_cast<std::int64_t>(m_summary->uImageSize) > TftpMaxFileSize(uLargestBlock)) {
        Log("The image is too large for blocks of " + std::to_string(uLargestBlock) +
            " bytes: ask for a larger block size.");
        m_host.FocusControl(IDC_FLEET_BLOCK_SIZE);
        return;
    }
    // The run gets a duplicate of the descriptor while m_prepared keeps its own, so a retry after
    // the run needs no new image.
    CHeldFile image(SystemFileApi().Duplicate(m_prepared.image.Descriptor()),
                    m_prepared.image.Path());
    if (!image.IsHeld()) {
        Log("The image cannot be read again: " + m_prepared.image.Path());
        return;
    }
    // Saved only once the options have passed, so that what is stored here is what the run uses.
    SaveSettings();
    CFleetPlan plan{std::move(image),    m_prepared.pszRemoteName,
                    m_start.uServerPort, transfers->uParallel,
                    transfers->nRetries, options,
                    REFRESH_MS,          {}};
    IFleetRunView& view = *this;
    m_pRun = std::make_unique<CFleetRun>(m_loop, m_table, std::move(vecRows), std::move(plan),
                                         m_summary->uImageSize, view);
    // The timer is set before Start, so that if the run ends inside Start, OnRunDone has the
    // timer's number to kill.
    m_uTotalsTimer = m_loop.SetTimer(REFRESH_MS, TimerKind::Periodic, [this] { ShowTotals(); });
    UpdateControls();
    m_pRun->Start();
}

void CFleetWindowDlg::OnCancelAll() {
    if (IsRunning()) {
        m_pRun->CancelAll();
    }
}

void CFleetWindowDlg::OnCancelSelected() {
    if (IsRunning()) {
        m_pRun->CancelRows(m_host.SelectedTableRows(IDC_FLEET_TABLE));
    }
}

void CFleetWindowDlg::OnExport() {
    const std::optional<std::string> path = m_host.BrowseForSaveFile(EXPORT_FILTER, LastFolder());
    if (!path) {
        return;
    }
    CTableText text;
    // Headings come from the template and cells from the GatewayColumn numbers, so both must keep
    // the columns in the same order.
    for (const CTableColumn& column : TableColumns()) {
        text.vecColumns.emplace_back(column.m_pszCaption);
    }
    for (std::size_t uRow = 0; uRow < m_table.RowCount(); ++uRow) {
        std::vector<std::string>& vecCells = text.vecRows.emplace_back();
        for (std::size_t uColumn = 0; uColumn < GATEWAY_COLUMN_COUNT; ++uColumn) {
            vecCells.push_back(m_table.CellText(uRow, static_cast<GatewayColumn>(uColumn)));
        }
    }
    // The name chosen decides the format, not the filter picked: list.JSONL becomes JSON Lines,
    // and any other ending, or none, becomes CSV.
    const ExportFormat eFormat =
        EndsWithNoCase(*path, ".jsonl") ? ExportFormat::JsonLines : ExportFormat::Csv;
    const std::string strProblem = ExportTable(*path, eFormat, text);
    Log(strProblem.empty() ? "The table is written to " + *path + "." : strProblem);
}

void CFleetWindowDlg::OnSelectionChanged() {
    UpdateControls();
}

// A file of one of the kinds is the file to send, as of its kind; any other is a hosts file.
void CFleetWindowDlg::OnFilesDropped() {
    if (IsRunning()) {
        Log("Files dropped while gateways are being upgraded are left alone.");
        return;
    }
    // The files are taken one after another: of several upgrade files the last is the one to send,
    // as each TakeFile replaces the image before it, while hosts files add to the table.
    for (const std::string& strPath : m_host.DroppedFiles()) {
        const CUpgradeKind* pKind = KindOfFile(strPath);
        if (pKind != nullptr) {
            SetKind(pKind->eType);
            TakeFile(strPath);
        } else {
            ImportHosts(strPath);
        }
    }
}

void CFleetWindowDlg::OnClose() {
    // OnCancel does the work and reads this flag to tell the close box from Escape, so the close
    // event has to come first.
    m_bClosing = true;
}

// Escape while gateways are being upgraded cancels them and keeps the window, whose rows then
// tell how each ended; the close box, or Escape once nothing runs, ends the window.
void CFleetWindowDlg::OnCancel() {
    if (IsRunning()) {
        m_pRun->CancelAll();
        if (!m_bClosing) {
            return;
        }
    }
    // The boxes, the window size and the column widths are read from the controls, so this goes
    // before the base class ends the window.
    SaveSettings();
    ForgetImage();
    CDialogLogic::OnCancel();
}

void CFleetWindowDlg::OnRowChanged(std::size_t uRow) {
    m_host.RefreshTableRows(IDC_FLEET_TABLE, uRow, uRow);
}

void CFleetWindowDlg::OnRunLog(const std::string& strLine) {
    Log(strLine);
}

void CFleetWindowDlg::OnRowResult(std::size_t /*uRow*/, const CGatewayResult& result) {
    if (m_start.strStateFolder.empty()) {
        return;
    }
    CHistoryEntry entry;
    entry.time = std::chrono::system_clock::now();
    // Kind and file are still those of the image being sent: while a run goes on, the controls
    // that change them are disabled and dropped files are refused.
    entry.eKind = m_eKind;
    entry.strFile = m_strPreparedFile;
    entry.nCrc = m_summary ? m_summary->uCrc : 0;
    const std::string strProblem = CFleetHistory(m_start.strStateFolder).Append(result, entry);
    if (!strProblem.empty()) {
        Log(strProblem);
    }
}

void CFleetWindowDlg::OnRunDone() {
    // With the timer gone nothing would let out the last lines held back by Log, so ShowTotals is
    // called once more and flushes them.
    m_loop.KillTimer(m_uTotalsTimer);
    m_uTotalsTimer = NO_TIMER;
    ShowTotals();
    UpdateControls();
}

void CFleetWindowDlg::TableChanged() {
    // The control learns here how many rows it has to show, so adding or removing rows has to end
    // in this call.
    m_host.SetTableRowCount(IDC_FLEET_TABLE, m_table.RowCount());
    ShowTotals();
    UpdateControls();
}

void CFleetWindowDlg::ShowTotals() {
    // The timer calls this every 250 ms during a run, four times a second, which is how the lines
    // held back by Log reach the window.
    FlushLog();
    if (m_pRun == nullptr) {
        m_host.SetControlText(IDC_FLEET_TOTALS,
                              std::to_string(m_table.RowCount()) + " gateways listed.");
        return;
    }
    const CRunTotals totals = m_pRun->Totals();
    // Minutes are not carried into hours: 125000 ms shows as 2:05 and 3725000 ms as 62:05.
    const std::uint64_t uSeconds = totals.uElapsedMs / 1000;
    // The words take 60 characters, the seconds two and the six other numbers at most 20 digits
    // each, so the longest text is 182 characters and fits.
    char szText[200];
    std::snprintf(szText, sizeof szText,
                  "%zu complete, %zu failed, %zu running, %zu to go; %llu bytes sent; %llu:%02llu "
                  "elapsed",
                  totals.uComplete, totals.uFailed, totals.uRunning, totals.uToGo,
                  static_cast<unsigned long long>(totals.uBytesSent),
                  static_cast<unsigned long long>(uSeconds / 60),
                  static_cast<unsigned long long>(uSeconds % 60));
    m_host.SetControlText(IDC_FLEET_TOTALS, szText);
}

void CFleetWindowDlg::UpdateControls() {
    const bool bRunning = IsRunning();
    const bool bIdle = !bRunning;
    // An image counts as ready only when no job is making another and no typing pause is running,
    // as either means that the path or the kind has moved on.
    const bool bReady = m_prepared.IsReady() && m_pJob == nullptr && m_uPrepareTimer == NO_TIMER;
    const bool bRows = m_table.RowCount() != 0;
    const bool bSelected = !m_host.SelectedTableRows(IDC_FLEET_TABLE).empty();
    // Most entries follow from whether a run is on. Export asks only for rows, so the table can be
    // written in the middle of a run as it then stands.
    const std::pair<int, bool> states[] = {
        {IDC_FLEET_FIRMWARE, bIdle},
        {IDC_FLEET_VOICE_CODERS, bIdle},
        {IDC_FLEET_H323_STACK, bIdle},
        {IDC_FLEET_FILE, bIdle},
        {IDC_FLEET_BROWSE, bIdle},
        {IDC_FLEET_NEW_GATEWAYS, bIdle},
        {IDC_FLEET_ADD, bIdle},
        {IDC_FLEET_IMPORT, bIdle},
        {IDC_FLEET_REMOVE, bIdle && bSelected},
        {IDC_FLEET_CLEAR, bIdle && bRows},
        {IDC_FLEET_PARALLEL, bIdle},
        {IDC_FLEET_RETRIES, bIdle},
        {IDC_FLEET_BLOCK_SIZE, bIdle},
        {IDC_FLEET_WINDOW_SIZE, bIdle},
        {IDC_FLEET_TSIZE, bIdle},
        {IDC_FLEET_START, bIdle && bReady && bRows},
        {IDC_FLEET_CANCEL_ALL, bRunning},
        {IDC_FLEET_CANCEL_SELECTED, bRunning && bSelected},
        {IDC_FLEET_RETRY_FAILED, bIdle && bReady && !m_table.FailedRows().empty()},
        {IDC_FLEET_EXPORT, bRows},
    };
    for (const auto& [nId, bEnable] : states) {
        m_host.EnableControl(nId, bEnable);
    }
}

// While gateways run, their lines go to the log together at each redraw: a hundred transfers that
// start or end in one turn of the loop would otherwise lay out and scroll the log a hundred times.
void CFleetWindowDlg::Log(const std::string& strLine) {
    // A line joins the pending text even when it is written at once, so it cannot overtake lines
    // held back earlier.
    m_strPendingLog += strLine;
    m_strPendingLog += "\r\n";
    if (!IsRunning()) {
        FlushLog();
    }
}

void CFleetWindowDlg::FlushLog() {
    // Redraws with nothing new to tell leave the log control untouched.
    if (!m_strPendingLog.empty()) {
        m_host.AppendStatusText(IDC_FLEET_LOG, m_strPendingLog.c_str());
        m_strPendingLog.clear();
    }
}
