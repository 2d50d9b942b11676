// The order screen's warehouse request: the order's lines sent to the back office as a request document, which is
// then printed with the number the back office gives it.
#include "orders/U_SALES.h"

#include "core/base/JsonTextObject.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_ORDER_SLOTS.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QColor request_blue(0x28, 0x6E, 0x9D);
const QColor request_silver(0xC0, 0xC0, 0xC0);

}

void TFM_SALES::restore_request_button()
{
    btn_request->setEnabled(true);
    btn_request->setColour(request_blue);
}

void TFM_SALES::btn_requestClick()
{
    if (order_header.printed == 1 || order_header.closed == 1 || order_table.isEmpty())
        return;
    btn_request->setEnabled(false);
    btn_request->setColour(request_silver);
    btn_request->repaint();
    try {
        if (!DM_HTTP->auth(DM_BASE->dbConnect())) {
            show_message("Не удалось авторизоваться повторите попытку!");
            return restore_request_button();
        }
        if (!DM_HTTP->check_internet_connection()) {
            show_message("Отсутствует интеренет соединение...");
            return restore_request_button();
        }
        // A request the back office did not take leaves the button off until the screen opens again.
        if (create_doc_request())
            close_form(13);
    } catch (const std::exception &error) {
        show_message(error_text(error));
        restore_request_button();
    }
}

bool TFM_SALES::create_doc_request()
{
    QStringList fields = {"head_data=" + TJsonTextObject()
                                             .add("client_id", QString::number(order_header.client_id))
                                             .add("total_sum", amount_text(order_header.total_sum))
                                             .add("emp_id", QString::number(current_emp_id))
                                             .add("warehouse", QString::number(warehouseid))
                                             .text()};
    doc_request_table tableDocRequest;
    for (int i = 0; i < order_table.size(); ++i) {
        const order_table_struct &line = order_table[i];
        fields << "item" + QString::number(i) + "="
                      + TJsonTextObject()
                            .add("item_id", QString::number(line.item_id))
                            .add("quantity", amount_text(line.count))
                            .add("price", amount_text(line.price))
                            .add("sum", amount_text(line.sum))
                            .text();
        tableDocRequest.append(
            {line.item_name, amount_text(line.count), amount_text(line.price), amount_text(line.sum)});
    }
    fields << "item_count=" + QString::number(order_table.size());
    const QString answer = DM_HTTP->postQuery("/front/php_local/doc_request.php", fields, 10000);
    if (!answer.contains("ok"))
        return false;
    static const QRegularExpression line_break(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = answer.split(line_break);
    const QString number = lines.size() > 1 ? lines[1] : QString();
    try {
        if (print_doc_request_slot)
            print_doc_request_slot(number, edt_client->text(), tableDocRequest, order_header);
    } catch (const std::exception &error) {
        // The back office holds the request now: the screen closes, so that it is never sent twice.
        write_screen_log(error_text(error));
        show_message(error_text(error));
    }
    return true;
}
