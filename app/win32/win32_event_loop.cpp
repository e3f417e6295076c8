#include "app/win32/win32_event_loop.h"

#include <utility>

namespace {

constexpr const wchar_t* WINDOW_CLASS = L"VoipUpgradeEventLoop";
constexpr UINT WM_LOOP_WAKE = WM_APP;
// Each watch gets a message of its own from this range, taken in turn, so that a notification
// still queued for a socket that was unwatched is told from one of a new socket that the system
// gave the same handle.
constexpr UINT WM_FIRST_SOCKET = WM_APP + 1;
constexpr UINT SOCKET_MESSAGES = 0x3FFF;

void RegisterWindowClass(WNDPROC pfnProc) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = pfnProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = WINDOW_CLASS;
    // A second loop of the process finds the class already there, which is what it needs.
    RegisterClassExW(&windowClass);
}

}  // namespace

CWin32EventLoop::CWin32EventLoop() : m_uStartMs(GetTickCount64()) {
    RegisterWindowClass(&CWin32EventLoop::WindowProc);
    m_hWnd = CreateWindowExW(0, WINDOW_CLASS, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CWin32EventLoop::~CWin32EventLoop() {
    for (const auto& [hSocket, watch] : m_mapWatches) {
        WSAAsyncSelect(static_cast<SOCKET>(hSocket), m_hWnd, 0, 0);
    }
    DestroyWindow(m_hWnd);
}

LRESULT CALLBACK CWin32EventLoop::WindowProc(HWND hWnd, UINT uMessage, WPARAM wParam,
                                             LPARAM lParam) {
    auto* pLoop = reinterpret_cast<CWin32EventLoop*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (pLoop != nullptr && pLoop->OnMessage(uMessage, wParam, lParam)) {
        return 0;
    }
    return DefWindowProcW(hWnd, uMessage, wParam, lParam);
}

bool CWin32EventLoop::OnMessage(UINT uMessage, WPARAM wParam, LPARAM lParam) {
    if (uMessage == WM_TIMER) {
        OnTimer(static_cast<TimerId>(wParam));
        return true;
    }
    if (uMessage == WM_LOOP_WAKE) {
        m_wakes.RunAsked();
        return true;
    }
    if (uMessage >= WM_FIRST_SOCKET && uMessage < WM_FIRST_SOCKET + SOCKET_MESSAGES) {
        OnSocketMessage(uMessage, static_cast<SocketHandle>(wParam), lParam);
        return true;
    }
    return false;
}

TimerId CWin32EventLoop::SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) {
    const TimerId uTimerId = ++m_uLastTimerId;
    m_mapTimers[uTimerId] = CTimer{eKind, std::move(fnProc)};
    ::SetTimer(m_hWnd, uTimerId, uDelayMs, nullptr);
    return uTimerId;
}

void CWin32EventLoop::KillTimer(TimerId uTimerId) {
    if (m_mapTimers.erase(uTimerId) != 0) {
        ::KillTimer(m_hWnd, uTimerId);
    }
}

// A WM_TIMER already queued for a timer killed since then finds no entry and is dropped. The
// callback runs from here, since it may kill its own timer and so remove the entry.
void CWin32EventLoop::OnTimer(TimerId uTimerId) {
    const auto it = m_mapTimers.find(uTimerId);
    if (it == m_mapTimers.end()) {
        return;
    }
    TimerProc fnProc;
    if (it->second.eKind == TimerKind::OneShot) {
        fnProc = std::move(it->second.fnProc);
        KillTimer(uTimerId);
    } else {
        fnProc = it->second.fnProc;
    }
    fnProc();
}

UINT CWin32EventLoop::NextSocketMessage() {
    m_uLastSocketMessage = (m_uLastSocketMessage + 1) % SOCKET_MESSAGES;
    return WM_FIRST_SOCKET + m_uLastSocketMessage;
}

bool CWin32EventLoop::WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) {
    if (hSocket == INVALID_SOCKET_HANDLE) {
        return false;
    }
    UnwatchSocket(hSocket);
    if (pOwner == nullptr) {
        return true;
    }
    const UINT uMessage = NextSocketMessage();
    if (WSAAsyncSelect(static_cast<SOCKET>(hSocket), m_hWnd, uMessage, FD_READ) != 0) {
        return false;
    }
    m_mapWatches[hSocket] = CWatch{pOwner, uMessage};
    return true;
}

void CWin32EventLoop::UnwatchSocket(SocketHandle hSocket) {
    if (m_mapWatches.erase(hSocket) != 0) {
        WSAAsyncSelect(static_cast<SOCKET>(hSocket), m_hWnd, 0, 0);
    }
}

void CWin32EventLoop::OnSocketMessage(UINT uMessage, SocketHandle hSocket, LPARAM lParam) {
    const auto it = m_mapWatches.find(hSocket);
    if (it == m_mapWatches.end() || it->second.uMessage != uMessage ||
        WSAGETSELECTEVENT(lParam) != FD_READ) {
        return;
    }
    it->second.pOwner->OnSocketReadable();
}

std::uint64_t CWin32EventLoop::NowMs() const {
    return GetTickCount64() - m_uStartMs;
}

WakeId CWin32EventLoop::AddWake(WakeProc fnProc, std::error_code& error) {
    const WakeId uWakeId = m_wakes.Add(std::move(fnProc));
    if (uWakeId == NO_WAKE) {
        error = std::make_error_code(std::errc::no_buffer_space);
    }
    return uWakeId;
}

void CWin32EventLoop::RemoveWake(WakeId uWakeId) {
    m_wakes.Remove(uWakeId);
}

// PostMessage may be called from any thread; wakes asked for again before the message is handled
// run once, as the slots keep a flag and not a count.
void CWin32EventLoop::Wake(WakeId uWakeId) {
    m_wakes.Ask(uWakeId);
    PostMessageW(m_hWnd, WM_LOOP_WAKE, 0, 0);
}
