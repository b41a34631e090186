// One version everywhere: the version resource (numbers and texts), the
// manifest's identity, the About box's line and the settings file's stamp all
// say the version the build took from the file VERSION. These are the
// program's own resources, which this test program carries.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PellowVersion.h"
#include "resource.h"
#include "settings/Settings.h"

namespace {

// The three digits of a version as separate numbers, each 0 to 9 for a text that PartsOf accepts.
struct Parts {
    unsigned major, minor, patch;
};

// "3.07" is 3,0,7.
Parts PartsOf(const std::string& text) {
    // EXPECT and not ASSERT, because an ASSERT needs a function that returns void.
    EXPECT_EQ(text.size(), 4U);
    EXPECT_EQ(text[1], '.');
    // Each digit has its own field: "3.07" gives minor 0 and patch 7, not minor 7.
    return {static_cast<unsigned>(text[0] - '0'), static_cast<unsigned>(text[2] - '0'),
            static_cast<unsigned>(text[3] - '0')};
}

// Copies a resource of the running program. An empty vector means it was not found or not loaded,
// so callers check for that before using the bytes.
std::vector<unsigned char> ResourceBytes(LPCWSTR name, LPCWSTR type) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const HRSRC found = FindResourceW(instance, name, type);
    if (!found) return {};
    const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(instance, found)));
    if (!data) return {};
    return {data, data + SizeofResource(instance, found)};
}

std::string Narrow(const std::wstring& text) {
    // A UTF-16 unit needs at most three bytes in UTF-8, so 7 units get 22 bytes. The extra byte
    // keeps the size passed above 0, which would ask for the needed length instead of converting.
    std::string out(text.size() * 3 + 1, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    // An empty text makes the call return 0, as a failure does; both come out as an empty string.
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return out;
}

// A text of the version resource's Japanese Unicode block.
std::string VersionString(std::vector<unsigned char>& block, const wchar_t* key) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\041104b0\\") + key;
    void* value = nullptr;
    UINT length = 0;
    // The value found points into block, so it is copied out by Narrow; a missing key shows up by
    // name in the failed comparison.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return "(missing)";
    return Narrow(static_cast<const wchar_t*>(value));
}

// TRUE for the first message lets the dialog manager set the focus; FALSE for the others leaves
// them to its default handling.
INT_PTR CALLBACK QuietProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

}  // namespace

TEST(Version, TheBuildsVersionFitsTheSettingsStamp) {
    EXPECT_STREQ(settings::kCurrentVersion, PELLOW_VERSION_TEXT);
    EXPECT_LE(sizeof settings::kCurrentVersion, settings::kVersionBuffer);
    const Parts p = PartsOf(PELLOW_VERSION_TEXT);
    char quad[32];
    std::snprintf(quad, sizeof quad, "%u.%u.%u.0", p.major, p.minor, p.patch);
    EXPECT_STREQ(PELLOW_VERSION_QUAD, quad);
}

TEST(Version, VersionResourceNumbersAndTextsAreTheBuildsVersion) {
    // Type 16 is RT_VERSION.
    std::vector<unsigned char> block = ResourceBytes(MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));
    ASSERT_FALSE(block.empty()) << "no version resource";

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path yields the fixed numbers as a pointer into block, which must stay alive and
    // unchanged while fixed is used.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDU);
    const Parts p = PartsOf(PELLOW_VERSION_TEXT);
    // MAKELONG takes the low word first. For "3.07" ms is 0x00030000 and ls is 0x00070000: the
    // patch sits in the high word, as the third of four numbers.
    const DWORD ms = MAKELONG(p.minor, p.major), ls = MAKELONG(0, p.patch);
    EXPECT_EQ(fixed->dwFileVersionMS, ms);
    EXPECT_EQ(fixed->dwFileVersionLS, ls);
    EXPECT_EQ(fixed->dwProductVersionMS, ms);
    EXPECT_EQ(fixed->dwProductVersionLS, ls);

    EXPECT_EQ(VersionString(block, L"FileVersion"), PELLOW_VERSION_TEXT);
    EXPECT_EQ(VersionString(block, L"ProductVersion"), PELLOW_VERSION_TEXT);
    EXPECT_EQ(VersionString(block, L"ProductName"), "Pellowdraxim");
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), "Pellowdraxim.exe");
}

TEST(Version, ManifestNamesTheProgramWithTheBuildsVersion) {
    // Type 24 is RT_MANIFEST.
    const std::vector<unsigned char> bytes = ResourceBytes(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_FALSE(bytes.empty()) << "no manifest";
    const std::string manifest(bytes.begin(), bytes.end());
    // Compared byte for byte, so the order and spacing of the attributes in the manifest count
    // too. The closing quote keeps a longer version from matching.
    const std::string identity =
        std::string("<assemblyIdentity type=\"win32\" name=\"Pellowdraxim\" version=\"") + PELLOW_VERSION_QUAD + "\"";
    EXPECT_NE(manifest.find(identity), std::string::npos) << manifest.substr(0, 300);
    EXPECT_EQ(manifest.find('@'), std::string::npos) << "a placeholder was left unfilled";
}

TEST(Version, AboutBoxShowsTheBuildsVersion) {
    // A modeless dialog: the call returns with the controls already created, so their texts can be
    // read without a message loop.
    const HWND dlg = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ABOUTBOX), nullptr, QuietProc, 0);
    ASSERT_NE(dlg, nullptr);
    std::vector<std::string> texts;
    for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        wchar_t text[128] = {};
        GetWindowTextW(h, text, 128);
        texts.push_back(Narrow(text));
    }
    // The texts are copies, so the dialog can go before the checks.
    DestroyWindow(dlg);
    const std::string line = std::string("Pellowdraxim Version ") + PELLOW_VERSION_TEXT;
    EXPECT_EQ(line, PELLOW_ABOUT_VERSION_TEXT);
    int found = 0;
    // Adds 1 for each equal text, so a line shown twice fails as well as a missing one.
    for (const std::string& t : texts) found += t == line;
    EXPECT_EQ(found, 1) << "the About box has no line '" << line << "'";
}
