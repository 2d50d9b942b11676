/*
 * Hands the command to an installed recorder first, otherwise skips it under CI, otherwise starts
 * it as a detached process that outlives the program.
 */
#include "platform/PowerOff.h"

#include <QProcess>

PowerOff::Result PowerOff::run(const QString &command)
{
    if (TPowerOffRecorder *recorder = TPowerOffRecorder::installed()) {
        recorder->commands.append(command);
        return Result::Recorded;
    }
    // Being set is enough, even to an empty value.
    if (qEnvironmentVariableIsSet("CI"))
        return Result::Recorded;
    QStringList arguments = QProcess::splitCommand(command);
    if (arguments.isEmpty())
        return Result::Failed;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments) ? Result::Started : Result::Failed;
}
