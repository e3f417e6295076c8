#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Takes a fuzz input apart front to back. Past its end every value is zero and every run of
// bytes is empty, so that a script cut short still reads as a script.
class CFuzzInput {
public:
    CFuzzInput(const std::uint8_t* pData, std::size_t uSize) : m_pData(pData), m_uSize(uSize) {}

    bool IsEmpty() const { return m_uPos == m_uSize; }

    std::uint8_t TakeByte() { return IsEmpty() ? 0 : m_pData[m_uPos++]; }

    // Big-endian, as TFTP writes its numbers.
    std::uint16_t TakeWord() {
        const std::uint16_t uHigh = TakeByte();
        return static_cast<std::uint16_t>(uHigh << 8 | TakeByte());
    }

    // Up to uCount bytes: fewer at the end of the input. Returns where they start.
    const std::uint8_t* TakeBytes(std::size_t uCount, std::size_t* puTaken) {
        const std::uint8_t* pStart = m_pData + m_uPos;
        *puTaken = std::min(uCount, m_uSize - m_uPos);
        m_uPos += *puTaken;
        return pStart;
    }

private:
    const std::uint8_t* m_pData;
    std::size_t m_uSize;
    std::size_t m_uPos = 0;
};
