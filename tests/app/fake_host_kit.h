/*
 * Runs one dialog's logic with no toolkit and no real waiting. Open builds a fake window and the
 * logic on it; Type, Click and Close act on that window as a user would; RunUntil and RunFor move
 * the shared loop on, so that logic and server can answer each other. The remaining getters read
 * back what the window shows.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/dialog_logic.h"
#include "app/resource.h"
#include "platform/poll_event_loop.h"
#include "tests/app/fake_dialog_host.h"
#include "tests/app/scoped_server_port.h"
#include "tests/support/fake_tftp_server.h"

// A dialog's logic in a fake window, its engine and the fake server on one loop in virtual time:
// the host kit of the transfer-dialog contract without a toolkit, and the set-up of the logic's
// own tests.
class CFakeHostKit {
public:
    CPollEventLoop& Loop() { return m_loop; }
    CFakeTftpServer& Server() { return m_server; }
    CFakeDialogHost& Host() { return *m_pHost; }

    template <class TLogic, class... TArgs>
    TLogic& Open(TArgs&... args) {
        // The old logic holds a reference to the old host, so it must go before that host is
        // replaced.
        m_pLogic.reset();
        m_pHost = std::make_unique<CFakeDialogHost>(TLogic::Template().m_controls);
        auto pLogic = std::make_unique<TLogic>(*m_pHost, m_loop, args...);
        TLogic& logic = *pLogic;
        m_pLogic = std::move(pLogic);
        m_pHost->Attach(logic);
        logic.OnInitDialog();
        return logic;
    }

    void Type(int nId, const std::string& strText) { m_pHost->Type(nId, strText); }
    void Click(int nId) { m_pHost->Click(nId); }
    void Close() { m_pHost->Close(); }

    std::string StatusText(int nId) const { return m_pHost->ShownText(nId); }
    bool IsEnabled(int nId) const { return m_pHost->IsEnabled(nId); }
    bool IsOpen() const { return !m_pHost->EndResult(); }
    // A window still open gives 0 as well; IsOpen tells the two apart.
    int EndResult() const { return m_pHost->EndResult().value_or(0); }

    bool RunUntil(const std::function<bool()>& fnDone, int nMaxMs) {
        return m_loop.RunUntil(fnDone, static_cast<std::uint64_t>(nMaxMs));
    }
    void RunFor(int nMs) {
        m_loop.RunUntil([] { return false; }, static_cast<std::uint64_t>(nMs));
    }

private:
    std::uint16_t StartServer() {
        EXPECT_TRUE(m_server.Start());
        return m_server.Port();
    }

    CPollEventLoop m_loop{CPollEventLoop::Clock::Virtual};
    CFakeTftpServer m_server{m_loop, [this] { return m_loop.NowMs(); }};
    // StartServer runs while the members are being built, so m_server must stay declared above
    // this one.
    CScopedServerPort m_port{StartServer()};
    std::unique_ptr<CFakeDialogHost> m_pHost;
    std::unique_ptr<CDialogLogic> m_pLogic;
};
