#pragma once

class TBackofficeStore;

// The demo chain the emulator starts with: one account, one point and two workplaces, and the point's
// reference data: employees with codes and interfaces, rights, a menu with groups, items and prices, tables and
// locations, payment types. The workstation signs in as "<workplace login>.<account login>" with the
// workplace's password.
namespace BackofficeSeed {

constexpr const char *account_login = "demo";
constexpr const char *first_workplace_login = "kassa1";
constexpr const char *second_workplace_login = "kassa2";
constexpr const char *workplace_password = "demo1234";

constexpr int account_id = 15;
constexpr int point_id = 101;
constexpr int first_workplace_id = 1001;
constexpr int second_workplace_id = 1002;
constexpr int menu_id = 1;
// The chain's second point, with no workplaces of its own.
constexpr int second_point_id = 102;

// Employee codes of the demo point: the administrator has the cashier, sales and hall-administrator interfaces
// on both workplaces; the waiter and the cook one interface each on the first workplace.
constexpr const char *administrator_code = "1111";
constexpr const char *waiter_code = "2222";
constexpr const char *cook_code = "3333";
// The salon specialists claim receipts (interface 7) on the first workplace.
constexpr const char *specialist_code = "6666";
constexpr const char *second_specialist_code = "4747";
// The tariff operator runs the timed tables (interface 11) on the first workplace.
constexpr const char *tariff_operator_code = "4444";
// The point password of the features that must be protected (unlock, refusal, discount, refund, stock reports).
constexpr const char *point_password = "1234";

// Fills what an empty store lacks: the accounts, and the reference data when no table holds a row.
void seed(TBackofficeStore &store);

}
