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

// Its pixels are dialog units.
class CFakeWindowKit {
public:
    IDialogHost& Open(const CDialogTemplate& dialog) {
        m_pHost = std::make_unique<CFakeDialogHost>(dialog);
        m_pLogic = std::make_unique<CBareDialogLogic>(*m_pHost);
        m_pHost->Attach(*m_pLogic);
        return *m_pHost;
    }
    void Attach(CDialogLogic& logic) { m_pHost->Attach(logic); }
    void Detach() { m_pHost->Detach(); }

    std::string ShownText(int nId) const { return m_pHost->ShownText(nId); }
    bool IsEnabled(int nId) const { return m_pHost->IsEnabled(nId); }

    std::size_t ShownRowCount(int nId) const { return m_pHost->RowCount(nId); }
    std::string ShownCell(int nId, std::size_t uRow, std::size_t uColumn) const {
        return m_pHost->ShownCell(nId, uRow, uColumn).m_strText;
    }
    void ClickRow(int nId, std::size_t uRow) { m_pHost->SelectRows(nId, {uRow}); }
    void PressDelete(int nId) { m_pHost->PressDelete(nId); }
    void PressEnter(int /*nId*/) { m_pHost->PressEnter(); }
    void DropFiles(const std::vector<std::string>& vecPaths) { m_pHost->DropFiles(vecPaths); }
    CControlRect ShownRect(int nId) const { return m_pHost->ControlRect(nId); }
    CControlRect ShownClientRect() const {
        const CDialogSize size = m_pHost->WindowSize();
        return {0, 0, size.m_nWidth, size.m_nHeight};
    }

private:
    std::unique_ptr<CFakeDialogHost> m_pHost;
    std::unique_ptr<CBareDialogLogic> m_pLogic;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, DialogHostContractTest, CFakeWindowKit);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, DialogTableContractTest, CFakeWindowKit);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DialogWindowContractTest);

}  // namespace
