#pragma once

// The long-lived modules the main window and the cloud routines talk to, for a whole test program: the main
// window, the splash (hidden), the HTTP and work-base modules and the connection wizard. The database module
// comes with each TestDatabase.
class TestModules
{
public:
    TestModules();
    ~TestModules();
    TestModules(const TestModules &) = delete;
    TestModules &operator=(const TestModules &) = delete;
};
