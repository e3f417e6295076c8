#pragma once

#include <utility>

#include "app/win32/win32_dialog_host.h"
#include "app/win32/win32_event_loop.h"

// The loop of a dialog's engine, a base of its own so that it is made before the dialog's logic
// and outlives it.
class CWin32DialogLoop {
protected:
    CWin32EventLoop m_win32Loop;
};

// The dialog whose logic is TLogic, as a Win32 dialog box built from TLogic::Template(): one
// object that is both, as a classic dialog class is. The constructor's arguments go to TLogic
// after the host and the loop; the logic initialises when the window is created.
template <class TLogic>
class CWin32Dialog final : private CWin32DialogLoop, public CWin32DialogHost, public TLogic {
public:
    template <class... TArgs>
    explicit CWin32Dialog(TArgs&&... args)
        : CWin32DialogHost(TLogic::Template()),
          TLogic(static_cast<CWin32DialogHost&>(*this), m_win32Loop, std::forward<TArgs>(args)...) {
        Attach(*this);
    }

    // No event reaches the logic while its members go.
    ~CWin32Dialog() override { Detach(); }
};
