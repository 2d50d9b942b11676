#pragma once

class TBackofficeStore;

// The demo chain the emulator starts with: one account, one point and two workplaces.
// The workstation signs in as "<workplace login>.<account login>" with the workplace's password.
namespace BackofficeSeed {

constexpr const char *account_login = "demo";
constexpr const char *first_workplace_login = "kassa1";
constexpr const char *second_workplace_login = "kassa2";
constexpr const char *workplace_password = "demo1234";

constexpr int account_id = 15;
constexpr int point_id = 101;
constexpr int first_workplace_id = 1001;
constexpr int second_workplace_id = 1002;

// Fills an empty store; a store that holds an account is left as it is.
void seed(TBackofficeStore &store);

}
