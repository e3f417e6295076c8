/*
 * Finds a message by its numeric ID with a linear search through a constant table; the texts are
 * literals, so callers may keep the pointer and must not free it.
 */
#include "app/string_table.h"

#include "app/resource.h"

namespace {

struct CStringResource {
    int m_nId;
    const char* m_pszText;
};

constexpr CStringResource STRING_TABLE[] = {
    {IDS_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
};

}  // namespace

const char* LoadStringText(int nId) {
    for (const CStringResource& entry : STRING_TABLE) {
        if (entry.m_nId == nId) {
            return entry.m_pszText;
        }
    }
    return "";
}
