#pragma once

#include <QString>

// The client's deposit balance as the back office tells it, for the payment dialogs.
struct deposit_balance
{
    enum state_kind { no_internet, not_a_number, empty_answer, nothing_left, available };

    state_kind state = no_internet;
    double balance = 0;      // the number the back office answered (not_a_number, empty_answer: 0)
    QString answer;          // the answer as received
    QString error;           // why it is not a number (not_a_number, empty_answer)
};

// Asks get_deposit.php for the client's balance, after the internet check; never raises.
deposit_balance request_deposit_balance(int client_id);
