// An environment variable put back as it was when the guard goes.
#pragma once

#include <cstdlib>
#include <string>

class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* variable) : name(variable)
    {
        const char* value = std::getenv(variable);
        had = value != nullptr;
        if (had)
            saved = value;
    }
    ~EnvironmentGuard()
    {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    bool had;
    std::string saved;
};
