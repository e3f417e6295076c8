/*
 * Pins the table of upgrade kinds and its four lookups to literal values, so a changed name, code
 * or filter fails here. The first test finds a kind by its enumerator, compares its fields, then
 * asks for the same kind by word, type code and extension. The other tests cover keys that match
 * nothing and extensions in another letter case.
 */
#include "image/upgrade_kinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CKindCase {
    UpgradeFileType eType;
    const char* pszWord;
    const char* pszExtension;
    const char* pszRemoteName;
    CImageTypeCodes codes;
    bool bCompressed;
    const char* pszBrowseFilter;
};

// What the gateway and the operator's tools rely on, row by row.
TEST(UpgradeKindsTest, EachKindHasItsNamesCodesAndFilter) {
    const CKindCase CASES[] = {
        {UpgradeFileType::Firmware,
         "firmware",
         "bin",
         "GATEFIRM.BIN",
         {0x00021600, 0x00402000, 0x00402040},
         true,
         "bin files(*.bin)|*.bin|"},
        {UpgradeFileType::VoiceCoders,
         "voice-coders",
         "hst",
         "ACBIN.HST",
         {0x00140200, 0, 0},
         false,
         "hst files(*.hst)|*.hst|"},
        {UpgradeFileType::H323Stack,
         "h323-stack",
         "pdl",
         "H323.PDL",
         {0x00160200, 0, 0},
         false,
         "pdl files(*.pdl)|*.pdl|"},
    };
    for (const CKindCase& test : CASES) {
        SCOPED_TRACE(test.pszWord);
        const CUpgradeKind* pKind = FindUpgradeKind(test.eType);
        // A null pointer must end the test here, because the lines below dereference it.
        ASSERT_NE(pKind, nullptr);
        EXPECT_STREQ(pKind->pszWord, test.pszWord);
        EXPECT_STREQ(pKind->pszExtension, test.pszExtension);
        EXPECT_STREQ(pKind->pszRemoteName, test.pszRemoteName);
        EXPECT_EQ(pKind->codes.nTypeCode, test.codes.nTypeCode);
        EXPECT_EQ(pKind->codes.nTypeParam1, test.codes.nTypeParam1);
        EXPECT_EQ(pKind->codes.nTypeParam2, test.codes.nTypeParam2);
        EXPECT_EQ(pKind->bCompressed, test.bCompressed);
        EXPECT_STREQ(pKind->pszBrowseFilter, test.pszBrowseFilter);

        // Pointers are compared, not contents: the lookups must all lead to the same table entry,
        // not to an equal copy.
        EXPECT_EQ(FindUpgradeKindByWord(test.pszWord), pKind);
        EXPECT_EQ(FindUpgradeKindByTypeCode(test.codes.nTypeCode), pKind);
        EXPECT_EQ(FindUpgradeKindByExtension(test.pszExtension), pKind);
    }
    // A kind added to the table without a row above fails here.
    EXPECT_EQ(std::size(UPGRADE_KINDS), std::size(CASES));
}

TEST(UpgradeKindsTest, WhatNamesNoKindFindsNone) {
    EXPECT_EQ(FindUpgradeKind(static_cast<UpgradeFileType>(7)), nullptr);
    EXPECT_EQ(FindUpgradeKindByWord("kernel"), nullptr);
    // Words must match in exact case, unlike extensions.
    EXPECT_EQ(FindUpgradeKindByWord("Firmware"), nullptr);
    EXPECT_EQ(FindUpgradeKindByWord(""), nullptr);
    EXPECT_EQ(FindUpgradeKindByTypeCode(0), nullptr);
    // One letter short and, below, one too many: a shared beginning is not a match.
    EXPECT_EQ(FindUpgradeKindByExtension("hs"), nullptr);
    EXPECT_EQ(FindUpgradeKindByExtension("hstx"), nullptr);
    EXPECT_EQ(FindUpgradeKindByExtension(""), nullptr);
}

TEST(UpgradeKindsTest, ExtensionsMatchInAnyCaseOfLetters) {
    EXPECT_EQ(FindUpgradeKindByExtension("HST"), FindUpgradeKind(UpgradeFileType::VoiceCoders));
    EXPECT_EQ(FindUpgradeKindByExtension("Pdl"), FindUpgradeKind(UpgradeFileType::H323Stack));
}

}  // namespace
