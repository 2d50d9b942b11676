/*
 * Loads the point's settings into global variables and creates the device drivers those settings
 * ask for. load_configuration runs the helpers in a fixed order: the point's row is read whole and
 * applied first, then the account switches and registry settings, and then the drivers, which
 * depend on use_FR, which_fr_use and the scale flags set before them. config_missing is raised at
 * the start and cleared as the last step, so an early return or an exception leaves it set. Many
 * optional settings fall back to a default, while a missing row or a bad "menuType" stops the
 * load.
 */
#include "core/point/U_CONFIG.h"

#include "core/point/ExtensionUnit.h"
#include "core/database/U_DM_BASE.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/base/U_MULTILANG.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/kumbrexLogs.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>
#include <stdexcept>

// Also false before the first load, so false alone does not prove that a configuration has been
// read.
bool config_missing = false;

int use_FR = 0;
int point_menu_id = 0;
bool use_items_as_menu = false;
int menu_root_id = 0;
int cash_id = 0;
int slip_id = 0;
int cash_client_id = 0;
int point_service_percent = 0;
int use_service_percent = 0;
int printsubord = 0;
int printsubordinfastfood = 0;
int printorder = 0;
int printorderpay = 0;
int zreportonclose = 0;
int askCount = 0;
int use_location = 0;
int useTableDesign = 0;
int use_choose_table = 0;
int ask_guest_count = 0;
int waitercantakepayment = 0;
int point_delete_orders = 0;
int search_in_menu = 0;
int warehouseid = 0;
int with_gifts = 0;
int giftpaytype = 0;
int warn_about_remains = 0;
int block_zero_sale = 0;
int useChangePrice = 0;
int alwaysUseNote = 0;
int old_price_id = 0;
// Only the time of day is meaningful in these two: the date may be a filler set by fieldDateTime,
// and a NULL column leaves the value invalid.
QDateTime jTimeStart;
QDateTime jTimeEnd;
int jTimeStart_hour = 0;
int not_allow_negative_remains_sale = 0;
int defaultFolderDuringAddClient = 0;
int sell_price_id = 0;
bool switch_off_after_exit = false;
int rememberAboutDiscount = 0;
int cash_can_change_order = 0;
int choose_price_type_front = 0;
int allowdividepaytype = 0;

int urv_location = 0;
int urv_point_location = 0;

bool m_usediscount = false;
bool m_usedeposit = false;
bool m_usegifts = false;
bool m_usecertificate = false;
bool m_usetarifs = false;
bool m_usechats = false;
bool m_useurvr = false;

QString cash_control_ip;
QString cash_control_port;
QString prefix_w = QStringLiteral("22");
QString prefix_c = QStringLiteral("21");
int print_tax = 0;
int tax_percent = 0;
int save_loc_check = 0;
int btn_h = 0;
int btn_w = 0;
int btn_size = 0;
QString btn_font;
bool search_in_global = false;
int not_print_null_pos = 0;
int use_micro_f = 0;
int use_slim_scale = 0;
int use_massa_k = 0;
int use_massa_k2 = 0;
bool massa_k_by_ip = false;
int frac_count_manual = 0;
int displ_b = 0;
int print_guest_count = 0;
int search_by_plu = 0;
int few_orders = 0;
int use_posua = 0;
bool use_chat = false;
bool paper_58 = false;
QString default_printer;
QString default_printer_final;
QString default_printer_sub;
bool print_note_in_order = false;
bool not_print_combo_staff = false;
bool not_print_precheck_ff = false;
bool preorder_client_inf = false;
bool preorder_client_sum = false;
bool sub_order_emp_client = false;
bool client_photo = false;
bool tarif_end_session_message = false;
bool print_barcode_session = false;
bool HideBarcode = false;
bool HideGuest = false;
bool HideObject = false;
bool HideService = false;
bool HideDiscount = false;
int menuType = 0;

QString web_kassa_domen;

// The drivers are owned here. A reload can replace drv_fr and drv_atol and destroy the old
// objects, so do not keep raw pointers to them; fr_port_driver and the scales are created once and
// then kept.
std::unique_ptr<IDrvFR> drv_fr;
std::unique_ptr<IFprnM45> drv_atol;
std::unique_ptr<IFprnM45> drv_micro_f;
std::unique_ptr<Istix_1c> fr_port_driver;
std::unique_ptr<IScale> scale_massa_k;
std::unique_ptr<IScale> scale_massa_k2;

std::function<QString()> getFR_PORTstatus_slot;

namespace {

const QString configurationMissing = QStringLiteral("Данные отсутствуют.");

// The columns of the point's row that hold whole numbers, each with the global it fills.
struct PointColumn
{
    // Goes into the SELECT as it stands; fieldName takes the result column's name from the same
    // text.
    const char *select;
    int *global;
};

// Position matters: entry i fills PointRow::numbers[i], and applyPointRow copies that number to
// the global of entry i. To add a whole-number column, add one entry. An alias must be written
// with " AS " in capitals and single spaces, because fieldName searches for exactly that. The
// alias need not match the global's name, since the same text is used for selecting and for
// reading.
const PointColumn pointColumns[] = {
    {"useFR AS use_FR", &use_FR},
    {"menuid AS menu_id", &point_menu_id},
    {"menu_root_id", &menu_root_id},
    {"cashid AS cash_id", &cash_id},
    {"slipid AS slip_id", &slip_id},
    {"cashclientid AS cash_client_id", &cash_client_id},
    {"servicepercent AS service_percent", &point_service_percent},
    {"useservicepercent AS use_service_percent", &use_service_percent},
    {"printsubord", &printsubord},
    {"printsubordinfastfood", &printsubordinfastfood},
    {"printorder", &printorder},
    {"printorderpay", &printorderpay},
    {"zreportonclose", &zreportonclose},
    {"askCount", &askCount},
    {"uselocation AS use_location", &use_location},
    {"useTableDesign", &useTableDesign},
    {"usechoosetable AS use_choose_table", &use_choose_table},
    {"askguestcount AS ask_guset_count", &ask_guest_count},
    {"waitercantakepayment", &waitercantakepayment},
    {"delete_orders", &point_delete_orders},
    {"SearchInMenu AS search_in_menu", &search_in_menu},
    {"warehouseid", &warehouseid},
    {"with_gifts", &with_gifts},
    {"giftpaytype", &giftpaytype},
    {"warn_about_remains", &warn_about_remains},
    {"blockZeroSale AS block_zero_sale", &block_zero_sale},
    {"useChangePrice", &useChangePrice},
    {"alwaysUseNote", &alwaysUseNote},
    {"old_price_id", &old_price_id},
    {"not_allow_negative_remains_sale", &not_allow_negative_remains_sale},
    {"defaultFolderDuringAddClient", &defaultFolderDuringAddClient},
    {"sell_price_id", &sell_price_id},
    {"rememberAboutDiscount", &rememberAboutDiscount},
    {"cash_can_change_order", &cash_can_change_order},
    {"choose_price_type_front", &choose_price_type_front},
};
constexpr int pointColumnCount = int(std::size(pointColumns));

// The point's row as read, kept apart until it is complete.
struct PointRow
{
    int numbers[pointColumnCount] = {};
    QDateTime timeStart;
    QDateTime timeEnd;
    // This and pointUrv do not fill a global directly: one is combined with a registry setting,
    // the other is the key for readTimeTracking.
    int switchOffComputer = 0;
    int pointUrv = 0;
};

// Carries the column's name in its message; readPointRow catches it and reports it, so it does not
// leave the load.
class FieldError : public std::runtime_error
{
public:
    explicit FieldError(const QString &column)
        : std::runtime_error(QString("Неверное значение поля %1").arg(column).toStdString())
    {
    }
};

// A whole number of a field; NULL reads as 0, as an empty number.
int fieldInt(const QSqlQuery &query, const QString &column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return 0;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok)
        return number;
    // Text with a fraction is refused by toInt and gets a second try here. "12.50" becomes 12.5
    // and then 12, because the cast drops the fraction and does not round.
    const double fractional = value.toString().toDouble(&ok);
    if (!ok)
        throw FieldError(column);
    return int(fractional);
}

// Accepts a date-time, a bare time or text, as the column may arrive in different types. NULL
// gives an invalid value and no error.
QDateTime fieldDateTime(const QSqlQuery &query, const QString &column)
{
    const QVariant value = query.value(column);
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // A bare time needs some date to form a QDateTime; users of the result should look at its time
    // only.
    if (value.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    const QString text = value.toString().trimmed();
    // "10:00:00" is no ISO date-time, so the first parse fails and the next one reads it as a time
    // on the filler date.
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime(QDate(1899, 12, 30), QTime::fromString(text, Qt::ISODate));
    if (!parsed.isValid())
        throw FieldError(column);
    return parsed;
}

QString pointRowStatement()
{
    QStringList columns;
    for (const PointColumn &column : pointColumns)
        columns << column.select;
    // These columns need handling of their own, so readPointRow asks for them by name and they
    // have no entry in pointColumns.
    columns << "jTimeStart" << "jTimeEnd" << "switchOffCompAfterClose" << "idpointurv";
    return "SELECT " + columns.join(',') + " FROM s_automated_point WHERE id=?";
}

// The column name a reader asks for: the alias where the statement gives one.
QString fieldName(const PointColumn &column)
{
    const QString select = QString::fromLatin1(column.select);
    // For "useFR AS use_FR" the search gives 5, and skipping the four characters of " AS " leaves
    // "use_FR". For "printorder" it gives -1 and the whole text is the name.
    const int alias = int(select.indexOf(" AS "));
    return alias < 0 ? select : select.mid(alias + 4);
}

// The point's row, or nothing when it is missing or cannot be read (a failure goes to the screen log).
std::optional<PointRow> readPointRow()
{
    try {
        QSqlQuery query = run_query(DM_BASE->dbConnect(), pointRowStatement(), {point_id});
        if (!query.next())
            return std::nullopt;
        PointRow row;
        // fieldInt can raise at any column, so the loop writes to the local row and leaves the
        // globals alone; otherwise a bad column would mix new settings with old ones.
        for (int i = 0; i < pointColumnCount; ++i)
            row.numbers[i] = fieldInt(query, fieldName(pointColumns[i]));
        row.timeStart = fieldDateTime(query, "jTimeStart");
        row.timeEnd = fieldDateTime(query, "jTimeEnd");
        row.switchOffComputer = fieldInt(query, "switchOffCompAfterClose");
        row.pointUrv = fieldInt(query, "idpointurv");
        return row;
    } catch (const std::exception &error) {
        report_error("Ошибка загрузки конфигураций программы. Возможна нужна синхронизация. ", error);
        return std::nullopt;
    }
}

// Copies a complete row into the globals and then works out the values derived from them. The loop
// has to come first, since the lines after it read point_menu_id and sell_price_id as just stored.
void applyPointRow(const PointRow &row)
{
    for (int i = 0; i < pointColumnCount; ++i)
        *pointColumns[i].global = row.numbers[i];
    jTimeStart = row.timeStart;
    jTimeEnd = row.timeEnd;
    use_items_as_menu = point_menu_id == 0;
    // A negative price id is brought to 0, so readers of sell_price_id meet no negative value
    // after a load.
    if (sell_price_id < 0)
        sell_price_id = 0;
    // A start of 10:30 gives 10. When the column was NULL the time is invalid and the hour is -1.
    jTimeStart_hour = jTimeStart.time().hour();
    // Either source is enough: the point's column or this workstation's own "offComp" setting.
    switch_off_after_exit = row.switchOffComputer == 1 || get_registry_value("offComp", "0") == "1";
}

// Surrounding spaces are ignored. An absent setting, an empty one and one that is no whole number
// all give nullopt, so callers cannot tell them apart.
std::optional<int> registryNumber(const QString &name)
{
    bool ok = false;
    const int value = get_registry_value(name, QString()).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// An Integer setting; its fallback when empty or not a number, reported when a failure text is given.
void readNumber(const QString &name, int &global, int fallback, const QString &failure = QString())
{
    const std::optional<int> value = registryNumber(name);
    // A stored 0 is a value and is kept: "btn_h" set to 0 gives 0, while an empty one gives the
    // fallback of 80.
    global = value.value_or(fallback);
    if (!value && !failure.isEmpty())
        write_screen_log(failure);
}

void readFlag(const QString &name, bool &global)
{
    // The text must be exactly "1". There is no trimming here, so "true" or "1" with a space reads
    // as false.
    global = get_registry_value(name, QString()) == "1";
}

void readText(const QString &name, QString &global, const QString &whenEmpty = QString())
{
    global = get_registry_value(name, whenEmpty);
}

void readAccountSwitches()
{
    const std::pair<const char *, bool *> switches[] = {
        {"m_usediscount", &m_usediscount},       {"m_usedeposit", &m_usedeposit}, {"m_usegifts", &m_usegifts},
        {"m_usecertificate", &m_usecertificate}, {"m_usetarifs", &m_usetarifs},   {"m_usechats", &m_usechats},
        {"m_useurvr", &m_useurvr}};
    // A switch that cannot be read keeps its value, and so do the ones after it.
    try {
        // The order of the table decides what a failure leaves behind. If the third switch,
        // m_usegifts, raises, the first two are fresh and the other five keep their earlier
        // values.
        for (const auto &[name, global] : switches)
            *global = DM_BASE->get_option(name, "0", DM_BASE->dbConnect()) == "1";
    } catch (const std::exception &) {
    }
}

// Must run before the drivers are created: it sets which_fr_use, which selects the register, and
// the two Massa-K flags, which decide whether a scale is made.
void readDeviceSettings()
{
    readText("prefix_w", prefix_w, "22");
    readText("prefix_c", prefix_c, "21");
    readNumber("print_tax", print_tax, 0);
    readNumber("tax_percent", tax_percent, 0);
    readNumber("save_loc_check", save_loc_check, 0);
    readNumber("btn_h", btn_h, 80);
    readNumber("btn_w", btn_w, 125);
    readNumber("btn_size", btn_size, 12);
    readText("btn_font", btn_font, "Arial");
    readFlag("search_in_global", search_in_global);
    readNumber("default_lang", default_lang, 0);
    readNumber("not_print_null_pos", not_print_null_pos, 0);
    readNumber("which_fr_use", which_fr_use, 0);
    loyalty_plg = registry_bool("loyalty_plg", false);
    sposterminal_plg = registry_bool("sposterminal_plg", false);
    readNumber("micro-F", use_micro_f, 0, "Не удалось загрузить флаг использования ФР-элвис-микро!");
    readNumber("round_sale", round_sale, 0);
    readNumber("format_sale", format_sale, 0);
    readNumber("slim", use_slim_scale, 0, "Не удалось загрузить флаг использования весов Штрих-СЛИМ!");
    const std::optional<int> massa = registryNumber("slim_massa");
    const std::optional<int> massa2 = registryNumber("slim_massa2");
    // The two scale flags stand or fall together. With "1" in the first and nothing in the second
    // both become 0 and the failure is logged.
    use_massa_k = massa && massa2 ? *massa : 0;
    use_massa_k2 = massa && massa2 ? *massa2 : 0;
    if (!massa || !massa2)
        write_screen_log("Не удалось загрузить флаг использования весов MACCA-K!");
}

void readTimeTracking(int pointUrv)
{
    // Cleared before the query, so a point without a time-tracking row, or a failed query, does
    // not keep the ids of an earlier load.
    urv_location = 0;
    urv_point_location = 0;
    try {
        QSqlQuery query = run_query(DM_BASE->dbConnect(),
                                    "SELECT id_location as urv_location,id as urv_point_location FROM s_pointurv "
                                    "WHERE id=?",
                                    {pointUrv});
        if (query.next()) {
            urv_location = query.value("urv_location").toInt();
            urv_point_location = query.value("urv_point_location").toInt();
        }
    } catch (const std::exception &error) {
        show_message("Ошибка при загрузке параметров учета рабочего времени. " + error_text(error));
    }
}

void prepareFiscalRegister()
{
    // The deployment names the online fiscal service's public address; the account's option overrides it.
    const QString publicAddress = get_registry_value("web_kassa_default_domen", QString());
    // Outside the try block, so a failed read of this option ends the whole load, unlike a driver
    // failure below, which is reported and lets the load go on.
    web_kassa_domen = DM_BASE->get_option("web_kassa_domen", publicAddress, DM_BASE->dbConnect());
    try {
        switch (which_fr_use) {
        case 0:
            // A new object is made at each load. The assignment happens only after creation
            // succeeds, so when creation raises, the driver from an earlier load stays in place.
            drv_fr = DeviceDrivers::createDrvFR();
            break;
        case 1:
            // Kept across reloads, so initialise and the status check run only in the load that
            // creates the object.
            if (!fr_port_driver) {
                fr_port_driver = DeviceDrivers::createStix1c();
                fr_port_driver->initialise();
                if (getFR_PORTstatus_slot)
                    getFR_PORTstatus_slot();
            }
            break;
        case 2:
        case 3:
            drv_atol = DeviceDrivers::createFprnM45();
            break;
        default:
            break;
        }
    } catch (const std::exception &error) {
        const QString text = error_text(error);
        show_message("Не удалось загрузить драйвер \"Штрих-Light-ФР-К\" " + text);
        write_screen_log("Не удалось загрузить драйвер Штрих-Light-ФР-К, AddIn.DrvFR!" + text);
    }
}

// The Massa-K drivers live for the whole run; one that cannot be created is reported when the weight is read.
void createScale(std::unique_ptr<IScale> &scale, const QString &driver)
{
    // An existing driver is kept on a reload, even if the settings have changed since it was
    // created.
    if (scale)
        return;
    try {
        // On failure the pointer stays null and the next load tries again.
        scale = DeviceDrivers::createMassaK(driver);
    } catch (const std::exception &) {
    }
}

void readScreenSettings()
{
    readNumber("frac_count", frac_count_manual, 0, "Не удалось загрузить флаг дробного количества вручную!");
    readNumber("displ_b", displ_b, 0, "Не удалось загрузить флаг использования дисплея Покупателя!");
    readNumber("print_guest_count", print_guest_count, 0,
               "Не удалось загрузить флаг использования печать кол-ва гостей!");
    readNumber("search_by_plu", search_by_plu, 0, "Не удалось загрузить флаг поиска по PLU!");
    readNumber("few_orders", few_orders, 0);
    readNumber("use_posua", use_posua, 0);
    readFlag("chat", use_chat);
    readFlag("paper_58", paper_58);
    readText("default_printer", default_printer);
    readText("default_printer_final", default_printer_final);
    readText("default_printer_sub", default_printer_sub);
    const std::pair<const char *, bool *> flags[] = {
        {"print_note_in_order", &print_note_in_order},
        {"not_print_combo_staff", &not_print_combo_staff},
        {"not_print_precheck_ff", &not_print_precheck_ff},
        {"preorder_client_inf", &preorder_client_inf},
        {"preorder_client_sum", &preorder_client_sum},
        {"sub_order_emp_client", &sub_order_emp_client},
        {"client_photo", &client_photo},
        {"tarif_end_session_message", &tarif_end_session_message},
        {"print_barcode_session", &print_barcode_session},
        {"HideBarcode", &HideBarcode},
        {"HideGuest", &HideGuest},
        {"HideObject", &HideObject},
        {"HideService", &HideService},
        {"HideDiscount", &HideDiscount},
        {"showModal", &show_modal},
    };
    for (const auto &[name, global] : flags)
        readFlag(name, *global);
    // Stricter than readNumber: text that is no whole number raises here instead of giving a
    // fallback. By then the settings read before it are already stored, but config_missing remains
    // set because the load does not reach its end.
    const QString menuTypeText = get_registry_value("menuType", "0");
    bool ok = false;
    const int menuTypeValue = menuTypeText.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QString("\"%1\" не является целым числом").arg(menuTypeText).toStdString());
    menuType = menuTypeValue;
}

// Queried apart from the main row, so a failure on this column costs only this setting, which
// becomes 0, and does not make the whole point count as missing.
int readDividePayment()
{
    try {
        QSqlQuery query =
            run_query(DM_BASE->dbConnect(), "SELECT allowdividepaytype FROM s_automated_point WHERE id=?", {point_id});
        return query.next() ? query.value(0).toInt() : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

}

QString load_configuration()
{
    // Until the load is through the point counts as unconfigured, so a load that raises part-way leaves no half
    // loaded point behind that codes would be accepted on.
    config_missing = true;
    set_format_settings();
    sync_workplace = DM_BASE->is_sync_workplace();
    const std::optional<PointRow> row = readPointRow();
    // applyPointRow has not run at this point, so the settings of the last good load stay as they
    // were while config_missing is true.
    if (!row)
        return configurationMissing;
    // Must come before the steps below: use_FR, tested before the register is prepared, is one of
    // the globals filled here.
    applyPointRow(*row);

    readText("cash_control_ip", cash_control_ip);
    readText("cash_control_port", cash_control_port);
    readAccountSwitches();

    readDeviceSettings();
    readTimeTracking(row->pointUrv);

    // With any other value neither the register's driver nor web_kassa_domen is touched, and both
    // keep what an earlier load gave them.
    if (use_FR == 1)
        prepareFiscalRegister();
    // The ATOL register also prints documents as a printer, whether or not it registers checks.
    const bool atol = which_fr_use == 2 || which_fr_use == 3;
    // Covers the printer-only case: with use_FR 0, which_fr_use 2 and the option at "1",
    // prepareFiscalRegister is skipped and this line alone creates the driver.
    if (DM_BASE->get_option("useFRLikePrinter", "0", DM_BASE->dbConnect()) == "1" && atol)
        drv_atol = DeviceDrivers::createFprnM45();

    // Only the value 1 creates a scale. Turning the flag off later does not release a driver that
    // already exists.
    if (use_massa_k == 1)
        createScale(scale_massa_k, DeviceDrivers::massaK);
    if (use_massa_k2 == 1)
        createScale(scale_massa_k2, DeviceDrivers::massaK2);
    readFlag("massa_k_com_or_ip", massa_k_by_ip);

    readScreenSettings();
    allowdividepaytype = readDividePayment();

    // Keep this as the last step before the return: anything added after it that raises would
    // leave the point marked as configured although the load had failed.
    config_missing = false;
    return QString();
}
