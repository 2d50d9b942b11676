#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The chain's global catalogue of goods in the back office: a barcode the point does not know is searched there
// and the chosen goods created for the account, then written into the local s_items at once.
namespace GlobalCatalogue {

constexpr const char find_script[] = "/front/php_local/global_items/find_in_global.php";
constexpr const char add_script[] = "/front/php_local/global_items/add_in_back.php";
// The wait for each answer in milliseconds; tests shorten it.
extern int time_out_ms;

// The answer's lines: the back office separates them by the two characters backslash and n.
QStringList answer_lines(const QString &answer);
// Field n (from 1) of a text of fields separated by "~"; empty when the text has fewer.
QString field(const QString &text, int n);
// A catalogue price as shown: cut two characters after its first ".", whole without one.
QString shown_price(const QString &price);
// A refusal of the back office: its first field is "false".
bool is_refusal(const QString &answer);

// The search and the creation in the back office: the script's answer, nothing when the request failed.
std::optional<QString> find_in_global(const QString &barcode);
std::optional<QString> add_in_back(const QString &barcode, const QString &name, const QString &price);

// Inserts the new item's row into the local s_items on the main connection: one column per answer line
// ("column~value"), used only when s_items has that column, every value bound. Raises when nothing can be written
// or the insert fails.
void insert_local_item(const QStringList &lines);

}
