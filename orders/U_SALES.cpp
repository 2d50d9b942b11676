/*
 * Prices an order in memory, filling the sums of each line and part and the header's three totals.
 * recalc_order first totals the lines, because the shares of a fixed-sum discount depend on that
 * total, then decides whether each line's own percents hold and passes it through calc_order_line
 * to price_row. Combo parts follow through recalc_parts and the same price_row, adding nothing to
 * the header's totals. Per-item percents come from the lookup passed in, and the screen's label is
 * refreshed last through a hook.
 */
#include "orders/U_SALES.h"

#include "core/base/SessionState.h"
#include "core/touch/U_FM_ORDER_NOTE.h"

#include <cmath>
#include <cstdlib>

// Empty until a screen sets it; refresh_total_label tests it, since calling an empty hook would
// throw.
std::function<void()> order_total_label_hook;

namespace {

// Nearest integer, ties to even (the default rounding mode; never ties away from zero).
double round_even(double x)
{
    // 2.5 gives 2 and 3.5 gives 4, so halves do not always push a sum upwards.
    return std::nearbyint(x);
}

double percent_of(int percent, double sum)
{
    return (double(percent) * sum) / 100;
}

// A line's sum as this pass computes it, in cents; a part's sum is not rounded.
double line_sum(const order_table_struct &line)
{
    // Rounding before adding makes the order total agree with the line sums that calc_order_line
    // stores.
    return cents(line.count * line.price);
}

double part_sum(const complex_array &part)
{
    return part.count * part.price;
}

template <typename Rows, typename SumOf>
double total_of(const Rows &rows, SumOf sum_of)
{
    double total = 0;
    for (const auto &row : rows)
        total += sum_of(row);
    return total;
}

// sum_value less the whole-unit shares of every row but the last, which takes what is left.
template <typename Rows, typename SumOf>
double remainder_of(const Rows &rows, double sum_value, double coefficient, SumOf sum_of)
{
    // With no rows or a single row nothing is shared, and the whole sum_value is returned.
    double shared = 0;
    for (qsizetype i = 0; i + 1 < rows.size(); ++i)
        shared += whole_units(sum_of(rows[i]) * coefficient);
    return sum_value - shared;
}

// How a fixed-sum discount is shared among rows totalling total_before.
struct fixed_share
{
    // These defaults stand when the discount is not a fixed sum; price_row then reads neither of
    // them.
    double coefficient = 1;
    double remainder = 0;
};

template <typename RemainderOf>
fixed_share share_fixed_sum(const order_header_struct &header, double total_before, RemainderOf remainder_of_rows)
{
    fixed_share share;
    if (header.use_sum_discount != 1)
        return share;
    // Cut, not rounded, to four decimals. A discount of 100 on three lines of 100 gives 0.3333:
    // the first two lines take 33 each and the last takes the remaining 34. A zero total gives 0
    // instead of a division by zero.
    share.coefficient =
        total_before == 0 ? 0 : std::trunc((header.sum_value / total_before) * 10000) / 10000;
    share.remainder = remainder_of_rows(share.coefficient);
    return share;
}

// The discount, service and sale sum of a line or a part whose sum is already set. A line's own percents count by
// their size, a part's with their sign.
template <typename Row>
void price_row(Row &row, const order_header_struct &header, int index, int lookup_item_id, double total_before,
               double remainder, int count_of_rows, double coefficient, const item_discount_lookup &lookup,
               bool own_percent_by_size)
{
    const double sum = row.sum;
    double service = 0;
    double discount = 0;
    // In this branch the row's own percents and the per-item percents are ignored, and the
    // percents stored in the row stay as they were.
    if (header.use_sum_discount == 1) {
        // A discount of 500 on an order of 300 would give shares larger than the rows themselves,
        // so each row's own sum is used instead.
        if (total_before < header.sum_value)
            discount = sum;
        else if (index == count_of_rows - 1)
            discount = remainder;
        else
            discount = sum * coefficient;
        service = percent_of(header.service_percent, sum);
        discount = whole_units(discount);
    } else {
        int service_percent = header.service_percent;
        int discount_percent = header.discount_percent;
        // A row found by the lookup replaces both header percents together; without one both stay.
        // The row's own percent still takes precedence below.
        if (header.use_position_discount == 1 && lookup) {
            int item_service = 0;
            int item_discount = 0;
            if (lookup(lookup_item_id, item_service, item_discount, header)) {
                service_percent = item_service;
                discount_percent = item_discount;
            }
        }
        // A stored -10 counts as 10 on a line, but on a part it stays negative and turns a
        // discount into an increase.
        const auto own = [own_percent_by_size](int percent) {
            return own_percent_by_size ? std::abs(percent) : percent;
        };
        if (row.new_service == 1) {
            service = percent_of(own(row.service_percent), sum);
        } else {
            // The percent applied is stored in the row, where the next recalc_order compares it
            // with the header's.
            row.service_percent = service_percent;
            service = percent_of(service_percent, sum);
        }
        if (row.new_discount == 1) {
            discount = percent_of(own(row.discount_percent), sum);
        } else {
            row.discount_percent = discount_percent;
            discount = percent_of(discount_percent, sum);
        }
    }
    row.service_sum = cents(service);
    row.discount_sum = cents(discount);
    // Service and discount are both taken from the full sum, not one after the other: 200 with 10%
    // discount and 5% service gives 200 - 20 + 10 = 190.
    row.sale_sum = sum - row.discount_sum + row.service_sum;
}

// A line keeps its own percent only when it differs from the header's percent before and after its last change,
// and no client change made every line follow the header.
int keeps_own_percent(int line_percent, int header_percent, int header_old_percent)
{
    // When the header goes from 5 to 10, a line at 5 was following it and moves to 10, while a
    // line at 7 keeps 7. A line at 0 always follows, and an old percent of -1 makes every line
    // follow.
    return line_percent != 0 && line_percent != header_percent && line_percent != header_old_percent
                   && header_old_percent != -1
               ? 1
               : 0;
}

void refresh_total_label(bool show_total, bool order_empty)
{
    if (!show_total || !order_total_label_hook)
        return;
    // Interface 5 gets the refresh only for an order without lines.
    const bool shows_total = current_interface == 3 || current_interface == 4 || current_interface == 6
                             || current_interface == 11 || (order_empty && current_interface == 5);
    if (shows_total)
        order_total_label_hook();
}

}

double cents(double x)
{
    return round_even(x * 100) / 100;
}

double whole_units(double x)
{
    // The cast makes this an integer division, which drops the tenths: 129 becomes 12, where a
    // division in doubles would leave 12.9.
    return double(qint64(round_even(x * 10)) / 10);
}

double sum_of_lines(const order_table_type &table)
{
    return total_of(table, line_sum);
}

double sum_of_parts(const complex_array_type &parts)
{
    return total_of(parts, part_sum);
}

double sum_discount_remainder(const order_table_type &table, const order_header_struct &header, double coefficient)
{
    return remainder_of(table, header.sum_value, coefficient, line_sum);
}

double parts_sum_discount_remainder(const complex_array_type &parts, const order_header_struct &header,
                                    double coefficient)
{
    return remainder_of(parts, header.sum_value, coefficient, part_sum);
}

void calc_order_line(order_table_struct &line, const order_header_struct &header, int index, double total_before,
                     double remainder, int count_of_lines, double coefficient, const item_discount_lookup &lookup)
{
    // The sum must be set first, because price_row takes every percent and share from it.
    line.sum = line_sum(line);
    price_row(line, header, index, line.item_id, total_before, remainder, count_of_lines, coefficient, lookup, true);
}

void calc_order_part(complex_array &part, const order_header_struct &header, int index, int parent_item_id,
                     double total_before, double remainder, int count_of_parts, double coefficient,
                     const item_discount_lookup &lookup)
{
    part.sum = part_sum(part);
    // The lookup gets the parent's item id, so parts take the per-item percents of the combo they
    // belong to.
    price_row(part, header, index, parent_item_id, total_before, remainder, count_of_parts, coefficient, lookup,
              false);
}

void recalc_parts(const order_header_struct &header, complex_array_type &parts, int parent_item_id,
                  const item_discount_lookup &lookup)
{
    // The parts share a fixed sum by their own total, separately from the sharing among the
    // order's lines.
    const double total_before = sum_of_parts(parts);
    const fixed_share share = share_fixed_sum(header, total_before, [&](double coefficient) {
        return parts_sum_discount_remainder(parts, header, coefficient);
    });
    const int count = int(parts.size());
    for (int i = 0; i < count; ++i) {
        complex_array &part = parts[i];
        calc_order_part(part, header, i, parent_item_id, total_before, share.remainder, count, share.coefficient,
                        lookup);
        // A part's own percent holds for one calculation only.
        if (header.use_sum_discount != 1) {
            part.new_service = 0;
            part.new_discount = 0;
        }
    }
}

void recalc_order(order_header_struct &header, order_table_type &table, bool show_total,
                  const item_discount_lookup &lookup)
{
    const int count = int(table.size());
    if (count == 0) {
        // Without lines only these three totals are cleared; percents, client and discount
        // settings stay for the next line.
        header.service_sum = 0;
        header.discount_sum = 0;
        header.total_sum = 0;
        refresh_total_label(show_total, true);
        return;
    }
    // The shares come from the sums of this pass: a line just added with sum 0 or a changed quantity counts as
    // it will be priced.
    const double total_before = sum_of_lines(table);
    const fixed_share share = share_fixed_sum(header, total_before, [&](double coefficient) {
        return sum_discount_remainder(table, header, coefficient);
    });
    double discount_total = 0;
    double service_total = 0;
    double sale_total = 0;
    for (int i = 0; i < count; ++i) {
        order_table_struct &line = table[i];
        // Both flags are worked out afresh on each pass, so setting them on a line beforehand has
        // no effect; a manual percent must be put in the percent field. They have to be ready
        // before calc_order_line, which reads them to choose the percent.
        line.new_discount = keeps_own_percent(line.discount_percent, header.discount_percent, header.old_discount);
        line.new_service = keeps_own_percent(line.service_percent, header.service_percent, header.old_service);
        calc_order_line(line, header, i, total_before, share.remainder, count, share.coefficient, lookup);
        discount_total += line.discount_sum;
        service_total += line.service_sum;
        sale_total += line.sale_sum;
    }
    header.service_sum = service_total;
    header.discount_sum = discount_total;
    header.total_sum = sale_total;
    // Parts are priced after the totals are stored, since the combo line's own sum already counts
    // in them.
    for (order_table_struct &line : table)
        if (!line.complex_array.isEmpty())
            recalc_parts(header, line.complex_array, line.item_id, lookup);
    refresh_total_label(show_total, false);
}

// Only the note can change here, so the totals need no recalculation afterwards.
bool edit_order_note(order_header_struct &header)
{
    return edit_note(header.note, "Комментарий к счету");
}
