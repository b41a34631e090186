#include "platform/win32/Owned.h"

#include <objbase.h>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Trace.h"

namespace win32 {

void KernelHandleTraits::Close(HANDLE h) {
    if (!CloseHandle(h)) TraceLastError(L"CloseHandle");
}

void IconTraits::Close(HICON h) {
    if (!DestroyIcon(h)) TraceLastError(L"DestroyIcon");
}

void BitmapTraits::Close(HBITMAP h) {
    // GDI32 is not imported (see Win32DialogHost.cpp); USER32 has it loaded.
    static const auto deleteObject = SystemFunction<decltype(DeleteObject)>(L"gdi32.dll", "DeleteObject");
    if (deleteObject && !deleteObject(h)) TraceFailure(L"DeleteObject", ERROR_INVALID_HANDLE);
}

ComApartment::ComApartment(DWORD coinit)
    : m_result(CoInitializeEx(nullptr, coinit)), m_initialised(m_result == S_OK || m_result == S_FALSE) {
    if (!m_initialised) TraceFailure(L"CoInitializeEx", static_cast<unsigned long>(m_result));
}

ComApartment::~ComApartment() {
    if (m_initialised) CoUninitialize();
}

}  // namespace win32
