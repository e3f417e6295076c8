#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/dialog_host.h"
#include "app/dialog_template.h"

class CDialogLogic;

// A window without a toolkit for a dialog's logic: it holds the state of each control of a
// template and acts for the operator the way a dialog box does (a disabled control takes no click,
// an automatic radio button clears the others of its group, a check box toggles). A control that
// the template does not have fails the test with an exception.
class CFakeDialogHost final : public IDialogHost {
public:
    explicit CFakeDialogHost(std::span<const CControlTemplate> controls);

    // Creates nothing more: the logic initialises when the test says so.
    void Attach(CDialogLogic& logic) { m_pLogic = &logic; }

    // The operator's acts.
    void Type(int nId, const std::string& strText);
    void Click(int nId);
    // A command without a control: Enter (ID_OK) or Esc (ID_CANCEL).
    void Command(int nId) { Send(nId, DialogEvent::Clicked); }
    // The close box: the close, then the click of ID_CANCEL that a dialog box makes of it.
    void Close();
    // What the next open-file dialog answers: a path, or nothing for Cancel.
    void AnswerBrowse(std::optional<std::string> path) { m_browseAnswer = std::move(path); }

    bool IsEnabled(int nId) const { return m_mapControls.at(nId).m_bEnabled; }
    // A status box's text with its line ends as "\n", as a multi-line box shows it.
    std::string ShownText(int nId) const;
    int FocusId() const { return m_nFocusId; }
    bool IsWaitCursor() const { return m_bWaitCursor; }
    int IconId() const { return m_nIconId; }
    // ID_OK or ID_CANCEL once the dialog has ended.
    std::optional<int> EndResult() const { return m_nEndResult; }
    const std::vector<std::string>& BrowseFilters() const { return m_vecBrowseFilters; }

    // Called after every append to a status box, to see what the operator sees then.
    std::function<void()> fnOnAppend;

    void SetControlText(int nId, const std::string& strText) override;
    std::string ControlText(int nId) const override;
    void CheckControl(int nId, bool bCheck) override;
    bool IsControlChecked(int nId) const override;
    void EnableControl(int nId, bool bEnable) override;
    void FocusControl(int nId) override;
    void AppendStatusText(int nId, const char* pszText) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    std::optional<std::string> BrowseForFile(const char* pszFilter) override;
    void SetIcon(int nIconId) override { m_nIconId = nIconId; }
    void EndDialog(int nResult) override { m_nEndResult = nResult; }

private:
    struct CControl {
        ControlKind m_eKind;
        int m_nGroup;  // the index of the control that starts its group
        std::string m_strText;
        bool m_bChecked = false;
        bool m_bEnabled = true;
    };

    void Send(int nId, DialogEvent eEvent);

    std::map<int, CControl> m_mapControls;
    CDialogLogic* m_pLogic = nullptr;
    std::optional<std::string> m_browseAnswer;
    std::vector<std::string> m_vecBrowseFilters;
    int m_nFocusId = NO_CONTROL;
    int m_nIconId = 0;
    bool m_bWaitCursor = false;
    std::optional<int> m_nEndResult;
};
