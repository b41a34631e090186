// The shutdown privilege and the system shutdown at the end of the watch.
#pragma once

class IPower {
public:
    virtual ~IPower() = default;
    // Enables the privilege for the program's own process; failures are silent
    // and only keep a later shutdown from working.
    virtual void EnableShutdownPrivilege() = 0;
    // Shuts the system down and closes running programs without asking.
    virtual void ShutDown() = 0;
};
