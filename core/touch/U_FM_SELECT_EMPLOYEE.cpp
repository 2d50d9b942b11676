/*
 * Offers the employees of the current workplace in a grid and returns the chosen one's id and
 * name. open_employees builds a statement with as many placeholders as there are interfaces, loads
 * it into the model and hides the helper columns. select_employee has to call it before pick_row,
 * and then reads the picked record by field name.
 */
#include "core/touch/U_FM_SELECT_EMPLOYEE.h"

#include "core/touch/TouchWidgets.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_HOT_KEYS.h"

#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

const QString no_employee = QStringLiteral("БЕЗ СОТРУДНИКА");

// The first row stands for no employee; the employees follow by name, each once however many interfaces it has.
QString employee_statement(qsizetype interfaceCount)
{
    // The placeholders stand for the first row's name, the workplace and then the interfaces;
    // open_employees must list its values in that order.
    QString statement =
        "SELECT 0 AS e_id, ? AS emp_name, 0 AS row_group "
        "UNION ALL "
        "SELECT e.id, e.name, 1 FROM s_employee e "
        "LEFT JOIN t_employee_workplace tew ON tew.employeeid = e.id "
        "LEFT JOIN t_employee_interface tei ON tei.employeeid = e.id "
        "WHERE e.isuser = 1 AND e.mark_deleted = 0 AND tew.wpid = ?";
    // One mark per interface: {6, 7} adds "AND tei.rollid IN (?,?)". For an empty list the
    // condition is left out, since it would become an empty IN ().
    if (interfaceCount > 0) {
        QStringList marks(interfaceCount, "?");
        statement += " AND tei.rollid IN (" + marks.join(',') + ")";
    }
    // The grouping belongs to the second SELECT and folds the duplicate rows its joins produce.
    // The ordering covers the whole union, where row_group 0 keeps the first row ahead of any
    // name.
    return statement + " GROUP BY e.id, e.name ORDER BY row_group, emp_name";
}

}

TFM_SELECT_EMPLOYEE::TFM_SELECT_EMPLOYEE(QWidget *parent)
    : TGridPickerForm("btn_close", "Отмена", "btn_select_employee", "Выбрать", "employee_form", parent),
      q_select_employee(new QSqlQueryModel(this))
{
    setObjectName("FM_SELECT_EMPLOYEE");
    setWindowTitle("Выбор сотрудника");
    resize(560, 640);
    register_form_window("employee_form", this);
}

void TFM_SELECT_EMPLOYEE::open_employees(const QList<int> &interfaces)
{
    QVariantList values{no_employee, workplace_id};
    for (int number : interfaces)
        values << number;
    q_select_employee->setQuery(picker_query(employee_statement(interfaces.size()), values));
    q_select_employee->setHeaderData(1, Qt::Horizontal, "Сотрудник");
    dbgrd1->setModel(q_select_employee);
    // The id and row_group columns serve only the code and the sorting. They are hidden after
    // setModel, as the view has no columns before that.
    dbgrd1->setColumnHidden(0, true);
    dbgrd1->setColumnHidden(2, true);
    dbgrd1->resizeRowsToContents();
}

void TFM_SELECT_EMPLOYEE::btn_select_employeeClick()
{
    accept();
}

void TFM_SELECT_EMPLOYEE::btn_closeClick()
{
    reject();
}

bool select_employee(int &id, QString &name, const QList<int> &interfaces)
{
    TFM_SELECT_EMPLOYEE form;
    form.open_employees(interfaces);
    const int row = pick_row(form, "select_employee", 1);
    if (row < 0)
        return false;
    const QSqlRecord record = form.q_select_employee->record(row);
    id = record.value("e_id").toInt();
    name = record.value("emp_name").toString();
    return true;
}
