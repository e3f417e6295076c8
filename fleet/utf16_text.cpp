#include "fleet/utf16_text.h"

#include <algorithm>
#include <cwchar>
#include <locale>

namespace {

constexpr std::string_view LITTLE_ENDIAN_MARK = "\xFF\xFE";
constexpr std::string_view BIG_ENDIAN_MARK = "\xFE\xFF";
// A unit of the basic plane takes at most three bytes of UTF-8, a surrogate pair four for two.
constexpr std::size_t MOST_UTF8_BYTES_PER_UNIT = 3;

std::u16string Utf16Units(std::string_view strBytes, bool bBigEndian) {
    std::u16string strUnits(strBytes.size() / 2, u'\0');
    for (std::size_t uUnit = 0; uUnit < strUnits.size(); ++uUnit) {
        const auto uFirst = static_cast<unsigned char>(strBytes[2 * uUnit]);
        const auto uSecond = static_cast<unsigned char>(strBytes[2 * uUnit + 1]);
        strUnits[uUnit] =
            static_cast<char16_t>(bBigEndian ? (uFirst << 8) | uSecond : (uSecond << 8) | uFirst);
    }
    return strUnits;
}

// The line of the text that the unit at uUnit belongs to, as "line N: ".
std::string LineOfUnit(std::u16string_view strUnits, std::size_t uUnit) {
    const auto nLineEnds = std::count(strUnits.begin(), strUnits.begin() + uUnit, u'\n');
    return "line " + std::to_string(nLineEnds + 1) + ": ";
}

// The standard library's conversion, which stops at a surrogate without its pair; a high
// surrogate at the very end is left over rather than refused. The index of the first unit not
// taken goes to *puStop.
bool Utf8OfUnits(std::u16string_view strUnits, std::string* pstrText, std::size_t* puStop) {
    const auto& facet =
        std::use_facet<std::codecvt<char16_t, char8_t, std::mbstate_t>>(std::locale::classic());
    std::u8string strOut(strUnits.size() * MOST_UTF8_BYTES_PER_UNIT, u8'\0');
    std::mbstate_t state{};
    const char16_t* pNextUnit = nullptr;
    char8_t* pNextByte = nullptr;
    const auto eResult =
        facet.out(state, strUnits.data(), strUnits.data() + strUnits.size(), pNextUnit,
                  strOut.data(), strOut.data() + strOut.size(), pNextByte);
    *puStop = static_cast<std::size_t>(pNextUnit - strUnits.data());
    pstrText->assign(reinterpret_cast<const char*>(strOut.data()),
                     static_cast<std::size_t>(pNextByte - strOut.data()));
    return eResult == std::codecvt_base::ok && *puStop == strUnits.size();
}

bool DecodeUtf16(std::string_view strBytes, bool bBigEndian, std::string* pstrText,
                 std::string* pstrError) {
    const std::u16string strUnits = Utf16Units(strBytes, bBigEndian);
    std::size_t uStop = 0;
    if (!Utf8OfUnits(strUnits, pstrText, &uStop)) {
        *pstrError = LineOfUnit(strUnits, uStop) + "a UTF-16 surrogate without its pair";
        return false;
    }
    if (strBytes.size() % 2 != 0) {
        *pstrError = LineOfUnit(strUnits, strUnits.size()) +
                     "the UTF-16 text ends in half a character (an odd number of bytes)";
        return false;
    }
    return true;
}

}  // namespace

bool TextInUtf8(std::string_view strBytes, std::string* pstrText, std::string* pstrError) {
    if (strBytes.starts_with(LITTLE_ENDIAN_MARK)) {
        return DecodeUtf16(strBytes.substr(LITTLE_ENDIAN_MARK.size()), false, pstrText, pstrError);
    }
    if (strBytes.starts_with(BIG_ENDIAN_MARK)) {
        return DecodeUtf16(strBytes.substr(BIG_ENDIAN_MARK.size()), true, pstrText, pstrError);
    }
    pstrText->assign(strBytes);
    return true;
}
