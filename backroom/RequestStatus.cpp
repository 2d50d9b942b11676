/*
 * Moves a delivery request to a new status in the back office, then records it in the journal and
 * the local table. A call by local order first reaches the main thread, then waits for the open
 * transaction to commit, and only then looks up the request and sends it. The back office goes
 * first, so a failed send leaves the journal and the mirror alone, while a failed mirror still
 * counts as success.
 */
#include "backroom/RequestStatus.h"

#include "backroom/RequestExchange.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QCoreApplication>
#include <QThread>

namespace {

void advance_order_request(int orderid, int rid)
{
    try {
        const int request_id = RequestExchange::order_request_id(orderid);
        // An order without a request gives no id above 0 and is left without a message.
        if (request_id <= 0)
            return;
        advance_request(request_id, orderid, RequestExchange::order_idlink(orderid), rid);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}

}

TRequestWait::TRequestWait(const QString &text)
{
    show_wait_form(text);
}

TRequestWait::~TRequestWait()
{
    close_wait_form();
}

QString request_status_name(int status)
{
    static const QStringList names = {"Необработанные", "Обработанные", "Распечатанные", "Оплаченные", "Удаленные"};
    // The status is the index into the list: 3 gives "Оплаченные", while -1 or 5 gives an empty
    // text.
    return status >= 0 && status < names.size() ? names[status] : QString();
}

bool advance_request(int request_id, int order_id, const QString &idlink, int status)
{
    try {
        // Declared inside the try, so the popup is closed before the catch block shows its
        // message.
        TRequestWait popup("Отправка данных...");
        if (!RequestExchange::update_status(request_id, order_id, idlink, status))
            return false;
        write_journal("Изменение статуса заявки №" + QString::number(request_id) + "; Статус: "
                          + request_status_name(status),
                      jt_create);
        try {
            RequestExchange::mirror_status(request_id, status);
        } catch (const std::exception &error) {
            // The back office holds the new status already; the next synchronisation brings it down.
            write_screen_log("Ошибка при изменении статуса заявки в локальных таблицах... " + error_text(error));
        }
        return true;
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return false;
    }
}

void set_request_status_order(int orderid, int rid)
{
    QCoreApplication *app = QCoreApplication::instance();
    // The queued call runs this function again on the application's thread, where this test fails
    // and the after-commit path is taken.
    if (app && QThread::currentThread() != app->thread()) {
        // The print queue goes on; the main thread sends it when its own work allows.
        QMetaObject::invokeMethod(app, [orderid, rid] { set_request_status_order(orderid, rid); },
                                  Qt::QueuedConnection);
        return;
    }
    DM_BASE->run_after_commit([orderid, rid] { advance_order_request(orderid, rid); });
}
