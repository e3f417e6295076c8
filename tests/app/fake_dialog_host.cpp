#include "tests/app/fake_dialog_host.h"

#include <stdexcept>

#include "app/dialog_logic.h"
#include "app/resource.h"

CFakeDialogHost::CFakeDialogHost(std::span<const CControlTemplate> controls) {
    int nGroup = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const CControlTemplate& control = controls[i];
        if ((control.m_uStyle & STYLE_GROUP) != 0) {
            nGroup = static_cast<int>(i);
        }
        if (control.m_nId != IDC_STATIC) {
            m_mapControls[control.m_nId] = {control.m_eKind, nGroup, control.m_pszText};
        }
    }
}

void CFakeDialogHost::Send(int nId, DialogEvent eEvent) {
    if (m_pLogic == nullptr) {
        throw std::logic_error("no logic attached");
    }
    m_pLogic->OnDialogEvent(nId, eEvent);
}

void CFakeDialogHost::Type(int nId, const std::string& strText) {
    SetControlText(nId, strText);
}

void CFakeDialogHost::Click(int nId) {
    CControl& clicked = m_mapControls.at(nId);
    if (!clicked.m_bEnabled) {
        return;
    }
    if (clicked.m_eKind == ControlKind::AutoRadioButton) {
        for (auto& [nOtherId, other] : m_mapControls) {
            if (other.m_eKind == ControlKind::AutoRadioButton &&
                other.m_nGroup == clicked.m_nGroup) {
                other.m_bChecked = nOtherId == nId;
            }
        }
    } else if (clicked.m_eKind == ControlKind::AutoCheckBox) {
        clicked.m_bChecked = !clicked.m_bChecked;
    }
    Send(nId, DialogEvent::Clicked);
}

void CFakeDialogHost::Close() {
    Send(NO_CONTROL, DialogEvent::Close);
    Send(ID_CANCEL, DialogEvent::Clicked);
}

std::string CFakeDialogHost::ShownText(int nId) const {
    std::string strShown;
    for (const char cText : m_mapControls.at(nId).m_strText) {
        if (cText != '\r') {
            strShown += cText;
        }
    }
    return strShown;
}

void CFakeDialogHost::SetControlText(int nId, const std::string& strText) {
    m_mapControls.at(nId).m_strText = strText;
    if (m_mapControls.at(nId).m_eKind == ControlKind::Edit) {
        Send(nId, DialogEvent::Changed);
    }
}

std::string CFakeDialogHost::ControlText(int nId) const {
    return m_mapControls.at(nId).m_strText;
}

void CFakeDialogHost::CheckControl(int nId, bool bCheck) {
    m_mapControls.at(nId).m_bChecked = bCheck;
}

bool CFakeDialogHost::IsControlChecked(int nId) const {
    return m_mapControls.at(nId).m_bChecked;
}

void CFakeDialogHost::EnableControl(int nId, bool bEnable) {
    m_mapControls.at(nId).m_bEnabled = bEnable;
}

void CFakeDialogHost::FocusControl(int nId) {
    if (!m_mapControls.contains(nId)) {
        throw std::out_of_range("no control " + std::to_string(nId));
    }
    m_nFocusId = nId;
}

void CFakeDialogHost::AppendStatusText(int nId, const char* pszText) {
    m_mapControls.at(nId).m_strText += pszText;
    if (fnOnAppend) {
        fnOnAppend();
    }
}

void CFakeDialogHost::BeginWaitCursor() {
    m_bWaitCursor = true;
}

void CFakeDialogHost::EndWaitCursor() {
    m_bWaitCursor = false;
}

std::optional<std::string> CFakeDialogHost::BrowseForFile(const char* pszFilter) {
    m_vecBrowseFilters.emplace_back(pszFilter);
    return m_browseAnswer;
}
