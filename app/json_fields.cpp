/*
 * Reads typed fields out of a JSON object, checking each before it is stored. Every reader goes
 * through Find(), which yields nothing once a fault is recorded, so a caller can read all its
 * fields in a row and look at Fault() once at the end. Readers made by Object() write to the same
 * fault text as their parent, so a fault in a nested object stops the outer one as well.
 */
#include "app/json_fields.h"

#include <algorithm>
#include <utility>

namespace {

// Stands for the object of a key that is absent: it has no fields, so nothing is read from it.
const nlohmann::json& EmptyObject() {
    // Static because CJsonFields keeps only a reference to its object; a local one would be gone
    // before the first read.
    static const nlohmann::json s_empty = nlohmann::json::object();
    return s_empty;
}

std::string Quoted(const char* pszKey) {
    return std::string("\"") + pszKey + "\"";
}

}  // namespace

// The fault pointer aims at this object's own string, which is why copying is deleted: a copy
// would report into the original. The JSON object must outlive the reader.
CJsonFields::CJsonFields(const nlohmann::json& object)
    : m_object(object), m_pstrFault(&m_strOwnFault) {}

// For a nested reader: pstrFault belongs to the outermost one, which must outlive it.
CJsonFields::CJsonFields(const nlohmann::json& object, std::string* pstrFault)
    : m_object(object), m_pstrFault(pstrFault) {}

const nlohmann::json* CJsonFields::Find(const char* pszKey) const {
    if (!m_pstrFault->empty()) {
        return nullptr;
    }
    const auto it = m_object.find(pszKey);
    // nullptr covers both an absent key and an earlier fault, and callers treat the two alike by
    // leaving their value untouched.
    return it == m_object.end() ? nullptr : &*it;
}

void CJsonFields::Fail(std::string strFault) {
    if (m_pstrFault->empty()) {
        *m_pstrFault = std::move(strFault);
    }
}

void CJsonFields::Text(const char* pszKey, std::string& strValue) {
    const nlohmann::json* pValue = Find(pszKey);
    if (pValue == nullptr) {
        return;
    }
    if (!pValue->is_string()) {
        Fail(Quoted(pszKey) + " is not text");
        return;
    }
    strValue = pValue->get_ref<const std::string&>();
}

void CJsonFields::Texts(const char* pszKey, std::vector<std::string>& vecValues) {
    const nlohmann::json* pValue = Find(pszKey);
    if (pValue == nullptr) {
        return;
    }
    // Every item is checked first because get() would throw on one that is not text.
    if (!pValue->is_array() ||
        !std::all_of(pValue->begin(), pValue->end(),
                     [](const nlohmann::json& item) { return item.is_string(); })) {
        Fail(Quoted(pszKey) + " is not a list of texts");
        return;
    }
    vecValues = pValue->get<std::vector<std::string>>();
}

void CJsonFields::Flag(const char* pszKey, bool& bValue) {
    const nlohmann::json* pValue = Find(pszKey);
    if (pValue == nullptr) {
        return;
    }
    if (!pValue->is_boolean()) {
        Fail(Quoted(pszKey) + " is neither true nor false");
        return;
    }
    bValue = pValue->get<bool>();
}

bool CJsonFields::ReadNumber(const nlohmann::json* pValue, const char* pszKey, std::uint64_t uMin,
                             std::uint64_t uMax, std::uint64_t& uValue) {
    if (pValue == nullptr) {
        return false;
    }
    // The type is tested first, so get() runs only on an unsigned number. A negative number, a
    // fraction and even 3.0 fail here; both limits are themselves allowed.
    if (!pValue->is_number_unsigned() || pValue->get<std::uint64_t>() < uMin ||
        pValue->get<std::uint64_t>() > uMax) {
        Fail(Quoted(pszKey) + " is not a whole number from " + std::to_string(uMin) + " to " +
             std::to_string(uMax));
        return false;
    }
    uValue = pValue->get<std::uint64_t>();
    return true;
}

void CJsonFields::Numbers(const char* pszKey, std::uint64_t uMin, std::uint64_t uMax,
                          std::vector<unsigned>& vecValues) {
    const nlohmann::json* pValue = Find(pszKey);
    if (pValue == nullptr) {
        return;
    }
    if (!pValue->is_array()) {
        Fail(Quoted(pszKey) + " is not a list of numbers");
        return;
    }
    // Collected apart, so that a bad item halfway leaves vecValues as it was rather than half
    // replaced.
    std::vector<unsigned> vecRead;
    std::uint64_t uValue = 0;
    for (const nlohmann::json& item : *pValue) {
        if (!ReadNumber(&item, pszKey, uMin, uMax, uValue)) {
            return;
        }
        vecRead.push_back(static_cast<unsigned>(uValue));
    }
    vecValues = std::move(vecRead);
}

CJsonFields CJsonFields::Object(const char* pszKey) {
    const nlohmann::json* pValue = Find(pszKey);
    if (pValue != nullptr && !pValue->is_object()) {
        Fail(Quoted(pszKey) + " is not an object");
    }
    // A value of the wrong type gets the empty object too, so the caller can go on reading without
    // a check of its own.
    const bool bRead = pValue != nullptr && pValue->is_object();
    return CJsonFields(bRead ? *pValue : EmptyObject(), m_pstrFault);
}
