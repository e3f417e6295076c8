/*
 * Converts both ways through MulDiv, so each direction rounds alike: with a base of 6, 50
 * horizontal units become 75 pixels, and 75 pixels become 50 units again.
 */
#include "app/dialog_units.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int LETTER_COUNT = 52;
constexpr int HORIZONTAL_UNITS_PER_BASE = 4;
constexpr int VERTICAL_UNITS_PER_BASE = 8;

}  // namespace

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    const std::int64_t nProduct = static_cast<std::int64_t>(nNumber) * nNumerator;
    const std::int64_t nHalf = std::llabs(nDenominator) / 2;
    // The sign is set aside because division truncates towards zero; adding half the divisor then
    // rounds both signs alike. -10 / 4 gives (10 + 2) / 4 = 3, hence -3.
    const bool bNegative = (nProduct < 0) != (nDenominator < 0);
    const std::int64_t nQuotient = (std::llabs(nProduct) + nHalf) / std::llabs(nDenominator);
    // The quotient itself must fit an int.
    return static_cast<int>(bNegative ? -nQuotient : nQuotient);
}

CDialogBaseUnits BaseUnitsFromMetrics(int nLettersWidth, int nHeight) {
    // A width of 338 gives (338 + 26) / 52 = 7.
    return {MulDiv(nLettersWidth, 1, LETTER_COUNT), nHeight};
}

int DialogUnitsToPixelsX(int nX, const CDialogBaseUnits& units) {
    return MulDiv(nX, units.m_nBaseX, HORIZONTAL_UNITS_PER_BASE);
}

int DialogUnitsToPixelsY(int nY, const CDialogBaseUnits& units) {
    return MulDiv(nY, units.m_nBaseY, VERTICAL_UNITS_PER_BASE);
}

// units.m_nBaseX must not be 0, as it is the divisor here.
int PixelsToDialogUnitsX(int nPixels, const CDialogBaseUnits& units) {
    return MulDiv(nPixels, HORIZONTAL_UNITS_PER_BASE, units.m_nBaseX);
}

int PixelsToDialogUnitsY(int nPixels, const CDialogBaseUnits& units) {
    return MulDiv(nPixels, VERTICAL_UNITS_PER_BASE, units.m_nBaseY);
}
