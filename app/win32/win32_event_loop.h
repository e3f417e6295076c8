#pragma once

#include <winsock2.h>

#include <windows.h>

#include <cstdint>
#include <map>

#include "platform/event_loop.h"
#include "platform/wake_slots.h"

// The event loop of a window's thread: socket readability through WSAAsyncSelect (a message per
// datagram), timers through SetTimer and wakes through a posted message, all sent to a
// message-only window of its own. Whatever pumps the thread's messages (a dialog's loop, a
// message box, the open-file dialog) delivers them, on that thread, which must also be the one
// that calls this object.
class CWin32EventLoop final : public IEventLoop {
public:
    CWin32EventLoop();
    ~CWin32EventLoop() override;
    CWin32EventLoop(const CWin32EventLoop&) = delete;
    CWin32EventLoop& operator=(const CWin32EventLoop&) = delete;

    TimerId SetTimer(std::uint32_t uDelayMs, TimerKind eKind, TimerProc fnProc) override;
    void KillTimer(TimerId uTimerId) override;
    bool WatchSocket(SocketHandle hSocket, ISocketOwner* pOwner) override;
    void UnwatchSocket(SocketHandle hSocket) override;
    std::uint64_t NowMs() const override;
    WakeId AddWake(WakeProc fnProc, std::error_code& error) override;
    void RemoveWake(WakeId uWakeId) override;
    void Wake(WakeId uWakeId) override;

private:
    struct CTimer {
        TimerKind eKind;
        TimerProc fnProc;
    };

    struct CWatch {
        ISocketOwner* pOwner;
        UINT uMessage;
    };

    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam);
    bool OnMessage(UINT uMessage, WPARAM wParam, LPARAM lParam);
    void OnTimer(TimerId uTimerId);
    void OnSocketMessage(UINT uMessage, SocketHandle hSocket, LPARAM lParam);
    UINT NextSocketMessage();

    HWND m_hWnd = nullptr;
    std::map<TimerId, CTimer> m_mapTimers;
    std::map<SocketHandle, CWatch> m_mapWatches;
    TimerId m_uLastTimerId = NO_TIMER;
    UINT m_uLastSocketMessage = 0;
    ULONGLONG m_uStartMs;
    CWakeSlots m_wakes;
};
