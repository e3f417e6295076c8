#pragma once

#include <cstdint>
#include <cstdio>

// How often a live progress line is drawn again: often enough to look live, seldom enough that
// drawing it costs nothing beside the transfer.
inline constexpr std::uint32_t PROGRESS_REDRAW_MS = 250;

// A live progress line on a terminal: bytes so far, the share of the whole when it is known, and
// the rate. When the reports go to the same terminal it is drawn behind the cursor and the cursor
// is put back, so the reports (and the row of progress dots) read exactly as they would without it.
class CProgressLine {
public:
    // Draws nothing unless pStream is a terminal.
    explicit CProgressLine(std::FILE* pStream);

    bool IsShown() const { return m_bEnabled; }

    void Draw(std::uint64_t uBytes, std::int64_t nExpected, double dSeconds);
    // Draws a line of the caller's own in the same place.
    void DrawText(const char* pszText);

    // Removes what Draw left, before anything else is written to the terminal.
    void Erase();

private:
    std::FILE* m_pStream;
    bool m_bEnabled;
    bool m_bSharesTerminal;
    bool m_bDrawn = false;
};
