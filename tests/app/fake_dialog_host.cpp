/*
 * Plays a dialog window in memory, so that a dialog's logic can be tested without a toolkit. The
 * template's controls are copied into a map by ID, and both sides work on it: the operator's acts
 * change the state and then send an event to the attached logic, which reads and changes the same
 * state through the host's overrides. Logic must be attached before an act that sends an event.
 * Table cells are not stored but asked of the logic when a test looks at them.
 */
#include "tests/app/fake_dialog_host.h"

#include <algorithm>
#include <stdexcept>

#include "app/dialog_logic.h"
#include "app/resource.h"

CFakeDialogHost::CFakeDialogHost(std::span<const CControlTemplate> controls) {
    int nGroup = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const CControlTemplate& control = controls[i];
        // Tested before controls without an ID are skipped, so a label or group box can start a
        // group too. With the style on controls 0 and 3, controls 1 and 2 belong to group 0 and
        // control 4 to group 3.
        if ((control.m_uStyle & STYLE_GROUP) != 0) {
            nGroup = static_cast<int>(i);
        }
        if (control.m_nId == IDC_STATIC) {
            continue;
        }
        CControl& added = m_mapControls[control.m_nId];
        // Replaces the whole entry and resets the fields not named here, so it must come before
        // the assignments below.
        added = {control.m_eKind, nGroup, control.m_pszText};
        added.m_templateRect = {control.m_nX, control.m_nY, control.m_nWidth, control.m_nHeight};
        added.m_uStyle = control.m_uStyle;
        for (const CTableColumn& column : control.m_columns) {
            added.m_vecColumnWidths.push_back(column.m_nWidth);
        }
    }
}

// The other constructor leaves both sizes zero; here they start equal, so anchored controls stand
// at their template places until a resize.
CFakeDialogHost::CFakeDialogHost(const CDialogTemplate& dialog)
    : CFakeDialogHost(dialog.m_controls) {
    m_templateSize = {dialog.m_nWidth, dialog.m_nHeight};
    m_size = m_templateSize;
}

CFakeDialogHost::CControl& CFakeDialogHost::Table(int nId) {
    CControl& control = m_mapControls.at(nId);
    if (control.m_eKind != ControlKind::Table) {
        throw std::invalid_argument("control " + std::to_string(nId) + " is no table");
    }
    return control;
}

// Casting const away is sound here, as the other overload changes nothing and the result goes out
// as const again.
const CFakeDialogHost::CControl& CFakeDialogHost::Table(int nId) const {
    return const_cast<CFakeDialogHost&>(*this).Table(nId);
}

void CFakeDialogHost::Send(int nId, DialogEvent eEvent) {
    if (m_pLogic == nullptr) {
        throw std::logic_error("no logic attached");
    }
    m_pLogic->OnDialogEvent(nId, eEvent);
}

// Replaces the whole text in one step, so an edit box sends a single Changed, not one for each
// character.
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
    // Sent after the check marks have changed, so that the logic reads the new state in its
    // handler.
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

// Changed is sent for an edit box even if the text stays the same or the logic itself sets it, so
// a handler that sets an edit's text is entered again before this returns.
void CFakeDialogHost::SetControlText(int nId, const std::string& strText) {
    m_mapControls.at(nId).m_strText = strText;
    if (m_mapControls.at(nId).m_eKind == ControlKind::Edit) {
        Send(nId, DialogEvent::Changed);
    }
}

std::string CFakeDialogHost::ControlText(int nId) const {
    return m_mapControls.at(nId).m_strText;
}

// Unlike Click, this sends no event and leaves the other radio buttons of the group as they are.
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
    // Added before the hook runs, so that the hook sees the new text.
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

// The answer is not used up: later calls get the same one until AnswerBrowse changes it. Until it
// is first set, the dialog counts as cancelled.
std::optional<std::string> CFakeDialogHost::BrowseForFile(const char* pszFilter,
                                                          const std::string& strStartFolder) {
    m_vecBrowseFilters.emplace_back(pszFilter);
    m_vecBrowseFolders.push_back(strStartFolder);
    return m_browseAnswer;
}

// Goes through BrowseForFile, so save dialogs appear in the recorded filters and folders as well.
std::optional<std::string> CFakeDialogHost::BrowseForSaveFile(const char* pszFilter,
                                                              const std::string& strStartFolder) {
    ++m_uSaveDialogs;
    return BrowseForFile(pszFilter, strStartFolder);
}

void CFakeDialogHost::SelectRows(int nId, std::vector<std::size_t> vecRows) {
    // Kept in ascending order, whatever order the test names the rows in.
    std::ranges::sort(vecRows);
    Table(nId).m_vecSelected = std::move(vecRows);
    Send(nId, DialogEvent::SelectionChanged);
}

void CFakeDialogHost::PressEnter() {
    for (const auto& [nId, control] : m_mapControls) {
        if (control.m_eKind == ControlKind::PushButton && (control.m_uStyle & STYLE_DEFAULT) != 0) {
            Click(nId);
            // Returns even if the button is disabled and Click did nothing; ID_OK is only for a
            // dialog without a default button.
            return;
        }
    }
    Command(ID_OK);
}

void CFakeDialogHost::DropFiles(std::vector<std::string> vecPaths) {
    // Stored first, because the logic fetches the paths through DroppedFiles while it handles the
    // event.
    m_vecDropped = std::move(vecPaths);
    Send(NO_CONTROL, DialogEvent::FilesDropped);
}

// A row beyond the count is an error of the logic's, as a real table would show nothing there.
CTableCell CFakeDialogHost::ShownCell(int nId, std::size_t uRow, std::size_t uColumn) const {
    const CControl& table = Table(nId);
    if (uRow >= table.m_uRows || uColumn >= table.m_vecColumnWidths.size()) {
        throw std::out_of_range("no cell " + std::to_string(uRow) + "," + std::to_string(uColumn));
    }
    return m_pLogic != nullptr ? m_pLogic->TableCell(nId, uRow, uColumn) : CTableCell{};
}

// Worked out from the template's place each time, so repeated resizes do not add up. A template
// 200 wide in a window now 260 wide passes on a growth of 60.
CControlRect CFakeDialogHost::ControlRect(int nId) const {
    const CControl& control = m_mapControls.at(nId);
    return AnchoredRect(control.m_templateRect, control.m_uStyle,
                        m_size.m_nWidth - m_templateSize.m_nWidth,
                        m_size.m_nHeight - m_templateSize.m_nHeight);
}

void CFakeDialogHost::SetTableRowCount(int nId, std::size_t uRows) {
    CControl& table = Table(nId);
    table.m_uRows = uRows;
    // A new count drops the selection, even if the count is the same, and sends no
    // SelectionChanged.
    table.m_vecSelected.clear();
}

// Only checks the range, as no cell is cached. With 3 rows, 0-2 passes and 0-3 throws; in an empty
// table every range throws.
void CFakeDialogHost::RefreshTableRows(int nId, std::size_t uFirst, std::size_t uLast) {
    if (uFirst > uLast || uLast >= Table(nId).m_uRows) {
        throw std::out_of_range("no rows " + std::to_string(uFirst) + "-" + std::to_string(uLast));
    }
}

std::vector<std::size_t> CFakeDialogHost::SelectedTableRows(int nId) const {
    return Table(nId).m_vecSelected;
}

// Set by the logic, so no SelectionChanged goes back to it, unlike SelectRows.
void CFakeDialogHost::SelectTableRows(int nId, std::span<const std::size_t> rows) {
    std::vector<std::size_t> vecRows(rows.begin(), rows.end());
    std::ranges::sort(vecRows);
    Table(nId).m_vecSelected = std::move(vecRows);
}

std::vector<int> CFakeDialogHost::TableColumnWidths(int nId) const {
    return Table(nId).m_vecColumnWidths;
}

void CFakeDialogHost::SetTableColumnWidths(int nId, std::span<const int> widths) {
    // The number of widths also sets how many columns ShownCell accepts.
    Table(nId).m_vecColumnWidths.assign(widths.begin(), widths.end());
}

// A resizable window takes no less than its template's size.
void CFakeDialogHost::SetWindowSize(const CDialogSize& size) {
    // Each side is limited by itself: with a template of 300 by 200, a request for 250 by 240
    // gives 300 by 240.
    m_size = {std::max(size.m_nWidth, m_templateSize.m_nWidth),
              std::max(size.m_nHeight, m_templateSize.m_nHeight)};
}
