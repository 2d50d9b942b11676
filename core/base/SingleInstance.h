#pragma once

#include "platform/InstanceLock.h"

#include <QString>

// Takes the single-instance lock of the program file for the whole run. A refusal ("Невозможно создать мьютекс",
// "Программа уже запущена") comes before any window: it is said on standard error, then in a box without an owner,
// and the answer is false.
bool take_single_instance(InstanceLock &lock, const QString &program_file_name);
