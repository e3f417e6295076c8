/*
 * Keeps one line of a terminal current by means of escape sequences. Draw turns the figures into
 * text and passes it to DrawText, which writes it, flushes the stream and notes that something now
 * stands there. Erase relies on that note and writes nothing when there is nothing to remove.
 */
#include "cli/progress_line.h"

#include "platform/terminal.h"

namespace {

// An octal escape takes at most three digits, so this is ESC followed by the character 7.
constexpr const char* SAVE_CURSOR = "\0337";
constexpr const char* RESTORE_CURSOR = "\0338";
constexpr const char* CLEAR_TO_END = "\033[K";

}  // namespace

CProgressLine::CProgressLine(std::FILE* pStream)
    : m_pStream(pStream),
      m_bEnabled(IsTerminal(pStream)),
      m_bSharesTerminal(ShareTerminal(pStream, stdout)) {}

void CProgressLine::Draw(std::uint64_t uBytes, std::int64_t nExpected, double dSeconds) {
    if (!m_bEnabled) {
        return;
    }
    // 2,048,000 bytes in 4 seconds give 500 KiB/s; with no time passed the rate is 0 instead of a
    // division by zero.
    const double dRate = dSeconds > 0 ? static_cast<double>(uBytes) / dSeconds / 1024.0 : 0.0;
    char szShare[16] = "";
    // An expected size of zero or less counts as unknown and leaves the share out; 300 bytes of
    // 1200 show as 25%.
    if (nExpected > 0) {
        std::snprintf(szShare, sizeof szShare, ", %d%%",
                      static_cast<int>(uBytes * 100 / static_cast<std::uint64_t>(nExpected)));
    }
    char szText[96];
    std::snprintf(szText, sizeof szText, "  [%llu bytes%s, %.0f KiB/s]",
                  static_cast<unsigned long long>(uBytes), szShare, dRate);
    DrawText(szText);
}

void CProgressLine::DrawText(const char* pszText) {
    if (!m_bEnabled) {
        return;
    }
    std::fputs(m_bSharesTerminal ? SAVE_CURSOR : "\r", m_pStream);
    std::fputs(pszText, m_pStream);
    // Clearing after the text removes the tail of a longer line drawn before.
    std::fputs(CLEAR_TO_END, m_pStream);
    if (m_bSharesTerminal) {
        std::fputs(RESTORE_CURSOR, m_pStream);
    }
    std::fflush(m_pStream);
    m_bDrawn = true;
}

void CProgressLine::Erase() {
    if (!m_bDrawn) {
        return;
    }
    // On a shared terminal the cursor was put back in front of the line, so clearing from there is
    // enough; otherwise it stands behind the text and must first return to the start of the row.
    std::fputs(m_bSharesTerminal ? CLEAR_TO_END : "\r\033[K", m_pStream);
    std::fflush(m_pStream);
    m_bDrawn = false;
}
