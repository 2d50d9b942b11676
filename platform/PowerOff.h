#pragma once

#include "platform/TestSeam.h"

#include <QString>
#include <QStringList>

// Switching the machine off after the program's exit: a command line run without a shell. While a recorder is
// installed, or when the environment variable CI is set, the command is only recorded, so that a test or a build
// machine never switches itself off.
namespace PowerOff {

enum class Result { Started, Recorded, Failed };

Result run(const QString &command);

}

// Test recorder of power-off commands: while one exists, commands are recorded instead of run.
class TPowerOffRecorder : public TTestSeam<TPowerOffRecorder>
{
public:
    QStringList commands;
};
