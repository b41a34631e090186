// How the C++ run-time ends the program when something is badly wrong, in
// place of its default forms, which would bring in more than the rest of the
// program together: the verbose terminate handler links the whole name
// demangler (it names the type of an uncaught exception on a console this
// program does not have), the run-time's error throwers link every standard
// exception class with a second string implementation, and any throw links
// the unwinder with its tables for every function.
//
// The program is built without exceptions: nothing in it catches one, so
// every failure the library would throw for ends the process here, through
// std::terminate, after saying why for a debugger or WINEDEBUG=+debugstr.
// Once the program runs, std::terminate is the crash guard's (CrashGuard.h),
// which hangs the line up and logs before the end; so is a pure virtual
// call, which the C++ run-time turns into std::terminate too. Only the
// program links this file, ahead of the run-time library, so the library's
// own definitions are never pulled in; a use of one not defined here fails
// the link as a duplicate instead of going unnoticed.
#include <windows.h>

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

// One trace line, made on the stack: there may be no memory left to ask for.
[[noreturn]] void Fatal(const char* what) {
    char line[192];
    std::size_t n = 0;
    auto add = [&](const char* text) {
        for (; *text && n + 2 < sizeof line; ++text) line[n++] = *text;
    };
    add("Pellowdraxim: fatal run-time error: ");
    add(what ? what : "?");
    line[n++] = '\n';
    line[n] = '\0';
    OutputDebugStringA(line);
    std::terminate();
}

// Memory that cannot be had ends the program the same way, whichever form
// of operator new asked: nothing in the program could go on without it, and
// the crash guard needs no memory to hang the line up and log. The nothrow
// forms too: their only callers are the library's own buffers, and a
// program this short of memory is better ended with the line down than left
// to fail somewhere later with it up.
void* Allocate(std::size_t bytes) {
    void* p = std::malloc(bytes != 0 ? bytes : 1);
    if (!p) Fatal("out of memory");
    return p;
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
    void* p = _aligned_malloc(bytes != 0 ? bytes : 1, static_cast<std::size_t>(alignment));
    if (!p) Fatal("out of memory (aligned)");
    return p;
}

}  // namespace

void* operator new(std::size_t bytes) { return Allocate(bytes); }
void* operator new[](std::size_t bytes) { return Allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) { return AllocateAligned(bytes, alignment); }
void* operator new[](std::size_t bytes, std::align_val_t alignment) { return AllocateAligned(bytes, alignment); }
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(bytes, alignment);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { _aligned_free(p); }

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    OutputDebugStringA("Pellowdraxim: terminate called\n");
    std::abort();
}

}  // namespace __gnu_cxx

namespace std {

// The library's own std::terminate calls its handler inside a catch-all,
// which alone would link the unwinder and the tables it reads; nothing
// unwinds here, so the handler is simply called, and abort() follows should
// it come back.
namespace {
terminate_handler volatile g_terminateHandler = &__gnu_cxx::__verbose_terminate_handler;
}  // namespace

terminate_handler set_terminate(terminate_handler handler) noexcept {
    return reinterpret_cast<terminate_handler>(InterlockedExchangePointer(
        reinterpret_cast<void* volatile*>(&g_terminateHandler),
        reinterpret_cast<void*>(handler ? handler : &__gnu_cxx::__verbose_terminate_handler)));
}

terminate_handler get_terminate() noexcept { return g_terminateHandler; }

void terminate() noexcept {
    terminate_handler handler = g_terminateHandler;
    handler();
    std::abort();
}

void __throw_bad_alloc() { Fatal("bad_alloc"); }
void __throw_bad_array_new_length() { Fatal("bad_array_new_length"); }
void __throw_bad_exception() { Fatal("bad_exception"); }
void __throw_bad_cast() { Fatal("bad_cast"); }
void __throw_bad_typeid() { Fatal("bad_typeid"); }
void __throw_logic_error(const char* what) { Fatal(what); }
void __throw_domain_error(const char* what) { Fatal(what); }
void __throw_invalid_argument(const char* what) { Fatal(what); }
void __throw_length_error(const char* what) { Fatal(what); }
void __throw_out_of_range(const char* what) { Fatal(what); }
void __throw_out_of_range_fmt(const char* what, ...) { Fatal(what); }
void __throw_runtime_error(const char* what) { Fatal(what); }
void __throw_range_error(const char* what) { Fatal(what); }
void __throw_overflow_error(const char* what) { Fatal(what); }
void __throw_underflow_error(const char* what) { Fatal(what); }

}  // namespace std
