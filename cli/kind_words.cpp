/*
 * Joins the words of UPGRADE_KINDS with "|" and looks up a single word, answering a null one
 * without a search.
 */
#include "cli/kind_words.h"

std::string KindWords() {
    std::string strWords;
    for (const CUpgradeKind& kind : UPGRADE_KINDS) {
        strWords += strWords.empty() ? "" : "|";
        strWords += kind.pszWord;
    }
    return strWords;
}

const CUpgradeKind* KindOfTypeOption(const char* pszWord) {
    return pszWord != nullptr ? FindUpgradeKindByWord(pszWord) : nullptr;
}
