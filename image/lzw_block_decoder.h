#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Why a compressed block could not be decoded; Done when it could.
enum class LzwDecodeStatus : std::uint8_t {
    Done,
    Truncated,       // the block ends before its end code
    InvalidCode,     // a code that names no string yet, or a dictionary past its last code
    WidthOverflow,   // a widen code at the widest code width
    OutputOverflow,  // the block decodes to more bytes than the output holds
    TrailingBytes,   // whole bytes follow the one that holds the end code
};

// A plain-language description of a status, for reports.
const char* DescribeLzwDecodeStatus(LzwDecodeStatus eStatus);

// What a decoded block held besides its bytes.
struct CLzwBlockStats {
    std::size_t uOutputBytes = 0;
    int nResetCodes = 0;
    int nWidestCode = 0;  // the widest code width met, in bits
};

// Rebuilds the input of one compressed block. Safe on any input: reads only the block's bytes and
// writes only the first nCapacity bytes of the output. Keeps its string table between calls so
// that a stream of blocks needs one allocation.
class CLzwBlockDecoder {
public:
    CLzwBlockDecoder();

    LzwDecodeStatus Decode(const std::uint8_t* pBlock, std::size_t nBlockLength,
                           std::uint8_t* pOutput, std::size_t nCapacity, CLzwBlockStats* pStats);

private:
    // Every string of a block is a run of the block's own output: the previous string followed by
    // the first byte of the current one, which the output holds right behind it.
    struct CEntry {
        std::size_t uStart;
        std::size_t uLength;
    };

    // The state at the start of a block and after a reset code.
    void EmptyDictionary();
    // Acts on a widen or reset code; false for a widen beyond the widest width.
    bool ApplyControlCode(int nCode);
    // Puts out the string of a literal or dictionary code and makes the entry that it completes.
    LzwDecodeStatus PutString(int nCode);

    std::unique_ptr<CEntry[]> m_pEntries;
    std::uint8_t* m_pOutput = nullptr;
    std::size_t m_uCapacity = 0;
    std::size_t m_uOut = 0;
    int m_nWidth = 0;
    int m_nNextEntry = 0;
    bool m_bHavePrevious = false;
    CEntry m_previous{0, 0};
    CLzwBlockStats* m_pStats = nullptr;
};
