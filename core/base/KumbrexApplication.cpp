/*
 * Stops exceptions at the outer edges of the program: notify logs one that leaves an event handler
 * and reports the event as not handled, while the terminate handler logs the active one and
 * aborts.
 */
#include "core/base/KumbrexApplication.h"

#include "core/base/kumbrexLogs.h"

#include <cstdlib>
#include <exception>

TKumbrexApplication::TKumbrexApplication(int &argc, char **argv, const QString &style_sheet)
    : QApplication(argc, argv)
{
    setStyleSheet(style_sheet);
}

bool TKumbrexApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        write_current_exception_to_error_log();
        return false;
    }
}

namespace {

[[noreturn]] void log_and_abort()
{
    // Terminate can run without an active exception, and a bare throw would then call terminate
    // again.
    if (std::current_exception()) {
        try {
            throw;
        } catch (...) {
            write_current_exception_to_error_log();
        }
    }
    std::abort();
}

}

void install_terminate_handler()
{
    std::set_terminate(log_and_abort);
}
