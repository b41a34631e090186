// The owners of what the platform keeps: a handle is closed exactly once and
// only by its last owner; COM is given back only when its own start counted;
// the instance marker lives exactly as long as the copy that made it.
#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <string>
#include <thread>

#include "platform/win32/Owned.h"
#include "platform/win32/Win32AppShell.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Desktop.h"
#include "platform/win32/Win32Power.h"

namespace {

// A name no other test or copy uses.
std::wstring UniqueName(const wchar_t* what) {
    return std::wstring(L"PellowOwnedTest-") + what + L"-" + std::to_wstring(GetCurrentProcessId());
}

bool MutexExists(const std::wstring& name) {
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (!h) return false;
    CloseHandle(h);
    return true;
}

bool HandleOpen(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != FALSE;
}

// COM state is per thread, so each case gets a thread that has never had it.
template <typename F>
void OnFreshThread(F f) {
    std::thread(f).join();
}

// True when COM is up on this thread (asking again only counts it once more).
bool ComUp() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr == S_FALSE || hr == RPC_E_CHANGED_MODE;
}

}  // namespace

TEST(OwnedHandle, ClosesOnceAndOnlyItsLastOwnerDoes) {
    const std::wstring name = UniqueName(L"handle");
    {
        win32::OwnedHandle a(CreateMutexW(nullptr, FALSE, name.c_str()));
        ASSERT_TRUE(a.valid());
        const HANDLE raw = a.get();
        win32::OwnedHandle b(std::move(a));
        EXPECT_FALSE(a.valid());
        EXPECT_EQ(b.get(), raw);
        a = std::move(b);  // back again: still one owner
        EXPECT_TRUE(HandleOpen(raw));
        EXPECT_TRUE(MutexExists(name));
    }
    EXPECT_FALSE(MutexExists(name)) << "the last owner closed it";

    win32::OwnedHandle c(CreateMutexW(nullptr, FALSE, name.c_str()));
    const HANDLE first = c.get();
    c.Reset(CreateMutexW(nullptr, FALSE, (name + L"-2").c_str()));
    EXPECT_FALSE(MutexExists(name)) << "a handle replaced is closed";
    EXPECT_NE(c.get(), first);

    const HANDLE kept = c.Release();
    c.Reset();
    EXPECT_TRUE(HandleOpen(kept)) << "a released handle is the caller's";
    CloseHandle(kept);

    // Null and the "no handle" value (also the current process) are never closed.
    win32::OwnedHandle none(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(none.valid());
}

TEST(ComApartment, GivesBackOnlyWhatItsOwnStartCounted) {
    OnFreshThread([] {
        EXPECT_FALSE(ComUp());
        {
            win32::ComApartment outer(COINIT_APARTMENTTHREADED);
            EXPECT_EQ(outer.result(), S_OK);
            {
                win32::ComApartment inner(COINIT_APARTMENTTHREADED);
                EXPECT_EQ(inner.result(), S_FALSE);
                EXPECT_TRUE(inner.initialised()) << "S_FALSE counts and must be given back too";
            }
            EXPECT_TRUE(ComUp()) << "the inner end left the outer's COM up";
            {
                win32::ComApartment other(COINIT_MULTITHREADED);
                EXPECT_EQ(other.result(), RPC_E_CHANGED_MODE);
                EXPECT_FALSE(other.initialised());
            }
            EXPECT_TRUE(ComUp()) << "a start that failed gives nothing back";
        }
        EXPECT_FALSE(ComUp()) << "every start was given back";
    });
}

TEST(Win32AppShell, ComOnlyForTheCopyThatRunsAndGivenBackAtItsEnd) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    OnFreshThread([instance] {
        Win32Desktop desktop(instance, L"PellowOwnedTest");
        {
            Win32AppShell shell(instance, desktop);
            EXPECT_FALSE(shell.ComInitialised());
            EXPECT_FALSE(ComUp()) << "nothing before it is asked for";
            shell.InitSystemServices();
            EXPECT_TRUE(shell.ComInitialised());
            EXPECT_TRUE(ComUp());
        }
        EXPECT_FALSE(ComUp());

        // A shell that never set COM up (a second copy) leaves the thread's
        // own COM alone when it goes.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        { Win32AppShell shell(instance, desktop); }
        EXPECT_TRUE(ComUp());
        CoUninitialize();
    });
}

TEST(Win32AppShell, MarkerLivesExactlyAsLongAsTheCopyThatMadeIt) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    Win32Desktop desktop(instance, L"PellowOwnedTest");
    const std::wstring wide = UniqueName(L"marker");
    const std::string name(wide.begin(), wide.end());  // ASCII
    {
        Win32AppShell running(instance, desktop);
        EXPECT_FALSE(running.OtherInstanceRunning(name.c_str()));
        ASSERT_TRUE(running.CreateInstanceMarker(name.c_str()));
        EXPECT_TRUE(running.HoldsInstanceMarker());
        {
            Win32AppShell second(instance, desktop);
            EXPECT_TRUE(second.OtherInstanceRunning(name.c_str()));
            EXPECT_FALSE(second.CreateInstanceMarker(name.c_str())) << "lost the start race";
            EXPECT_FALSE(second.HoldsInstanceMarker()) << "its handle to the other copy's mutex is closed";
        }
        EXPECT_TRUE(MutexExists(wide)) << "the second copy's end leaves the running copy's marker";
        running.ReleaseInstanceMarker();
        EXPECT_TRUE(MutexExists(wide)) << "held until the copy ends";
    }
    EXPECT_FALSE(MutexExists(wide)) << "closed when the copy ends, so the next copy can start";
}

TEST(Win32Power, TokenHeldUntilTheOwnerGoes) {
    HANDLE token = nullptr;
    {
        Win32Power power;
        power.EnableShutdownPrivilege();
        token = power.token();
        ASSERT_NE(token, nullptr);
        EXPECT_TRUE(HandleOpen(token));
    }
    EXPECT_FALSE(HandleOpen(token));
}
