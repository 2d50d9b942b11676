#include "platform/PowerOff.h"

#include <QProcess>

namespace {
TPowerOffRecorder *current = nullptr;
}

PowerOff::Result PowerOff::run(const QString &command)
{
    if (current) {
        current->commands.append(command);
        return Result::Recorded;
    }
    if (qEnvironmentVariableIsSet("CI"))
        return Result::Recorded;
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return Result::Failed;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments) ? Result::Started : Result::Failed;
}

TPowerOffRecorder *TPowerOffRecorder::installed()
{
    return current;
}

TPowerOffRecorder::TPowerOffRecorder()
{
    current = this;
}

TPowerOffRecorder::~TPowerOffRecorder()
{
    if (current == this)
        current = nullptr;
}
