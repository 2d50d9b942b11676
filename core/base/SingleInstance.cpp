/*
 * Turns the result of the instance lock into a yes or no for start-up and tells the user the
 * reason for a no.
 */
#include "core/base/SingleInstance.h"

#include <QMessageBox>

#include <cstdio>

bool take_single_instance(InstanceLock &lock, const QString &program_file_name)
{
    QString refusal;
    switch (lock.take(program_file_name)) {
    case InstanceLock::Result::Taken:
        return true;
    case InstanceLock::Result::CannotCreate:
        refusal = QStringLiteral("Невозможно создать мьютекс");
        break;
    case InstanceLock::Result::AlreadyRunning:
        refusal = QStringLiteral("Программа уже запущена");
        break;
    }
    // Standard error is written and flushed first, because exec() below blocks until somebody
    // closes the box.
    std::fprintf(stderr, "%s\n", refusal.toUtf8().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, "Ошибка", refusal);
    box.setObjectName("refusal");
    box.exec();
    return false;
}
