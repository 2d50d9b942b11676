/*
 * Rounds and formats money, keeps the plug-in switches, holds the libraries of the program folder
 * and runs start-up steps, as free functions over globals and file-local state. Rounding to cents
 * or whole units goes through round_decimal, which works on decimal text, and format_number picks
 * the display form from the global settings. The switch setters write to the registry and then
 * read a setting back. load_loyalty_plugin must fill loyalty_plugin_entry before loyalty_int_main
 * can ask a plug-in, whereas pwr8_command loads the relay library itself on first use.
 * apply_start_parameters writes missing defaults before it tries the launcher, and force_sync
 * empties marks before it calls the timer handler.
 */
#include "core/point/ExtensionUnit.h"

#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/base/MainWindowView.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "platform/BuildInfo.h"
#include "platform/RegistryStore.h"
#include "platform/ServiceManager.h"
#include "platform/SignatureCheck.h"
#include "platform/pwr8.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QWidget>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

int round_sale = 0;
int format_sale = 0;
int which_fr_use = 0;

bool webkassa_plg = false;
bool loyalty_plg = false;
bool sposterminal_plg = false;
bool senim_plg = false;

loyalty_int_main_t *loyalty_plugin_entry = nullptr;
QString loyalty_plugin_name = QStringLiteral("0");
TMyResultStringsLoyalty loyalty_result;
std::function<void()> sync_timer_handler;

namespace {

// Owns the library that loyalty_plugin_entry points into, so the two are always changed together.
std::unique_ptr<ProgramLibrary> loyalty_library;
// Null means not loaded, which makes the next pwr8_command load it.
std::unique_ptr<ProgramLibrary> pwr8_library;

// -0 is shown as 0.
double without_negative_zero(double x)
{
    // The comparison is true for both zeros, so -0.0 takes the first branch and comes out as plain
    // 0.0.
    return x == 0 ? 0.0 : x;
}

// x rounded to places decimals, ties to even, on the shortest decimal text that reads back as x: the binary
// error of 0.125 or 2.675 does not decide the cent. A value with no more decimals comes back unchanged.
double round_decimal(double x, int places)
{
    // Infinity and NaN have no decimal digits to work on and go back as they came.
    if (!std::isfinite(x))
        return x;
    // Fixed notation of a double can run to hundreds of characters, for very large values before
    // the point and for tiny ones after it.
    char buffer[1100];
    // Only the magnitude is turned into text; the sign is put back at the end, so negative amounts
    // round as mirror images of positive ones.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::fixed);
    if (written.ec != std::errc())
        return x;
    const std::string text(buffer, written.ptr);
    const size_t dot = text.find('.');
    if (dot == std::string::npos || text.size() - dot - 1 <= size_t(places))
        return x;
    // The kept digits are joined without the point so that a carry can run from the cents into the
    // whole part: 2.675 with two places gives digits "267" and rest "5".
    std::string digits = text.substr(0, dot) + text.substr(dot + 1, places);
    const std::string rest = text.substr(dot + 1 + places);
    // A tie is a rest of exactly one 5 with nothing but zeros behind it; 2.6751 leaves "51", which
    // is above the half and goes up.
    const bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    // On a tie the last kept digit decides: 0.125 keeps "012", the 2 is even and it stays 0.12,
    // while 2.675 keeps "267", the 7 is odd and it becomes 2.68.
    const bool up = rest[0] > '5' || (rest[0] == '5' && !tie) || (tie && (digits.back() - '0') % 2 == 1);
    if (up) {
        size_t i = digits.size();
        // Trailing nines turn to zeros while the carry moves left: 9.995 keeps "999", which
        // becomes "000".
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        // The carry ran past the first digit, so a new leading 1 is needed: "000" becomes "1000",
        // which reads as 10.00 below.
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // The point goes back in front of the last places digits; with no places the digits are
    // already the whole number.
    const std::string rounded =
        places == 0 ? digits : digits.substr(0, digits.size() - places) + "." + digits.substr(digits.size() - places);
    double result = 0;
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), result);
    // A small negative such as -0.001 rounds to 0.00, and taking its sign back would give -0.
    return without_negative_zero(std::signbit(x) ? -result : result);
}

QString whole_number_text(double x)
{
    // Both callers pass a value that is already whole, so the formatting has no rounding of its
    // own to decide.
    return QString::number(without_negative_zero(x), 'f', 0);
}

// An amount text read with the program's format: "." as the decimal separator and no thousands separators.
double read_amount(const QString &text)
{
    // The C locale keeps the reading independent of the workstation's language settings; with
    // group separators rejected, "1,234" is an error and not 1234.
    QLocale format = QLocale::c();
    format.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = format.toDouble(text.trimmed(), &ok);
    // An empty text also fails here, as do texts that read as infinity or NaN, so callers get a
    // finite number or an exception.
    if (!ok || !std::isfinite(value))
        throw std::runtime_error(("\"" + text + "\" не является числом").toStdString());
    return value;
}

// Writes a registry setting; a failure goes to the screen log, so that the value read back decides.
void write_registry_logged(const QString &name, const QString &value)
{
    // Callers go on after a failed write, so they must read the setting again and not assume that
    // the new value was stored.
    try {
        set_registry_value(name, value);
    } catch (const std::exception &error) {
        report_error(error);
    }
}

// Stores the switch as "1" or "0" and sets plugin from what the registry then holds, so a failed
// write leaves the flag in step with the stored setting; a setting that cannot be read as a
// Boolean counts as off.
void set_plugin_switch(const QString &setting, bool on, bool &plugin)
{
    write_registry_logged(setting, on ? "1" : "0");
    plugin = registry_bool(setting, false);
}

// Writes bytes under a temporary name beside target and renames it over target, so that target is always
// either the old file or the whole new one.
void write_file_replacing(const QString &target, const QByteArray &bytes, QFileDevice::Permissions permissions)
{
    // The temporary file has to be in the target's own directory, because a rename replaces a file
    // in one step only within one file system.
    QTemporaryFile temporary(target + ".XXXXXX");
    // Content and permissions are complete and flushed to disk before the rename, so the target
    // name never shows a half-written file or one that lacks its execute right.
    if (!temporary.open() || temporary.write(bytes) != bytes.size() || !temporary.flush()
        || ::fsync(temporary.handle()) != 0 || !temporary.setPermissions(permissions))
        throw std::runtime_error(("Не удалось записать файл " + target + ": " + temporary.errorString()).toStdString());
    temporary.close();
    // The C function replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        throw std::runtime_error(("Не удалось заменить файл " + target + ": " + std::strerror(errno)).toStdString());
    // Until here an exception makes the destructor delete the temporary file; after the rename
    // that name no longer belongs to it.
    temporary.setAutoRemove(false);
}

const QString launcher_file = QStringLiteral("Kumbrex_Start");
const QString waiting_launcher_file = QStringLiteral("Kumbrex_Start_new");
// Has the same text as the waiting file's name but names a registry setting, where "1" records
// that the replacement was done.
const QString launcher_marker = QStringLiteral("Kumbrex_Start_new");
const QString launcher_key_setting = QStringLiteral("launcher_public_key");
const QString replaced_kind_setting = QStringLiteral("which_fr_use_before_webkassa");

// The waiting launcher replaces the launcher only with a good signature in "<file>.sig" under the public key of
// the installation; the very bytes that were checked are the ones written.
void replace_waiting_launcher()
{
    const QString waiting = program_dir + '/' + waiting_launcher_file;
    // With the marker at "1" a waiting file is left alone, so the replacement is not repeated at
    // every start.
    if (!QFileInfo(waiting).isFile() || get_registry_value(launcher_marker, QString()) == "1")
        return;
    const QByteArray key = SignatureCheck::publicKeyFromHex(get_registry_value(launcher_key_setting, QString()));
    if (key.isEmpty()) {
        write_screen_log("Замена программы запуска отклонена: не задан ключ проверки подписи (" + launcher_key_setting
                         + ").");
        return;
    }
    QFile file(waiting);
    QFile signature(waiting + ".sig");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Не удалось прочитать файл " + waiting).toStdString());
    const QByteArray bytes = file.readAll();
    // A signature file that cannot be opened is treated like a bad signature: the refusal is
    // logged and the launcher in place stays.
    if (!signature.open(QIODevice::ReadOnly) || !SignatureCheck::verify(bytes, signature.readAll(), key)) {
        write_screen_log("Замена программы запуска отклонена: подпись файла " + waiting_launcher_file
                         + " не прошла проверку.");
        return;
    }
    const QString target = program_dir + '/' + launcher_file;
    // An existing launcher passes its permissions on to the new one; without one, the waiting
    // file's permissions are used with execute rights added for the owner, since the result must
    // be startable.
    const QFileDevice::Permissions permissions = QFileInfo::exists(target)
        ? QFile::permissions(target)
        : QFile::permissions(waiting) | QFileDevice::ExeOwner | QFileDevice::ExeUser;
    write_file_replacing(target, bytes, permissions);
    // Set only after the file is in place: if the write above throws, the marker stays unset and
    // the waiting launcher is still considered at the next start.
    set_registry_value(launcher_marker, "1");
}

// An entry of the relay library; a missing one is told to the user.
template <typename Function>
Function *pwr8_entry(const char *name)
{
    // Needs pwr8_library to be loaded already, which pwr8_command sees to before it looks up an
    // entry.
    Function *function = pwr8_library->entry<Function>(name);
    if (!function)
        show_message(QString("Функция не найдена... ") + name);
    return function;
}

}

// --- Numbers ---------------------------------------------------------------------------------------------------

double round_up(double x)
{
    // Rounding to cents first removes binary noise that would otherwise push a whole sum up by
    // one; a value such as -0.5 is raised to -0, hence the outer call.
    return without_negative_zero(std::ceil(round_to_cents(x)));
}

double round_to_cents(double x)
{
    return round_decimal(x, 2);
}

double float_mod(double x, double y)
{
    // The quotient is cut toward zero, so the result takes the sign of x: -7 and 3 give -7 - 3 *
    // (-2) = -1. A zero y gives NaN.
    return x - y * std::trunc(x / y);
}

QString format_number(const QString &text)
{
    try {
        // This setting wins over format_sale; ties go to the even number, so "2.5" shows as "2"
        // and "3.5" as "4".
        if (round_sale == 1)
            return whole_number_text(round_decimal(read_amount(text), 0));
        if (format_sale == 1 && is_mysql_kind(base_type)) {
            // round_to_cents hands a value without extra decimals back untouched, -0 included, so
            // the sign of zero is cleared here.
            const double cents = without_negative_zero(round_to_cents(read_amount(text)));
            // Whole amounts lose their decimals and others show two: "12.00" gives "12" and "12.5"
            // gives "12.50".
            return QString::number(cents, 'f', cents == std::trunc(cents) ? 0 : 2);
        }
        // With neither setting in force the text is not parsed at all, so even one that is not a
        // number comes back as it is.
        return text;
    } catch (const std::exception &error) {
        report_error("Произошла ошибка при форматировании чисел! ", error);
        return QString();
    }
}

// --- Texts, files and the system --------------------------------------------------------------------------------

QString strip_quotes(const QString &text)
{
    return QString(text).remove('\'').remove('"');
}

bool get_file_version_info(const QString &file, TFileVersionInfo &info)
{
    // Cleared first, so that a refused file leaves zeros and not the values of an earlier call.
    info = {};
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // Canonical paths make links and relative spellings of the running program match; a file that
    // does not exist has an empty one and is refused.
    if (program.isEmpty() || QFileInfo(file).canonicalFilePath() != program)
        return false;
    const QStringList parts = program_version_text().split('.');
    quint16 *const fields[] = {&info.major, &info.minor, &info.release, &info.build};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *fields[i] = parts[i].toUShort();
    return true;
}

QString get_file_version(const QString &file)
{
    TFileVersionInfo info;
    if (!get_file_version_info(file, info))
        return QString();
    return QString("%1.%2.%3.%4").arg(info.major).arg(info.minor).arg(info.release).arg(info.build);
}

void copy_file(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    // The source is opened before the target is truncated, so a missing source does not cost the
    // old target its content.
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Не удалось открыть файл " + source + ": " + in.errorString()).toStdString());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("Не удалось создать файл " + target + ": " + out.errorString()).toStdString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw std::runtime_error(("Не удалось прочитать файл " + source + ": " + in.errorString()).toStdString());
        if (out.write(chunk) != chunk.size())
            throw std::runtime_error(("Не удалось записать файл " + target + ": " + out.errorString()).toStdString());
    }
    // Writes are buffered, so an error such as a full disk may only show up at this flush.
    if (!out.flush())
        throw std::runtime_error(("Не удалось записать файл " + target + ": " + out.errorString()).toStdString());
}

bool service_installed(const QString &machine, const QString &service_name)
{
    // Windows-style names such as "\\HOST" are accepted by dropping the leading backslashes.
    QString host = machine;
    while (host.startsWith('\\'))
        host.remove(0, 1);
    const bool here = host.isEmpty() || host == "." || host.compare("localhost", Qt::CaseInsensitive) == 0
        || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
    // For another machine the service manager is not asked and the answer is false.
    return here && ServiceManager::isInstalled(service_name);
}

bool registry_key_exists(bool current_user, const QString &key, const QString &value_name)
{
    if (!current_user)
        return false;
    // Slashes and outer backslashes are evened out first, so "/Software/Kumbrex/" matches the same
    // key as "Software\Kumbrex".
    QString name = QString(key).replace('/', '\\');
    while (name.startsWith('\\'))
        name.remove(0, 1);
    while (name.endsWith('\\'))
        name.chop(1);
    RegistryStore::Key store;
    if (name.compare("Software\\Kumbrex", Qt::CaseInsensitive) == 0)
        store = RegistryStore::Key::Main;
    else if (name.compare("Software\\Kumbrex_launcher", Qt::CaseInsensitive) == 0)
        store = RegistryStore::Key::Launcher;
    else
        return false;
    // A key counts as existing once the file behind its store does, even if that file holds no
    // values.
    if (!QFileInfo::exists(RegistryStore::filePath(store)))
        return false;
    QString value;
    return value_name.isEmpty() || RegistryStore::read(store, value_name, &value);
}

bool registry_bool(const QString &name, bool fallback)
{
    const QString text = get_registry_value(name, QString()).trimmed();
    bool number = false;
    // Numbers are tried first: "2" is true and "0.0" is false, while an empty or other text such
    // as "yes" ends at the fallback.
    const double value = text.toDouble(&number);
    if (number)
        return value != 0;
    if (text.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    return fallback;
}

// --- Plug-in switches -------------------------------------------------------------------------------------------

void set_webkassa_plugin(bool on)
{
    // Taken before anything is written, because both branches depend on the kind that was stored
    // on entry. With 5 stored, on remembers 5 and stores 99, a second on keeps the 5, and off
    // brings it back.
    const QString current = get_registry_value("which_fr_use", QString()).trimmed();
    if (on) {
        // Remembered once, when the online service takes the place of a register of the workstation.
        if (current != "99") {
            bool number = false;
            const int kind = current.toInt(&number);
            if (number)
                write_registry_logged(replaced_kind_setting, QString::number(kind));
            else
                delete_registry_value(replaced_kind_setting);
        }
        write_registry_logged("which_fr_use", "99");
        which_fr_use = 99;
        webkassa_plg = true;
    } else {
        which_fr_use = 0;
        webkassa_plg = false;
        // Any kind other than 99 was not put there by the switch, so switching off leaves it in
        // the registry.
        if (current == "99") {
            write_registry_logged("which_fr_use", get_registry_value(replaced_kind_setting, "-1"));
            delete_registry_value(replaced_kind_setting);
        }
    }
    // The registry has the last word: if a write above failed, the register kind in use is the one
    // still stored.
    which_fr_use = registry_int("which_fr_use", 0);
}

void set_loyalty_plugin(bool on)
{
    set_plugin_switch("loyalty_plg", on, loyalty_plg);
}

void set_sposterminal_plugin(bool on)
{
    set_plugin_switch("sposterminal_plg", on, sposterminal_plg);
}

void set_senim_plugin(bool on)
{
    set_plugin_switch("senim_plg", on, senim_plg);
}

// --- Loyalty plug-ins -------------------------------------------------------------------------------------------

const ProgramLibrary &load_loyalty_plugin(const QString &dll_path)
{
    // Done first, so that the entry pointer never refers to the library being replaced, also when
    // the new one fails to load.
    unload_loyalty_plugin();
    loyalty_library = std::make_unique<ProgramLibrary>(ProgramLibrary::localPath(program_dir, dll_path));
    if (loyalty_library->load())
        loyalty_plugin_entry = loyalty_library->entry<loyalty_int_main_t>(LOYALTY_ENTRY_NAME);
    // The object is returned even after a failed load so the caller can question it; the reference
    // holds until the next load or unload.
    return *loyalty_library;
}

void unload_loyalty_plugin()
{
    // The pointer is cleared before the library it points into is released.
    loyalty_plugin_entry = nullptr;
    loyalty_library.reset();
}

uintptr_t main_window_handle()
{
    return main_window_view ? uintptr_t(main_window_view->widget()->winId()) : 0;
}

TMyResultStringsLoyalty loyalty_int_main(double total_sum, int employee_id)
{
    // A missing entry is answered in the same two-element form as a plug-in's own error, so
    // callers need just one check.
    if (!loyalty_plugin_entry)
        return {"Errors", "Функция не найдена... " LOYALTY_ENTRY_NAME};
    ProgramTextList answer;
    // The sum goes over as whole-number text: 100.20 is sent as "101". Both texts are kept in
    // named variables because the plug-in receives bare pointers into them.
    const QByteArray total = whole_number_text(round_up(total_sum)).toUtf8();
    const QByteArray employee = QByteArray::number(employee_id);
    loyalty_plugin_entry(answer.list(), main_window_handle(), total.constData(), employee.constData());
    return answer.texts;
}

// --- Power relay ------------------------------------------------------------------------------------------------

bool pwr8_command(const QString &function_name, int port, quint8 channel, bool state)
{
    if (!pwr8_library) {
        // The library goes into pwr8_library only after it has loaded, so a failed attempt is
        // repeated by the next command.
        auto library = std::make_unique<ProgramLibrary>(ProgramLibrary::localPath(program_dir, PWR8_LIBRARY_NAME));
        if (!library->load()) {
            show_message(PWR8_LIBRARY_NAME " не найдена...");
            return false;
        }
        pwr8_library = std::move(library);
    }
    int answer = 0;
    if (function_name == "openPortN") {
        auto *open_port = pwr8_entry<pwr8_open_port_t>("openPortN");
        if (!open_port)
            return false;
        answer = open_port(port, PWR8_BAUD_RATE, 0);
    } else if (function_name == "getPWRStateN") {
        auto *get_state = pwr8_entry<pwr8_get_state_t>("getPWRStateN");
        if (!get_state)
            return false;
        answer = get_state(channel);
    } else if (function_name == "setPWRStateN") {
        auto *set_state = pwr8_entry<pwr8_set_state_t>("setPWRStateN");
        if (!set_state)
            return false;
        answer = set_state(channel, state ? 1 : 0);
    } else {
        return false;
    }
    // Negative answers are error codes and are shown; 1 means true, and 0 or any other number
    // means false without a message.
    if (answer < 0) {
        show_message("Ошибка " PWR8_LIBRARY_NAME " в " + function_name + ": код " + QString::number(answer));
        return false;
    }
    return answer == 1;
}

void reset_pwr8_library()
{
    pwr8_library.reset();
}

// --- Start-up and synchronisation -------------------------------------------------------------------------------

bool apply_start_parameters()
{
    try {
        // An empty saveLogin marks a first start, and the settings in this block are then written
        // over whatever they held.
        if (get_registry_value("saveLogin", QString()).isEmpty()) {
            set_registry_value("saveLogin", "1");
            set_registry_value("format_sale", "1");
            set_registry_value("chat", "0");
            set_registry_value("quality_visible", "0");
        }
        static const char *const defaults[][2] = {
            {"format_sale", "1"}, {"quality_visible", "0"}, {"search_in_global", "1"}, {"default_lang", "0"}};
        // Runs at every start and fills only empty settings, so an installation that already has
        // saveLogin still gets defaults it lacks and keeps the user's choices.
        for (const auto &setting : defaults)
            if (get_registry_value(setting[0], QString()).isEmpty())
                set_registry_value(setting[0], setting[1]);
    } catch (const std::exception &error) {
        report_error("Произошла ошибка при установке стартовых параметров! ", error);
        return false;
    }
    try {
        // Has its own try block, so a launcher that cannot be replaced does not turn the answer to
        // false.
        replace_waiting_launcher();
    } catch (const std::exception &error) {
        // The launcher in place keeps working; the next start tries again.
        report_error(error);
    }
    return true;
}

bool force_sync(const QStringList &tables, bool keep_marks)
{
    try {
        // The database module is needed only for emptying marks; with keep_marks set, the call
        // works without it.
        if (!keep_marks) {
            if (!DM_BASE)
                throw std::runtime_error("модуль базы данных не создан");
            for (const QString &table : tables)
                DM_BASE->set_option(table, QString(), DM_BASE->dbConnect());
        }
        // Comes after the marks are emptied, so that this run already finds them empty. Without a
        // handler nothing is started and the answer is still true.
        if (sync_timer_handler)
            sync_timer_handler();
        return true;
    } catch (const std::exception &error) {
        report_error("Ошибка при вызове синхронизации для \"" + tables.join(',') + "\" \n", error);
        return false;
    }
}
