#pragma once

#include "platform/ProgramLibrary.h"
#include "platform/loyalty_plugin.h"

#include <QString>
#include <QStringList>

#include <functional>

// Shared routines: money rounding and display, files and versions, the account's plug-in switches, the
// libraries of the program folder (loyalty plug-ins, power relay), start-up defaults and forced synchronisation.

// Display settings of the workstation and the kind of fiscal register in use (99 the online fiscal service),
// filled by the configuration loader.
extern int round_sale;
extern int format_sale;
extern int which_fr_use;

// The plug-in switches that the cloud account sets at every sign-in, each mirrored in a registry setting.
extern bool webkassa_plg;
extern bool loyalty_plg;
extern bool sposterminal_plg;
extern bool senim_plg;

// --- Numbers ---------------------------------------------------------------------------------------------------

// The smallest whole number not below x rounded to cents (30.000000000000004 gives 30, 2.01 gives 3).
double round_up(double x);
// x rounded to two decimals, ties to the even cent on x's shortest decimal text (0.125 gives 0.12, -2.675 gives
// -2.68); a value that is already whole cents comes back unchanged.
double round_to_cents(double x);
// x - y * Trunc(x / y).
double float_mod(double x, double y);
// An amount text for display by round_sale, format_sale and the database kind; empty on a text that is not a
// number (the error goes to the screen log).
QString format_number(const QString &text);

// --- Texts, files and the system --------------------------------------------------------------------------------

// The text without any single or double quote.
QString strip_quotes(const QString &text);

struct TFileVersionInfo
{
    quint16 major = 0;
    quint16 minor = 0;
    quint16 release = 0;
    quint16 build = 0;
};
// The product version of a program file: the programs of this build carry the version compiled into them;
// false and zeros for any other file.
bool get_file_version_info(const QString &file, TFileVersionInfo &info);
// "major.minor.release.build" of the file's version; empty when it has none.
QString get_file_version(const QString &file);
// Copies every byte of source into target (created or overwritten); throws std::runtime_error on failure.
void copy_file(const QString &source, const QString &target);
// A service of that name is installed on the machine (empty: this one; other machines are never known here).
bool service_installed(const QString &machine, const QString &service_name);
// A key of the settings store exists, and the value too when value_name is given. The current user's keys are
// "Software\Kumbrex" and "Software\Kumbrex_launcher"; this platform has no machine-wide registry (always false).
bool registry_key_exists(bool current_user, const QString &key, const QString &value_name);
// A registry setting read as a Boolean text: a number (true when not 0) or true/false in any letter case.
bool registry_bool(const QString &name, bool fallback);

// --- Plug-in switches, set by the connection check ------------------------------------------------------------

// On: "which_fr_use" becomes 99, remembering the kind it replaces. Off: a 99 left by the switch goes back to the
// remembered kind (-1 when none was). which_fr_use is then read back from the registry.
void set_webkassa_plugin(bool on);
void set_loyalty_plugin(bool on);
void set_sposterminal_plugin(bool on);
void set_senim_plugin(bool on);

// --- Loyalty plug-ins -------------------------------------------------------------------------------------------

// The answer of a plug-in: element 0 "OK" or "Errors", element 1 the total after the discount or the message.
using TMyResultStringsLoyalty = QStringList;

// The entry of the loaded plug-in; nullptr when none is loaded or it has no entry.
extern loyalty_int_main_t *loyalty_plugin_entry;
// The name of the plug-in chosen for the order being paid, "0" for none; printed on the receipt.
extern QString loyalty_plugin_name;
// The last answer of a plug-in, kept for the run.
extern TMyResultStringsLoyalty loyalty_result;

// Loads the plug-in library (a Windows-style path, absolute or in the program folder, "Index.dll" is
// "Index.so") in place of the one loaded before, and looks up its entry. The unit keeps the library, so the
// entry stays valid until the next load or unload_loyalty_plugin; the answer tells whether it loaded.
const ProgramLibrary &load_loyalty_plugin(const QString &dll_path);
void unload_loyalty_plugin();
// The native handle of the main window handed to the libraries of the program folder, 0 when there is none.
uintptr_t main_window_handle();
// Asks the loaded plug-in for the order's sum to pay, handing it the total rounded up and the employee id.
TMyResultStringsLoyalty loyalty_int_main(double total_sum, int employee_id);

// --- Power relay ------------------------------------------------------------------------------------------------

// "openPortN" opens COM port number port, "getPWRStateN" is true when channel is on, "setPWRStateN" switches it;
// false with a message when the library, its entry or its answer fails, false for any other name.
bool pwr8_command(const QString &function_name, int port, quint8 channel, bool state);
// Marks the relay library as not loaded (it is loaded again on the next command).
void reset_pwr8_library();

// --- Start-up and synchronisation -------------------------------------------------------------------------------

// Default settings of a first start, then puts a waiting launcher with a good signature in place.
bool apply_start_parameters();

// The main window's synchronisation timer handler; empty (nothing runs) until the main window fills it.
extern std::function<void()> sync_timer_handler;
// Empties the download marks of the tables (unless keep_marks), so that they come whole, and starts a
// synchronisation now; false when that failed (the error goes to the screen log).
bool force_sync(const QStringList &tables, bool keep_marks);
