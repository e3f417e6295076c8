#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/dialog_logic.h"
#include "app/dialog_template.h"
#include "app/fleet_run.h"
#include "app/fleet_settings.h"
#include "app/fleet_window_start.h"
#include "app/gateway_table.h"
#include "app/image_summary.h"
#include "image/upgrade_file_type.h"
#include "platform/event_loop.h"
#include "tftp/preparation_job.h"
#include "tftp/upgrade_preparation.h"

// The operator's window over many gateways: the kind and the file, made into an image once and
// summed up before anything is sent; the table of gateways; the options; runs of every gateway or
// of the failed ones, with one or all cancelled; a totals line and a log. What the operator set
// is remembered across runs, and every gateway's result goes to the history.
class CFleetWindowDlg : public CDialogLogic, private IFleetRunView {
public:
    // loop runs the fleet and must outlive the dialog.
    CFleetWindowDlg(IDialogHost& host, IEventLoop& loop, CFleetWindowStart start);
    ~CFleetWindowDlg() override;

    static const CDialogTemplate& Template() { return FleetWindowTemplate(); }

    void OnInitDialog() override;
    CTableCell TableCell(int nId, std::size_t uRow, std::size_t uColumn) const override;

    // For tests and the bench: the table, and whether a run or a preparation stands.
    const CGatewayTable& Gateways() const { return m_table; }
    bool IsRunning() const { return m_pRun != nullptr && !m_pRun->IsFinished(); }
    bool IsPreparing() const { return m_pJob != nullptr; }
    bool HasImage() const { return m_prepared.IsReady(); }

protected:
    std::span<const CMessageEntry> MessageMap() const override;
    void DoDataExchange(bool bSaveAndValidate) override;
    void OnCancel() override;

private:
    void OnRowChanged(std::size_t uRow) override;
    void OnRunLog(const std::string& strLine) override;
    void OnRowResult(std::size_t uRow, const CGatewayResult& result) override;
    void OnRunDone() override;

    void OnFirmware();
    void OnVoiceCoders();
    void OnH323Stack();
    void OnFileChanged();
    void OnBrowse();
    void OnAdd();
    void OnImport();
    void OnRemove();
    void OnClear();
    void OnStart();
    void OnCancelAll();
    void OnCancelSelected();
    void OnRetryFailed();
    void OnExport();
    void OnSelectionChanged();
    void OnFilesDropped();
    void OnClose();

    void ApplySettings(const CFleetSettings& settings);
    // Where the operator's file was last chosen from: every file dialog of the window opens there.
    std::string LastFolder() const;
    CFleetSettings CurrentSettings() const;
    void SaveSettings();
    void ApplyCommandLine();
    void TakeFile(const std::string& strPath);
    void SetKind(UpgradeFileType eKind);
    void PrepareSoon();
    void Prepare();
    void OnPrepared(CPreparedUpgrade&& prepared);
    void ForgetImage();
    std::optional<CFleetTransferSettings> ReadOptions();
    void StartRun(std::vector<std::size_t> vecRows);
    void ImportHosts(const std::string& strPath);
    void TableChanged();
    void ShowTotals();
    void UpdateControls();
    void Log(const std::string& strLine);
    void FlushLog();

    static const CMessageEntry MESSAGE_MAP[];

    IEventLoop& m_loop;
    CFleetWindowStart m_start;
    CGatewayTable m_table;
    UpgradeFileType m_eKind = UpgradeFileType::Firmware;
    std::string m_strFile;
    std::string m_strPreparedFile;  // what m_prepared, or the job under way, was made of
    std::string m_strLastFolder;
    std::string m_strParallel;
    std::string m_strRetries;
    std::string m_strBlockSize;
    std::string m_strWindowSize;
    bool m_bTransferSize = false;
    std::unique_ptr<CPreparationJob> m_pJob;
    CPreparedUpgrade m_prepared;
    std::optional<CImageSummary> m_summary;
    std::unique_ptr<CFleetRun> m_pRun;
    TimerId m_uPrepareTimer = NO_TIMER;
    TimerId m_uTotalsTimer = NO_TIMER;
    std::string m_strPendingLog;  // lines of a run not yet in the log
    bool m_bClosing = false;      // the close box, rather than Escape
};
