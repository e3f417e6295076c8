// Renders the two Win32 dialog boxes into PNG pictures for the documentation, as the Qt renderer
// does for the Qt windows: the upgrade dialog during an upgrade, and the client utility dialog
// after a download. The reports are handed to the dialogs as the engine hands them over; nothing
// goes on the network. Usage: voipupgrade-render-windows-dialogs OUTPUT_DIR

#include <windows.h>

#include <wincodec.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "app/client_dlg.h"
#include "app/resource.h"
#include "app/upgrade_dlg.h"
#include "app/win32/utf8_command_line.h"
#include "app/win32/win32_dialog.h"
#include "image/path_name.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr const char* GATEWAY_IP = "10.0.0.5";

// Releases a COM interface when it goes.
template <class TInterface>
class CComRef {
public:
    CComRef() = default;
    ~CComRef() {
        if (m_pInterface != nullptr) {
            m_pInterface->Release();
        }
    }
    CComRef(const CComRef&) = delete;
    CComRef& operator=(const CComRef&) = delete;

    TInterface* operator->() const { return m_pInterface; }
    TInterface* Get() const { return m_pInterface; }
    TInterface** Out() { return &m_pInterface; }

private:
    TInterface* m_pInterface = nullptr;
};

bool WritePng(HBITMAP hBitmap, const std::wstring& strPath) {
    CComRef<IWICImagingFactory> factory;
    CComRef<IWICBitmap> bitmap;
    CComRef<IWICStream> stream;
    CComRef<IWICBitmapEncoder> encoder;
    CComRef<IWICBitmapFrameEncode> frame;
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(factory.Out()))) &&
           SUCCEEDED(factory->CreateBitmapFromHBITMAP(hBitmap, nullptr, WICBitmapIgnoreAlpha,
                                                      bitmap.Out())) &&
           SUCCEEDED(factory->CreateStream(stream.Out())) &&
           SUCCEEDED(stream->InitializeFromFilename(strPath.c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) &&
           SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder->CreateNewFrame(frame.Out(), nullptr)) &&
           SUCCEEDED(frame->Initialize(nullptr)) &&
           SUCCEEDED(frame->WriteSource(bitmap.Get(), nullptr)) && SUCCEEDED(frame->Commit()) &&
           SUCCEEDED(encoder->Commit());
}

// Lets the window and its controls paint themselves.
void PaintNow(HWND hWnd) {
    RedrawWindow(hWnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The whole window, its frame and caption included, as the system painted it.
bool SaveWindowPicture(HWND hWnd, const std::wstring& strPath) {
    PaintNow(hWnd);
    RECT rect;
    GetWindowRect(hWnd, &rect);
    const int nWidth = rect.right - rect.left;
    const int nHeight = rect.bottom - rect.top;
    HDC hWindow = GetWindowDC(hWnd);
    HDC hMemory = CreateCompatibleDC(hWindow);
    HBITMAP hBitmap = CreateCompatibleBitmap(hWindow, nWidth, nHeight);
    HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
    const bool bCopied = BitBlt(hMemory, 0, 0, nWidth, nHeight, hWindow, 0, 0, SRCCOPY) != FALSE;
    SelectObject(hMemory, hOld);
    const bool bSaved = bCopied && WritePng(hBitmap, strPath);
    DeleteObject(hBitmap);
    DeleteDC(hMemory);
    ReleaseDC(hWnd, hWindow);
    return bSaved;
}

// nFocusId: the control that has the focus after what the operator did last.
bool Save(CWin32DialogHost& dialog, int nFocusId, const std::string& strFolder,
          const char* pszName) {
    dialog.FocusControl(nFocusId);
    // The focus selects the whole text of an edit box; an operator who clicked into it sees none.
    SendMessageW(dialog.Control(nFocusId), EM_SETSEL, static_cast<WPARAM>(-1), 0);
    const std::string strPath = JoinPath(strFolder, pszName);
    if (!SaveWindowPicture(dialog.Window(), WideText(strPath.c_str()))) {
        std::fprintf(stderr, "cannot write %s\n", strPath.c_str());
        return false;
    }
    std::printf("%s\n", strPath.c_str());
    return true;
}

void Report(ITftpOwner& owner, std::initializer_list<CTftpReport> reports) {
    for (const CTftpReport& report : reports) {
        owner.OnTftpStatus(report);
    }
}

CTftpReport Connected(std::uint64_t uPort) {
    return CTftpReport(TftpReportCode::Connected, GATEWAY_IP, {}, uPort);
}

const CTftpReport TICK(TftpReportCode::ProgressTick);

bool RenderUpgradeDialog(const std::string& strFolder) {
    CUpgradeCommandLineInfo cmdInfo;
    cmdInfo.m_bGatewayIPGiven = true;
    cmdInfo.m_strGatewayIP = GATEWAY_IP;
    CWin32Dialog<CUpgradeDlg> dlg(cmdInfo);
    if (!dlg.Create()) {
        return false;
    }
    dlg.SetControlText(IDC_FILE_PATH, "C:\\Users\\operator\\firmware\\gw-5.2.bin");
    dlg.EnableControl(IDC_START_UPGRADE, false);
    Report(dlg, {CTftpReport(TftpReportCode::PreparingUpgrade),
                 CTftpReport(TftpReportCode::StartingSession), Connected(49152),
                 CTftpReport(TftpReportCode::TransferringData), TICK, TICK, TICK});
    return Save(dlg, IDC_UPGRADE_STATUS, strFolder, "upgrade-dialog-windows.png");
}

bool RenderClientDialog(const std::string& strFolder) {
    CWin32Dialog<CClientDlg> dlg;
    if (!dlg.Create()) {
        return false;
    }
    dlg.SetControlText(IDC_REMOTE_HOST, GATEWAY_IP);
    dlg.SetControlText(IDC_REMOTE_FILE, "config.ini");
    dlg.SetControlText(IDC_DEST_DIR, "C:\\Users\\operator\\backup");
    dlg.SetControlText(IDC_LOCAL_FILE, "C:\\Users\\operator\\firmware\\gw-5.2.bin");
    Report(dlg, {CTftpReport(TftpReportCode::StartingSession), Connected(49153),
                 CTftpReport(TftpReportCode::TransferringData),
                 CTftpReport(TftpReportCode::DownloadComplete, {}, {}, 2310)});
    return Save(dlg, IDC_DOWNLOAD, strFolder, "client-dialog-windows.png");
}

}  // namespace

int main(int argc, char** argv) {
    const CUtf8CommandLine commandLine(argc, argv);
    if (commandLine.Argc() != 2) {
        std::fputs("usage: voipupgrade-render-windows-dialogs OUTPUT_DIR\n", stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string strFolder = commandLine.Argv()[1];
    return RenderUpgradeDialog(strFolder) && RenderClientDialog(strFolder) ? 0 : 1;
}
