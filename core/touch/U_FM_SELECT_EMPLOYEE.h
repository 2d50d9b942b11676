#pragma once

#include "core/touch/GridPicker.h"

#include <QList>
#include <QString>

class QSqlQueryModel;

// The employee picker: the employees of this workplace under "Сотрудник", after the row "БЕЗ СОТРУДНИКА". Its keys go
// to the hot keys of "employee_form".
class TFM_SELECT_EMPLOYEE : public TGridPickerForm
{
    Q_OBJECT
public:
    explicit TFM_SELECT_EMPLOYEE(QWidget *parent = nullptr);

    // Opens q_select_employee: the employees with a user account, not deleted, of this workplace, limited to
    // those of the given interface numbers (t_employee_interface.rollid) unless the list is empty. Throws the
    // database's error text when the query fails.
    void open_employees(const QList<int> &interfaces);

    QSqlQueryModel *q_select_employee;

public slots:
    // The actions of the hot keys of "employee_form".
    void btn_select_employeeClick();
    void btn_closeClick();
};

// The employee picker. True when "Выбрать" closed it: id and name are then the chosen row's (id 0 with the name
// "БЕЗ СОТРУДНИКА" means no employee). interfaces limits the list to the employees of those interfaces, as the
// salon and receipt registration ask ({6, 7}); empty lists every employee of the workplace.
bool select_employee(int &id, QString &name, const QList<int> &interfaces = {});
