#include "app/TracedProfile.h"

bool TracedProfile::WriteString(const char* section, const char* key, const char* value, const char* file) {
    const bool written = m_inner.WriteString(section, key, value, file);
    // The key, never the value: a path says more about the user than a
    // debugger needs.
    if (!written)
        m_trace.Trace(std::string("settings write failed: [") + (section ? section : "") + "] " + (key ? key : ""));
    return written;
}
