/*
 * Opens each built program as a data file and checks its resources without running it. SetUp works
 * out the path from the test's own location and maps the file, the tests read the icon and the
 * manifest through that module handle, and TearDown releases it. The version is read separately,
 * by path, through the system's version functions.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <string_view>

#include "app/resource.h"

// What the Windows programs carry besides their code, read from the built files: the icon that
// their windows load, the version and the manifest.

namespace {

struct CProgramCase {
    const wchar_t* pszFile;
};

void PrintTo(const CProgramCase& value, std::ostream* pOut) {
    // Narrowing each character by a cast is enough for ASCII names, which the file names listed
    // below are.
    for (const wchar_t* psz = value.pszFile; *psz != L'\0'; ++psz) {
        *pOut << static_cast<char>(*psz);
    }
}

// The program beside this test's build folder, where the build puts it.
std::wstring ProgramPath(const wchar_t* pszFile) {
    wchar_t szTest[MAX_PATH];
    const DWORD nLength = GetModuleFileNameW(nullptr, szTest, MAX_PATH);
    std::wstring strPath(szTest, nLength);
    // Keeps the last separator: C:\\out\\tests\\t.exe becomes C:\\out\\tests\\. The macro in the
    // next line has to be a string literal, since it is joined to the one after it at compile
    // time.
    strPath.erase(strPath.find_last_of(L"\\/") + 1);
    return strPath + VOIP_PROGRAMS_FROM_TESTS L"\\" + pszFile;
}

class Win32ProgramTest : public testing::TestWithParam<CProgramCase> {
protected:
    void SetUp() override {
        m_strPath = ProgramPath(GetParam().pszFile);
        m_hModule = LoadLibraryExW(m_strPath.c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_hModule, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when the assertion in SetUp has failed, and then there is no module
        // to free.
        if (m_hModule != nullptr) {
            FreeLibrary(m_hModule);
        }
    }

    // The view points into the mapped module, so it must not be used after TearDown. A resource
    // that is not found gives an empty view, in which the searches of the manifest test find
    // nothing and fail.
    std::string_view Resource(LPCWSTR pszName, LPCWSTR pszType) const {
        HRSRC hResource = FindResourceW(m_hModule, pszName, pszType);
        if (hResource == nullptr) {
            return {};
        }
        const void* pData = LockResource(LoadResource(m_hModule, hResource));
        return {static_cast<const char*>(pData), SizeofResource(m_hModule, hResource)};
    }

    std::wstring m_strPath;
    HMODULE m_hModule = nullptr;
};

TEST_P(Win32ProgramTest, HasTheIconOfItsWindowsInEverySizeDrawn) {
    for (const int nSize : {16, 32, 48}) {
        HANDLE hIcon =
            LoadImageW(m_hModule, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, nSize, nSize, 0);
        ASSERT_NE(hIcon, nullptr) << nSize;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(static_cast<HICON>(hIcon), &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, nSize);
        // GetIconInfo hands out copies of both bitmaps, which the caller has to delete apart from
        // the icon.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(static_cast<HICON>(hIcon));
    }
}

TEST_P(Win32ProgramTest, CarriesTheProjectsVersion) {
    DWORD dwHandle = 0;
    const DWORD dwSize = GetFileVersionInfoSizeW(m_strPath.c_str(), &dwHandle);
    ASSERT_GT(dwSize, 0U);
    std::string strBlock(dwSize, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(m_strPath.c_str(), 0, dwSize, strBlock.data()));
    // Will point into strBlock, which therefore has to outlive its use.
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT uLength = 0;
    ASSERT_TRUE(
        VerQueryValueW(strBlock.data(), L"\\", reinterpret_cast<void**>(&pFixed), &uLength));
    // Each DWORD packs two parts of the version: 0x00020005 and 0x00010000 give "2.5.1". The
    // fourth part, the low word of dwFileVersionLS, is left out.
    const std::string strVersion = std::to_string(HIWORD(pFixed->dwFileVersionMS)) + '.' +
                                   std::to_string(LOWORD(pFixed->dwFileVersionMS)) + '.' +
                                   std::to_string(HIWORD(pFixed->dwFileVersionLS));
    EXPECT_EQ(strVersion, VOIP_VERSION);
    EXPECT_EQ(pFixed->dwProductVersionMS, pFixed->dwFileVersionMS);
}

TEST_P(Win32ProgramTest, AsksForCommonControlsSixAndPerMonitorScaling) {
    const std::string_view strManifest = Resource(CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    EXPECT_NE(strManifest.find("Microsoft.Windows.Common-Controls"), std::string_view::npos);
    EXPECT_NE(strManifest.find("version=\"6.0.0.0\""), std::string_view::npos);
    EXPECT_NE(strManifest.find("PerMonitorV2"), std::string_view::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, Win32ProgramTest,
                         testing::Values(CProgramCase{L"voipupgrade.exe"},
                                         CProgramCase{L"voipupgrade-client.exe"}));

}  // namespace
