/*
 * Decides whether the current employee may perform an order action and journals changes to
 * unlocked orders. A check reads one column of the employee's rights row; a missing row hands the
 * decision to the point-password slot. The journal depends on call order: the unlock row must be
 * stored before later actions on that order are recorded.
 */
#include "core/point/U_FRONT_RIGHTS.h"

#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"

#include <QSqlQuery>
#include <QStringList>

#include <stdexcept>

std::function<bool(const QString &pwd_type, const QString &title)> get_pwd_result_slot;

namespace {

// Doubles as the whitelist for SQL: a column name cannot be a bound parameter, so read_front_right
// joins it into the query text. Matching is case-sensitive.
const QStringList front_right_columns = {
    "can_discount",       "can_service",          "can_change_note",     "can_view_client",
    "can_delete_row",     "can_refuse_row",       "can_add_client",      "can_change_employee",
    "can_div_order",      "can_move_items",       "can_object_design",   "can_stop_list",
    "can_print_label",    "can_return",           "can_unblock_order",   "can_add_money",
    "can_take_money",     "view_report_cash",     "view_x_report",       "view_total_report",
    "view_return_report", "view_salon_report",    "view_refuse_report",  "view_material_report",
    "view_remainder_report", "view_akt"};

QString strange_action_text(int action)
{
    // The order must follow strange_action_code: code 1 takes texts[0], code 11 takes texts[10],
    // and a code outside 1..11 gives an empty description.
    static const QStringList texts = {"Разблокировка", "Отказ", "Скидка", "Обслуживание", "Смена клиента",
                                      "Добавлена позиция", "Удалена позиция", "Печать счета", "Оплата счета",
                                      "Возврат счета", "Смена БД"};
    return action >= 1 && action <= texts.size() ? texts[action - 1] : QString();
}

bool order_was_unlocked(int order_id)
{
    return run_query(DM_BASE->dbConnect(), "SELECT id FROM z_strange_actions WHERE orderid=? AND action=? LIMIT 1",
                     {order_id, int(sa_unlock)})
        .next();
}

}

bool is_front_right_column(const QString &right)
{
    return front_right_columns.contains(right);
}

std::optional<int> read_front_right(int emp_id, const QString &right)
{
    if (!is_front_right_column(right))
        throw std::invalid_argument(("Неизвестное право: " + right).toStdString());
    // The column comes from the fixed list above, never from outside.
    QSqlQuery query =
        run_query(DM_BASE->dbConnect(), "SELECT " + right + " FROM t_employee_front_rights WHERE empid=?", {emp_id});
    if (!query.next())
        return std::nullopt;
    // A NULL column reads as 0, which check_front_right treats as a refusal, unlike a missing row.
    return query.value(0).toInt();
}

bool check_front_right(const QString &right, const QString &pwd_type, const QString &title)
{
    if (const std::optional<int> value = read_front_right(current_emp_id, right)) {
        // An existing row is final: 0 refuses at once and the point password is not asked.
        if (*value > 0)
            return true;
        show_message("Нет прав!");
        return false;
    }
    if (pwd_type.isEmpty() && title.isEmpty())
        return true;
    return get_pwd_result_slot && get_pwd_result_slot(pwd_type, title);
}

void add_strange_action(int action, int order_id, int item_id, double order_value)
{
    // The unlock itself must pass without the look-up, since its row is what the look-up finds.
    // Code 7 on an order without that row ends here and writes nothing.
    if (action > sa_unlock && action != sa_new_base && !order_was_unlocked(order_id))
        return;
    const int change_id = DM_BASE->get_change_id();
    try {
        run_query(DM_BASE->dbConnect(),
                  "INSERT INTO z_strange_actions (descr,orderid,itemid,dt,order_value,action,change_id,empid) "
                  "VALUES (?,?,?,NOW(),?,?,?,?)",
                  {strange_action_text(action), order_id, item_id, order_value, action, change_id, current_emp_id});
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
}
