#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Reads the fields of a JSON object that a program of ours wrote and a person may have edited,
// without exceptions: a field that is absent leaves its value as it was, one of the wrong type or
// out of its range is a fault, and after the first fault nothing more is read, so that Fault()
// names what made the object unusable.
class CJsonFields final {
public:
    explicit CJsonFields(const nlohmann::json& object);
    CJsonFields(const CJsonFields&) = delete;
    CJsonFields& operator=(const CJsonFields&) = delete;

    void Text(const char* pszKey, std::string& strValue);
    void Texts(const char* pszKey, std::vector<std::string>& vecValues);
    void Flag(const char* pszKey, bool& bValue);
    // A whole number from uMin to uMax.
    template <typename T>
    void Number(const char* pszKey, std::uint64_t uMin, std::uint64_t uMax, T& value) {
        std::uint64_t uValue = 0;
        if (ReadNumber(Find(pszKey), pszKey, uMin, uMax, uValue)) {
            value = static_cast<T>(uValue);
        }
    }
    void Numbers(const char* pszKey, std::uint64_t uMin, std::uint64_t uMax,
                 std::vector<unsigned>& vecValues);
    // The object of pszKey, whose fields report their faults here; an empty one when absent.
    CJsonFields Object(const char* pszKey);

    // Records a fault that the caller found, when none came before it.
    void Fail(std::string strFault);
    const std::string& Fault() const { return *m_pstrFault; }

private:
    CJsonFields(const nlohmann::json& object, std::string* pstrFault);

    // The field's value when it is to be read: present and no fault before it.
    const nlohmann::json* Find(const char* pszKey) const;
    bool ReadNumber(const nlohmann::json* pValue, const char* pszKey, std::uint64_t uMin,
                    std::uint64_t uMax, std::uint64_t& uValue);

    const nlohmann::json& m_object;
    std::string m_strOwnFault;
    std::string* m_pstrFault;
};
