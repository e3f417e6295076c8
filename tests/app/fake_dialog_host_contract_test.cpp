#include <memory>
#include <span>

#include "app/dialog_logic.h"
#include "tests/app/dialog_host_contract.h"
#include "tests/app/fake_dialog_host.h"

// The host contract over the fake window that the logic's own tests run in, so that what they
// prove of the logic holds in the real windows too. The fake shows no caption and runs no
// open-file dialog, so the window contract is not its to keep.

namespace {

// A logic with no handler of its own, for a window whose controls alone are under test.
class CBareDialogLogic final : public CDialogLogic {
public:
    explicit CBareDialogLogic(IDialogHost& host) : CDialogLogic(host) {}
    void OnInitDialog() override {}

protected:
    std::span<const CMessageEntry> MessageMap() const override { return {}; }
    void DoDataExchange(bool /*bSaveAndValidate*/) override {}
};

class CFakeWindowKit {
public:
    IDialogHost& Open(const CDialogTemplate& dialog) {
        m_pHost = std::make_unique<CFakeDialogHost>(dialog.m_controls);
        m_pLogic = std::make_unique<CBareDialogLogic>(*m_pHost);
        m_pHost->Attach(*m_pLogic);
        return *m_pHost;
    }

    std::string ShownText(int nId) const { return m_pHost->ShownText(nId); }
    bool IsEnabled(int nId) const { return m_pHost->IsEnabled(nId); }

private:
    std::unique_ptr<CFakeDialogHost> m_pHost;
    std::unique_ptr<CBareDialogLogic> m_pLogic;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, DialogHostContractTest, CFakeWindowKit);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DialogWindowContractTest);

}  // namespace
