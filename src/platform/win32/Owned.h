// Owners for what the platform keeps of the system: each one gives back what
// it holds exactly once, when it goes or is handed something else, so that
// "closed at the end" is true by construction and never a line to forget.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

// One handle of the kind Traits describes (its empty value and how it is
// given back). Moves hand the handle on; copies do not exist.
template <typename Traits>
class Owned {
public:
    using Handle = typename Traits::Handle;

    Owned() = default;
    explicit Owned(Handle h) : m_h(h) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : m_h(other.Release()) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    ~Owned() { Reset(); }

    Handle get() const { return m_h; }
    bool valid() const { return Traits::IsValid(m_h); }
    explicit operator bool() const { return valid(); }

    // Gives back the handle held (if any) and keeps h instead.
    void Reset(Handle h = Traits::Empty()) {
        const Handle old = std::exchange(m_h, h);
        if (Traits::IsValid(old)) Traits::Close(old);
    }
    // Lets go of the handle without giving it back; the caller owns it now.
    Handle Release() { return std::exchange(m_h, Traits::Empty()); }

private:
    Handle m_h = Traits::Empty();
};

// Kernel objects: mutexes, tokens, files. Neither null nor the value that
// stands for "no handle" (also the current process's pseudo handle) is
// ever closed.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h);
};
using OwnedHandle = Owned<KernelHandleTraits>;

// Icons the program loaded at a size of its own choosing (not shared ones,
// which the system keeps).
struct IconTraits {
    using Handle = HICON;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h);
};
using OwnedIcon = Owned<IconTraits>;

// Bitmaps the program loaded itself.
struct BitmapTraits {
    using Handle = HBITMAP;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h);
};
using OwnedBitmap = Owned<BitmapTraits>;

// COM on the calling thread, for as long as the object lives. It is given
// back only when this object's own initialisation counted (S_OK, or S_FALSE
// when the thread had it already): a thread already in the other model
// (RPC_E_CHANGED_MODE) keeps the COM it had, untouched.
class ComApartment {
public:
    explicit ComApartment(DWORD coinit);
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

    HRESULT result() const { return m_result; }
    bool initialised() const { return m_initialised; }

private:
    HRESULT m_result;
    bool m_initialised;
};

}  // namespace win32
