#pragma once

#include <QString>
#include <QVector>

// The combo items' groups of interchangeable parts, read on the main connection. Prices are whole currency units:
// a fraction is rounded to the nearest unit, halves to the even one. Database errors raise.
namespace ComboStore {

// One group of a combo item.
struct combo_group
{
    int group_id = 0;
    QString group_name;
    double price = 0;        // added to each part's price
    int min_count = 0;
    int max_cont = 0;
    int default_item = 0;    // the s_combo_items id of the default part
};

// One item a group offers.
struct combo_choice
{
    int default_id = 0;      // its s_combo_items id
    int item_id = 0;
    QString item_name;
    double price = 0;
    int printer = 0;
    int group_id = 0;
};

// A price made whole.
double whole_price(double price);

QVector<combo_group> groups_of(int item_id);
QVector<combo_choice> choices_of(int group_id);

}
