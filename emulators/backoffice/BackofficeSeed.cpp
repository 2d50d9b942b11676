#include "emulators/backoffice/BackofficeSeed.h"

#include "emulators/backoffice/BackofficeStore.h"

#include <QSqlDatabase>

void BackofficeSeed::seed(TBackofficeStore &store)
{
    if (store.has_accounts())
        return;
    QSqlDatabase db = store.database();
    db.transaction();
    store.add_account(account_id, account_login, "ТОО \"Демо Общепит\"");
    store.add_point(point_id, account_id, "Кафе \"Демо\"");
    store.add_workplace(first_workplace_id, point_id, first_workplace_login, workplace_password, "Касса 1", 7, 3, 2);
    store.add_workplace(second_workplace_id, point_id, second_workplace_login, workplace_password, "Касса 2", 8, 3, 2);
    db.commit();
}
