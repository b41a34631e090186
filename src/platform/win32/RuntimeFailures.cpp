// How the C++ run-time ends the program when something is badly wrong, in
// place of its default forms, which would bring in more than the rest of the
// program together: the verbose terminate handler links the whole name
// demangler (it names the type of an uncaught exception on a console this
// program does not have), and the run-time's error throwers link every
// standard exception class with a second string implementation.
//
// Nothing in this program catches an exception, so every one of these ends
// the process through std::terminate whichever way it is raised; here it
// says why first, for a debugger or WINEDEBUG=+debugstr. Once the program
// runs, std::terminate is the crash guard's (CrashGuard.h), which hangs the
// line up and logs before the end; so is a pure virtual call, which the
// C++ run-time turns into std::terminate too. Only the program
// links this file, ahead of the run-time library, so the library's own
// definitions are never pulled in; a use of one not defined here fails the
// link as a duplicate instead of going unnoticed.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <new>

namespace {

[[noreturn]] void Fatal(const char* what) {
    OutputDebugStringA("Pellowdraxim: fatal run-time error: ");
    OutputDebugStringA(what ? what : "?");
    OutputDebugStringA("\n");
    std::terminate();
}

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    OutputDebugStringA("Pellowdraxim: terminate called\n");
    std::abort();
}

}  // namespace __gnu_cxx

namespace std {

// Memory running out keeps its own exception, which operator new throws too.
void __throw_bad_alloc() { throw std::bad_alloc(); }
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }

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
