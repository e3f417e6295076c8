#pragma once

// Dialog units to pixels. A dialog template measures in units of its font: four horizontal units
// are the font's average letter width, eight vertical units its height, so a dialog keeps its
// proportions whatever font and resolution it meets.

struct CDialogBaseUnits {
    int m_nBaseX;  // average letter width in pixels
    int m_nBaseY;  // font height in pixels
};

// nNumber * nNumerator / nDenominator computed without overflow and rounded to the nearest
// integer, halves away from zero. nDenominator must not be 0.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// The base units of a font from the pixel width of the 52 letters A-Z a-z written in a row and the
// font's height: the average letter width rounded to the nearest pixel.
CDialogBaseUnits BaseUnitsFromMetrics(int nLettersWidth, int nHeight);

int DialogUnitsToPixelsX(int nX, const CDialogBaseUnits& units);
int DialogUnitsToPixelsY(int nY, const CDialogBaseUnits& units);

// Back from pixels, rounded to the nearest unit: a width set in dialog units reads back the same
// as long as a unit is wider than a pixel.
int PixelsToDialogUnitsX(int nPixels, const CDialogBaseUnits& units);
int PixelsToDialogUnitsY(int nPixels, const CDialogBaseUnits& units);
