#pragma once

#include <QString>
#include <QStringList>

// The chain's global catalogue of goods in the back office: a barcode the point does not know is searched there
// and the chosen goods created for the account, then written into the local s_items at once.
namespace GlobalCatalogue {

constexpr const char find_script[] = "/front/php_local/global_items/find_in_global.php";
constexpr const char add_script[] = "/front/php_local/global_items/add_in_back.php";
constexpr int time_out_ms = 10000;

// The answer's lines: the back office separates them by the two characters backslash and n.
QStringList answer_lines(const QString &answer);
// Field n (from 1) of a text of fields separated by "~"; empty when the text has fewer.
QString field(const QString &text, int n);
// A catalogue price as shown: cut two characters after its first ".", whole without one.
QString shown_price(const QString &price);
// One of the HTTP client's substitutes for a failed request, never an answer of the script.
bool is_failed_request(const QString &answer);
// A refusal of the back office: its first field is "false".
bool is_refusal(const QString &answer);

// The search and the creation in the back office: the script's answer or the client's substitute.
QString find_in_global(const QString &barcode);
QString add_in_back(const QString &barcode, const QString &name, const QString &price);

// Inserts the new item's row into the local s_items on the main connection: one column per answer line
// ("column~value"), used only when s_items has that column, every value bound. Raises when nothing can be written
// or the insert fails.
void insert_local_item(const QStringList &lines);

}
