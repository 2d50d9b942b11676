#pragma once

#include <QString>
#include <QTemporaryDir>

// Gives a test process a home, settings, data, runtime and program folder of its own, so that a test
// never touches the user's real settings or lock. Created before the QApplication.
class TestEnvironment
{
public:
    TestEnvironment();

    QString root() const { return dir.path(); }
    QString programDir() const { return dir.path() + "/program"; }

    // Copies the shipped files of the program folder (dic.csv, report templates) into programDir() and makes it the
    // session's program folder again (a test may have pointed it elsewhere).
    void installProgramFiles() const;

private:
    QTemporaryDir dir;
};

// main() of a Qt Test program with its own environment.
#define KUMBREX_TEST_MAIN(TestClass)                                                                             \
    int main(int argc, char **argv)                                                                              \
    {                                                                                                            \
        TestEnvironment environment;                                                                             \
        QApplication app(argc, argv);                                                                            \
        app.setQuitOnLastWindowClosed(false);                                                                    \
        TestClass test;                                                                                          \
        return QTest::qExec(&test, argc, argv);                                                                  \
    }
