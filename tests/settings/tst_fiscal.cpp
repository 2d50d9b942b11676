/*
 * Drives the settings window and the port service window through their own widgets and checks what
 * each action leaves behind: registry values, database options, driver objects, shown messages and
 * the journals of simulated devices. A test usually opens a database or fixture, seeds the
 * registry and globals, opens the window, clicks, and then compares. Most of the state is global,
 * namely the driver pointers, plug-in flags, program folder and simulated device settings, so
 * init() and cleanup() bring it to a known start around each data row and the rows cannot run side
 * by side. Opening order matters too: whatever the page reads on showing must be set before the
 * window is opened.
 */
#include "FiscalFixture.h"
#include "ModalDriver.h"
#include "SettingsWindowTest.h"
#include "TestEnvironment.h"
#include "TestIkkm.h"
#include "TestModules.h"

#include "core/base/Beep.h"
#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchStyle.h"
#include "payment/FiscalSettingsSlots.h"
#include "payment/U_DM_PRINT.h"
#include "payment/U_FM_PORT_FR_300.h"
#include "platform/DeviceDrivers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Both captions are compared with the tab texts letter for letter, so they must follow the
// window's wording.
const QString fiscalPage = QStringLiteral("Фискальные принтеры");
const QString plugins = QStringLiteral("Плагины");
// The emulator is started with this key, and the "right key" row types the same one; the "wrong
// key" row must differ from it.
const QString ikkmKey = QStringLiteral("73519");
// The tables the settings window reads while loading.
const QStringList settings_tables = {"s_menu",     "s_automated_point", "s_warehouse", "s_subdivision",
                                     "s_printers", "c_key_bindings",    "d_order",     "s_items"};

// Looks the page up by its visible caption. A caption that no tab has leaves the current page as
// it is, without an error.
void show_equipment_page(TFM_LOCAL_SETTINGS *window, const QString &caption)
{
    auto *pages = part<QTabWidget>(window, "PageControl2");
    for (int index = 0; index < pages->count(); ++index)
        if (pages->tabText(index) == caption)
            pages->setCurrentIndex(index);
}

// The settings window on the equipment tab showing the fiscal page.
std::unique_ptr<TFM_LOCAL_SETTINGS> open_fiscal_page()
{
    // The equipment tab comes first, then its inner page, so a test gets the window with the
    // fiscal page already shown and its loading done.
    auto window = open_settings("Оборудование");
    show_equipment_page(window.get(), fiscalPage);
    return window;
}

// Works for push buttons, radio items and check boxes alike, as they share one base class.
// QAbstractButton::click() runs the connected handlers before it returns, so results can be
// checked on the next line; a disabled button does nothing.
void click(QWidget *window, const char *name)
{
    part<QAbstractButton>(window, name)->click();
}

// Gives -1 when no item is checked, which is what the rows for kinds outside the group expect.
int chosen_kind(QWidget *window)
{
    return part<QButtonGroup>(window, "rg_fr_kind")->checkedId();
}

// Drops all three global driver objects, so that a non-null pointer seen later proves that the
// step in between made it.
void reset_drivers()
{
    drv_fr.reset();
    drv_atol.reset();
    fr_port_driver.reset();
}

// Reads the call journal lying beside the library in the current program folder. A file that
// cannot be opened gives an empty string, so a library that was never called simply fails a
// startsWith() check.
QString stub_calls(const QString &library)
{
    QFile file(program_dir + "/" + library + ".calls");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A program folder of the row's own (a library once loaded stays loaded under its path) holding the stub as name
// and, when given, its answer file; the session's program folder points there.
void stub_folder(const QString &root, const QString &built, const QString &name, const QString &answer)
{
    // The folder name joins the row's tag and the function's name: spaces become underscores and
    // colons go, so a tag "a: b" gives "a_b" before the function name. A test without data rows
    // has an empty tag and uses its function name alone.
    const QString folder = root + "/stubs/" + QString(QTest::currentDataTag()).replace(' ', '_').remove(':')
                           + QString(QTest::currentTestFunction());
    // An earlier run may have left the folder. QFile::copy() refuses to overwrite a file, and an
    // old call journal would be read as this row's.
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::copy(built, folder + "/" + name + ".so"));
    // Without an answer text no answer file is written at all, as in senim_test().
    if (!answer.isEmpty())
        write_test_file(folder + "/" + name + ".answer", answer.toUtf8());
    // Switched last, when the library is in place. init() sets the environment's folder again
    // before the next row.
    program_dir = folder;
}

}

using TCheck = std::function<bool()>;
// Data columns are stored by metatype, so this lets page_data() carry a check function in a column
// and page() fetch and call it.
Q_DECLARE_METATYPE(TCheck)

// The fiscal page, the plug-in tab and the COM-port register's service window, on both database kinds.
class TestFiscalSettings : public QObject
{
    Q_OBJECT
public:
    explicit TestFiscalSettings(const TestEnvironment &environment) : environment(environment) {}

private:
    // Only a reference is kept, so the environment must outlive this object; main() declares it
    // first for that.
    const TestEnvironment &environment;
    // One emulator serves the whole run. ikkm_test() resets it for each row, so no row sees the
    // state of the one before.
    TestIkkm ikkm;

private slots:
    // Runs once before all tests; when a check here fails, QtTest does not run the test functions.
    // The slots must be registered before the first settings window is opened.
    void initTestCase()
    {
        DM_HTTP = new TDM_HTTP();
        QVERIFY2(ikkm.start(ikkmKey), qPrintable(ikkm.error()));
        register_fiscal_settings_slots();
    }

    // Undoes initTestCase(). The global pointer is nulled after the delete so that nothing later
    // can reach the freed object through it.
    void cleanupTestCase()
    {
        ikkm.stop();
        delete DM_HTTP;
        DM_HTTP = nullptr;
    }

    // QtTest calls this before every data row, not just once for each function, so a row may
    // change the state below without restoring it.
    void init()
    {
        // stub_folder() points this global at a row's own folder, which must not carry over to the
        // next row.
        program_dir = environment.programDir();
        DeviceDrivers::clearSettings();
        DeviceDrivers::clearStix1c();
        DeviceDrivers::clearPropertiesJournal();
        // Rows switch these flags on one at a time, and a flag left on would change the plug-in
        // tab of the next window.
        webkassa_plg = senim_plg = loyalty_plg = sposterminal_plg = false;
        // Registry values outlast the window that wrote them. Deleting them makes a later read
        // fall back to its default instead of the previous row's value.
        for (const char *name : {"which_fr_use", "edt_indx_nds", "enbl_atol_nds", "FR_PORT_COM", "FR_PORT_BaudRate",
                                 "fr_port_access_code"})
            delete_registry_value(name);
        TScreenLog::instance().clear();
    }

    // Called even when a check in the row has failed, so a driver object left by a failed row does
    // not reach the next one.
    void cleanup() { reset_drivers(); }

    // Showing the page: the stored kind chosen, its panels and test button, and its driver object only with the
    // fiscal register in use; a second showing chooses nothing again.
    void page_data()
    {
        // "chosen" is the checked item's id with -1 for none, the three flags after it say what
        // must be visible, "drivers" checks which objects exist, and "kindAfter" is the registry
        // text once the page has been shown.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("useFr");
        QTest::addColumn<bool>("webkassa");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("atol");
        QTest::addColumn<bool>("ikkm");
        QTest::addColumn<bool>("testButton");
        QTest::addColumn<TCheck>("drivers");
        QTest::addColumn<QString>("kindAfter");
        // Expected wherever showing the page must make no driver object at all.
        const TCheck none = [] { return !drv_fr && !drv_atol && !fr_port_driver; };
        // Each case is repeated for every database kind, so one entry below yields a row per kind.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "shtrih") << "0" << 1 << false << 0 << false << false << true
                                                 << TCheck([] { return drv_fr && !drv_atol; }) << "0";
            TestDatabase::newRow(kind, "port") << "1" << 1 << false << 1 << false << false << true
                                               << TCheck([] { return fr_port_driver && !drv_fr; }) << "1";
            TestDatabase::newRow(kind, "atol") << "2" << 1 << false << 2 << true << false << true
                                               << TCheck([] { return drv_atol && !drv_fr; }) << "2";
            // Kind 3 is served by the same drv_atol object as kind 2, yet the ATOL panel must stay
            // hidden: the panel follows the kind, not the object.
            TestDatabase::newRow(kind, "elvis") << "3" << 1 << false << 3 << false << false << true
                                                << TCheck([] { return drv_atol && !drv_fr; }) << "3";
            // Kind 4 has its own panel and no driver object, and it is the one kind here that
            // hides the driver test button.
            TestDatabase::newRow(kind, "ikkm") << "4" << 1 << false << 4 << false << true << false << none << "4";
            // The panel depends on the stored kind alone and the object also on use_FR: with kind
            // 2 and use_FR 0 the panel shows while drv_atol stays null.
            TestDatabase::newRow(kind, "atol without register") << "2" << 0 << false << 2 << true << false << true
                                                                << none << "2";
            // Without the register in use the iKKM panel still shows when the page is shown.
            TestDatabase::newRow(kind, "ikkm without register") << "4" << 0 << false << 4 << false << true << false
                                                                << none << "4";
            // 100 and 99 are not items of the button group. No item is checked, and the stored
            // value must survive the showing unchanged.
            TestDatabase::newRow(kind, "print driver") << "100" << 1 << false << -1 << false << false << true << none
                                                       << "100";
            TestDatabase::newRow(kind, "online service") << "99" << 1 << true << -1 << false << false << true
                                                         << none << "99";
            // Text that is no number reads as 0: item 0 is checked, its driver is made, and "0"
            // replaces "abc" in the registry. Compare the number 7 below, which matches no item
            // and is kept as it is.
            TestDatabase::newRow(kind, "not a number") << "abc" << 1 << false << 0 << false << false << true
                                                       << TCheck([] { return bool(drv_fr); }) << "0";
            TestDatabase::newRow(kind, "unknown kind") << "7" << 1 << false << -1 << false << false << true << none
                                                       << "7";
        }
    }
    void page()
    {
        QFETCH(QString, stored);
        QFETCH(int, useFr);
        QFETCH(bool, webkassa);
        QFETCH(int, chosen);
        QFETCH(bool, atol);
        QFETCH(bool, ikkm);
        QFETCH(bool, testButton);
        QFETCH(TCheck, drivers);
        QFETCH(QString, kindAfter);
        FISCAL_FIXTURE_OPEN(0);
        // Clears whatever existed before this point, so the objects checked later can only come
        // from opening the page.
        reset_drivers();
        use_FR = useFr;
        webkassa_plg = webkassa;
        set_registry_value("which_fr_use", stored);
        // The global takes the same value as the registry text; toInt() turns "abc" into 0.
        which_fr_use = stored.toInt();
        const auto window = open_fiscal_page();
        QCOMPARE(chosen_kind(window.get()), chosen);
        // isHidden() asks whether the widget itself was hidden. isVisible() would also depend on
        // its parents and on the window being on screen.
        QCOMPARE(part<QWidget>(window.get(), "pnl_atol")->isHidden(), !atol);
        QCOMPARE(part<QWidget>(window.get(), "pnl_ikkm")->isHidden(), !ikkm);
        QCOMPARE(part<QWidget>(window.get(), "btn_test_driver")->isHidden(), !testButton);
        QVERIFY(drivers());
        QCOMPARE(get_registry_value("which_fr_use", QString()), kindAfter);
        // The two boxes on the plug-in tab follow different sources: one the stored kind 100, the
        // other the webkassa_plg flag.
        QCOMPARE(part<QCheckBox>(window.get(), "chk_print_driver")->isChecked(), stored == "100");
        QCOMPARE(part<QCheckBox>(window.get(), "chk_web_kassa")->isChecked(), webkassa);

        // The detour over another page is needed because selecting the page that is already
        // current changes nothing. With the objects dropped first, pointers that stay null prove
        // that the second showing did not run the choice again.
        reset_drivers();
        show_equipment_page(window.get(), "Весы");
        show_equipment_page(window.get(), fiscalPage);
        QVERIFY(!drv_fr && !drv_atol && !fr_port_driver);
        QCOMPARE(chosen_kind(window.get()), chosen);
        // No row may bring up a message, not even those with an unknown or unreadable kind.
        QVERIFY(seam.shown.isEmpty());
    }

    // Choosing a kind stores it; the ATOL panel shows for ATOL only; without the register in use no driver object
    // is made.
    void choosing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("useFr");
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "register in use") << 1;
            TestDatabase::newRow(kind, "no register") << 0;
        }
    }
    void choosing()
    {
        QFETCH(int, useFr);
        FISCAL_FIXTURE_OPEN(0);
        reset_drivers();
        use_FR = useFr;
        // Starting from kind 3 makes each click below a real change of item.
        set_registry_value("which_fr_use", "3");
        const auto window = open_fiscal_page();
        // With the register in use, opening on kind 3 has already made drv_atol. Left in place, it
        // would satisfy the check after the click on item 2 by itself.
        reset_drivers();
        click(window.get(), "rb_fr_kind_2");
        QCOMPARE(get_registry_value("which_fr_use", QString()), QString("2"));
        QCOMPARE(which_fr_use, 2);
        QVERIFY(!part<QWidget>(window.get(), "pnl_atol")->isHidden());
        QCOMPARE(bool(drv_atol), useFr == 1);
        click(window.get(), "rb_fr_kind_4");
        QVERIFY(part<QWidget>(window.get(), "pnl_atol")->isHidden());
        // By a click the iKKM panel shows only with the register in use, unlike on showing the
        // page, where the stored kind is enough.
        QCOMPARE(part<QWidget>(window.get(), "pnl_ikkm")->isHidden(), useFr != 1);
        // Leaving kind 4 must also undo its effects: the test button returns and the iKKM panel
        // goes.
        click(window.get(), "rb_fr_kind_0");
        QCOMPARE(bool(drv_fr), useFr == 1);
        QVERIFY(!part<QWidget>(window.get(), "btn_test_driver")->isHidden());
        QVERIFY(part<QWidget>(window.get(), "pnl_ikkm")->isHidden());
    }

    // A driver that is not installed: the same message and log line whatever the kind, nothing escapes.
    void missing_driver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("item");
        // The two rows go through different driver objects, so they show that both ways end in the
        // same wording, which names the Shtrih driver even for ATOL.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "shtrih") << DeviceDrivers::drvFR << "rb_fr_kind_0";
            TestDatabase::newRow(kind, "atol") << DeviceDrivers::fprnM45 << "rb_fr_kind_2";
        }
    }
    void missing_driver()
    {
        QFETCH(QString, driver);
        QFETCH(QString, item);
        FISCAL_FIXTURE_OPEN(0);
        reset_drivers();
        set_registry_value("which_fr_use", "3");
        // The page opens on kind 3, which uses this driver. What opening reports is cleared before
        // the click, so the texts compared below belong to the clicked item alone.
        DeviceDrivers::setSetting(DeviceDrivers::fprnM45, "device", "none");
        const auto window = open_fiscal_page();
        DeviceDrivers::setSetting(driver, "device", "none");
        seam.shown.clear();
        TScreenLog::instance().clear();
        click(window.get(), qPrintable(item));
        QCOMPARE(shown_texts(seam), QStringList{"Не удалось загрузить драйвер Штрих-Light-ФР-К Класс не зарегистрирован"});
        // The log line differs from the message: it also carries the class name, and it is
        // searched for within the whole log since other lines may stand beside it.
        QVERIFY(TScreenLog::instance().lines().join('\n').contains(
            "Не удалось загрузить драйвер Штрих-Light-ФР-К, AddIn.DrvFR! Класс не зарегистрирован"));
    }

    // "Тест драйвера" opens the driver's own dialog; on the ATOL panel an empty index stores "0" and the cancel
    // reaches the register.
    void driver_test_and_atol_data() { TestDatabase::addKinds(); }
    void driver_test_and_atol()
    {
        FISCAL_FIXTURE_OPEN(2);
        set_registry_value("which_fr_use", "2");
        const auto window = open_fiscal_page();
        // Set up before the click, because a modal dialog holds click() until it is closed; the
        // handler presses the dialog's own button to let the test go on.
        ModalDriver<QDialog> properties("driver_properties", [](QDialog *dialog) { click(dialog, "btn_ok"); });
        click(window.get(), "btn_test_driver");
        QCOMPARE(DeviceDrivers::propertiesJournal(), QStringList{DeviceDrivers::fprnM45});
        part<QLineEdit>(window.get(), "edt_indx_nds")->clear();
        click(window.get(), "btn_save_indx_nds");
        // Both places are checked: an empty field is stored as "0", and the field itself is
        // rewritten to show that value.
        QCOMPARE(get_registry_value("edt_indx_nds", QString()), QString("0"));
        QCOMPARE(part<QLineEdit>(window.get(), "edt_indx_nds")->text(), QString("0"));
        // Emptied first so that the call found below can only come from the cancel button.
        DeviceDrivers::clearRegister(DeviceDrivers::fprnM45);
        click(window.get(), "btn_cancel_check");
        QVERIFY(DeviceDrivers::receivedMembers(DeviceDrivers::fprnM45).contains("CancelCheck"));
    }

    // The protected register values have masked fields that are never shown back.
    void secret_fields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("setting");
        // The save button's name is the field's name plus "_save", which is how secret_fields()
        // finds it, so a new row needs a pair named that way.
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "atol mode") << "edt_atol_mode_password" << "atol_mode_password";
            TestDatabase::newRow(kind, "atol x") << "edt_atol_x_password" << "atol_x_password";
            TestDatabase::newRow(kind, "port access code") << "edt_fr_port_access_code" << "fr_port_access_code";
        }
    }
    void secret_fields()
    {
        QFETCH(QString, field);
        QFETCH(QString, setting);
        FISCAL_FIXTURE_OPEN(2);
        set_registry_value(setting, "4711");
        const auto window = open_fiscal_page();
        auto *edit = part<QLineEdit>(window.get(), qPrintable(field));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // A value is already stored here, so an empty field shows that the window does not load
        // it.
        QVERIFY(edit->text().isEmpty());
        edit->setText("2468");
        click(window.get(), qPrintable(field + "_save"));
        QCOMPARE(get_registry_value(setting, QString()), QString("2468"));
        // After saving, the field is emptied again and the typed value must not appear in the
        // screen log.
        QVERIFY(edit->text().isEmpty());
        QVERIFY(!TScreenLog::instance().lines().join('\n').contains("2468"));
    }

    // "Тест iKKM" at its emulator: empty fields, a wrong key ("-1", nothing stored), the right one (both stored).
    void ikkm_test_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("stored");
        for (const QString &kind : TestDatabase::kinds()) {
            // "<emulator>" and "<-1>" are placeholders that ikkm_test() replaces with the
            // emulator's address and with the program's own text for code "-1".
            TestDatabase::newRow(kind, "no address") << "" << ikkmKey << "Введите ip адрес iKKM устройства!" << false;
            TestDatabase::newRow(kind, "no key") << "<emulator>" << "" << "Введите api-ключ iKKM устройства!"
                                                 << false;
            TestDatabase::newRow(kind, "wrong key") << "<emulator>" << "11111" << "<-1>" << false;
            TestDatabase::newRow(kind, "right key") << "<emulator>" << ikkmKey
                                                    << "Подключение с iKKM успешно установлено!" << true;
        }
    }
    void ikkm_test()
    {
        QFETCH(QString, ip);
        QFETCH(QString, key);
        QFETCH(QString, message);
        QFETCH(bool, stored);
        FISCAL_FIXTURE_OPEN(4);
        QVERIFY(ikkm.reset());
        // The key is set again after the reset, so each row starts with the emulator accepting
        // ikkmKey.
        QVERIFY(ikkm.set("key", ikkmKey));
        ip.replace("<emulator>", ikkm.address());
        if (message == "<-1>")
            message = DM_PRINT->getIKKMErr("-1");
        set_registry_value("which_fr_use", "4");
        const auto window = open_fiscal_page();
        part<QLineEdit>(window.get(), "edt_ikkm_ip")->setText(ip);
        part<QLineEdit>(window.get(), "edt_ikkm_key")->setText(key);
        QCOMPARE(part<QLineEdit>(window.get(), "edt_ikkm_key")->echoMode(), QLineEdit::Password);
        click(window.get(), "btn_test_ikkm");
        QCOMPARE(shown_texts(seam), QStringList{message});
        // Address and key are stored together or not at all: after a wrong key even the correct
        // address must be missing.
        QCOMPARE(stored_option("iKKMip"), stored ? ip : QString("<missing>"));
        QCOMPARE(stored_option("iKKMapiKey"), stored ? key : QString("<missing>"));
        if (stored) {
            // Reads the column directly. stored_option() returns the plain key, while the text in
            // the table must differ from it.
            const QVariant raw = database.scalar("SELECT key_value FROM c_base WHERE key_name = 'iKKMapiKey'");
            QVERIFY2(raw.toString() != key, qPrintable(raw.toString()));
        }
    }

    // The print-driver box takes the kind: ticked 100 with no item chosen, cleared kind 0 with its driver made; the
    // next payment then goes to the print-driver library or to the simulated Shtrih-M.
    void print_driver_box_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("printDriver");
        for (const QString &kind : TestDatabase::kinds()) {
            // Every click toggles the box. The last row goes from kind 2 to 100 and then to 0:
            // clearing the box does not bring the earlier kind back.
            TestDatabase::newRow(kind, "ticked") << "0" << 1 << true;
            TestDatabase::newRow(kind, "cleared") << "100" << 1 << false;
            TestDatabase::newRow(kind, "ticked and cleared") << "2" << 2 << false;
        }
    }
    void print_driver_box()
    {
        QFETCH(QString, stored);
        QFETCH(int, clicks);
        QFETCH(bool, printDriver);
        FISCAL_FIXTURE_OPEN(0);
        // The stub answers a payment with "ok" and the number 800451, which must turn up in the
        // stored fiscal number below.
        stub_folder(environment.root(), STUB_PRINT_DRIVER, "PrintDriver",
                    "ExtPrintDriverOperation\tok\t800451\n");
        set_registry_value("which_fr_use", stored);
        which_fr_use = stored.toInt();
        const auto window = open_fiscal_page();
        auto *tabs = part<QTabWidget>(window.get(), "PageControl1");
        // The box is on the plug-in tab, while open_fiscal_page() has left the window on the
        // equipment tab.
        tabs->setCurrentIndex(tabs->indexOf(part<QWidget>(window.get(), "tab_plugins")));
        auto *box = part<QCheckBox>(window.get(), "chk_print_driver");
        QCOMPARE(box->isChecked(), stored == "100");
        QCOMPARE(part<QWidget>(window.get(), "btn_print_driver_test")->isHidden(), stored != "100");
        // The point started on another kind holds no Shtrih-M object: clearing the box must make it.
        drv_fr.reset();
        for (int click_number = 0; click_number < clicks; ++click_number)
            click(window.get(), "chk_print_driver");
        const int fiscalKind = printDriver ? 100 : 0;
        QCOMPARE(box->isChecked(), printDriver);
        QCOMPARE(get_registry_value("which_fr_use", QString()), QString::number(fiscalKind));
        QCOMPARE(which_fr_use, fiscalKind);
        QCOMPARE(chosen_kind(window.get()), printDriver ? -1 : 0);
        QCOMPARE(bool(drv_fr), !printDriver);
        QCOMPARE(part<QWidget>(window.get(), "btn_print_driver_test")->isHidden(), !printDriver);

        // A real payment shows where the choice leads: exactly one of the library's journal and
        // the register's check list may have an entry.
        order_header_struct header;
        QVERIFY(fiscal.order(header, FiscalFixture::Pay::cash) > 0);
        QCOMPARE(FiscalFixture::pay(header), QString("ok"));
        QVERIFY(fiscal.paid(header.id));
        QCOMPARE(stub_calls("PrintDriver").startsWith("ExtPrintDriverOperation\t"), printDriver);
        QCOMPARE(DeviceDrivers::registeredChecks(DeviceDrivers::drvFR).size(), printDriver ? 0 : 1);
        // A print-driver payment leaves one entry made of the order id, the stub's number and the
        // driver's name; a payment through the simulated register leaves none here.
        QCOMPARE(FiscalFixture::fiscal_numbers(),
                 printDriver ? QStringList{QString::number(header.id) + "|800451|PrintDriver_dt_DPG150"}
                             : QStringList{});
    }

    // The print-driver test: "Error" shows the library's text after "Ошибка!" with the hand beep, another answer
    // the text alone with the asterisk beep.
    void print_driver_test_data()
    {
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("beep");
        // The first string of the result decides the heading and the beep, the second is the text
        // shown. The beep is kept as an int in the column and cast back for the comparison.
        QTest::newRow("error") << QStringList{"Error", "Нет принтера"} << "Ошибка!\r\nНет принтера"
                               << int(beep_sound::hand);
        QTest::newRow("saved") << QStringList{"OK", "Настройки сохранены"} << "Настройки сохранены"
                               << int(beep_sound::asterisk);
    }
    void print_driver_test()
    {
        QFETCH(QStringList, result);
        QFETCH(QString, message);
        QFETCH(int, beep);
        TEST_DATABASE(database, "sqlite");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        QVERIFY(database.applySchema(settings_tables));
        const auto saved = print_driver_settings_slot;
        // Replaces the call into the library with the row's answer, so this test needs no stub
        // folder.
        print_driver_settings_slot = [result] { return result; };
        which_fr_use = 100;
        TPromptSeam seam;
        TBeepRecorder beeps;
        const auto window = open_settings(plugins);
        QVERIFY(part<QCheckBox>(window.get(), "chk_print_driver")->isChecked());
        click(window.get(), "btn_print_driver_test");
        // Put back ahead of the comparisons, because a failing QCOMPARE leaves the function at
        // once.
        print_driver_settings_slot = saved;
        QCOMPARE(shown_texts(seam), QStringList{message});
        QCOMPARE(beeps.played, QList<beep_sound>{beep_sound(beep)});
        // init() does not touch this global, so the 100 set above is taken back here.
        which_fr_use = -1;
    }

    // The Senim test calls the library's login entry even when its other entries are missing.
    void senim_test()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY2(database.open(), qPrintable(database.lastError()));
        QVERIFY(database.applySchema(settings_tables));
        // This stub is built with the login entry alone. The journal must begin with that entry,
        // so looking up the absent ones may not stop the call.
        stub_folder(environment.root(), STUB_SENIM_LOGIN_ONLY, "Senim", QString());
        senim_plg = true;
        const auto window = open_settings(plugins);
        click(window.get(), "btn_senim_test");
        QVERIFY2(stub_calls("Senim").startsWith("Senim_Internal_SetLoginData"), qPrintable(stub_calls("Senim")));
    }

    // The online service test stores the five register texts, never the login and password; a dialog that gave
    // back nothing stores nothing.
    void web_kassa_test_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expected");
        for (const QString &kind : TestDatabase::kinds()) {
            // The answer has seven fields parted by tabs: login, password and the five register
            // texts in the order of the expected list. The cancelled row has six tabs, hence seven
            // empty fields.
            TestDatabase::newRow(kind, "filled")
                << "kassir\tsecret77\tZN100\tINK200\tRNK300\thttps://kassa.example.kz/\tBIN400"
                << QStringList{"ZN100", "INK200", "RNK300", "https://kassa.example.kz/", "BIN400"};
            TestDatabase::newRow(kind, "cancelled") << "\t\t\t\t\t\t"
                                                    << QStringList{"old", "old", "old", "old", "old"};
        }
    }
    void web_kassa_test()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        TEST_DATABASE_OPEN(database);
        QVERIFY(database.applySchema(settings_tables));
        // The order must match the expected lists, since the stored values are gathered in this
        // order and compared as one list.
        const QStringList options = {"web_kassa_factory_number", "web_kassa_ink", "web_kassa_rnk", "web_kassa_domen",
                                     "web_kassa_bin"};
        // A starting value tells "left alone" from "overwritten with empty text" in the cancelled
        // row.
        for (const QString &option : options)
            DM_BASE->set_option(option, "old", DM_BASE->dbConnect());
        stub_folder(environment.root(), STUB_WEB_KASSA, "WEB_Kassa", "WEB_Kassa_Internal_SetLoginData\t" + answer + "\n");
        webkassa_plg = true;
        web_kassa_domen = "https://kassa.example.kz/api";
        const auto window = open_settings(plugins);
        // The caption shows only the host of the configured address, without scheme and path.
        QCOMPARE(part<QCheckBox>(window.get(), "chk_web_kassa")->text(),
                 QString("Использовать WebKassa (kassa.example.kz)"));
        click(window.get(), "btn_web_kassa_test");
        QVERIFY(stub_calls("WEB_Kassa").startsWith("WEB_Kassa_Internal_SetLoginData"));
        QStringList stored;
        for (const QString &option : options)
            stored << stored_option(option);
        QCOMPARE(stored, expected);
        // Searches the whole options table rather than known keys, so the login or password is
        // found under whatever name it was stored.
        const QString all = database.scalar("SELECT COUNT(*) FROM c_base WHERE key_value LIKE '%secret77%' OR key_value LIKE '%kassir%'").toString();
        QCOMPARE(all, QString("0"));
    }

    // The service window opens with the stored port and rate on a new server object; a connection answered 0
    // stores them, any other code keeps them; both lines are added either way.
    void port_connect_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("storedPort");
        // An empty code leaves the simulated register's answer alone, which then is 0. "3" is the
        // port typed by the test, "2" the one stored before.
        QTest::newRow("connected") << "" << "3";
        QTest::newRow("refused") << "5" << "2";
    }
    void port_connect()
    {
        QFETCH(QString, code);
        QFETCH(QString, storedPort);
        set_registry_value("FR_PORT_COM", "2");
        set_registry_value("FR_PORT_BaudRate", "4800");
        DeviceDrivers::setSetting(DeviceDrivers::stix1c, "port", "3");
        DeviceDrivers::setSetting(DeviceDrivers::stix1c, "rate", "19200");
        if (!code.isEmpty())
            DeviceDrivers::setSetting(DeviceDrivers::stix1c, "code_after_28", code);
        TFM_PORT_FR_300 form;
        // The journal already has its one entry before a button is pressed, so the object is made
        // by the window's constructor.
        QCOMPARE(DeviceDrivers::stix1cJournal(), QStringList{"7"});
        QCOMPARE(part<QLineEdit>(&form, "ComNumber")->text(), QString("2"));
        QCOMPARE(part<QLineEdit>(&form, "BaudRate")->text(), QString("4800"));
        part<QLineEdit>(&form, "ComNumber")->setText("3");
        part<QLineEdit>(&form, "BaudRate")->setText("19200");
        click(&form, "Button1");
        const QStringList info = part<QPlainTextEdit>(&form, "Info")->toPlainText().split('\n');
        QCOMPARE(info.size(), 2);
        // The code line repeats the register's answer: 0 for the connected row, 5 for the refused
        // one.
        QCOMPARE(info[0], "Код-ошибки:" + (code.isEmpty() ? QString("0") : code));
        QVERIFY(info[1].startsWith("Описание-ошибки:"));
        QCOMPARE(get_registry_value("FR_PORT_COM", QString()), storedPort);
        // The rate follows the port: 19200 is stored along with port 3, while 4800 stays along
        // with port 2.
        QCOMPARE(get_registry_value("FR_PORT_BaudRate", QString()), storedPort == "3" ? QString("19200") : "4800");
    }

    // Each button's calls as the register journals them, then the answer line.
    // On a 1280 x 1024 kiosk screen in the till's own style the whole window can be reached, and the totals memo
    // stands beside the report buttons, not over them.
    void port_window_fits_the_screen()
    {
        qApp->setStyleSheet(touch_style_sheet());
        // The style sheet belongs to the whole application. The guard removes it on every way out,
        // including a failed check, so later windows are measured without it.
        const auto plain_style = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        TFM_PORT_FR_300 form;
        // A layout does not let a window shrink below this hint, so a larger one could never fit
        // the screen.
        QVERIFY(form.minimumSizeHint().height() <= 1024);
        QVERIFY(form.minimumSizeHint().width() <= 1280);
        form.resize(1280, 1024);
        form.show();
        // Widget positions are read only once the window is on screen and its layout has been
        // applied.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Widgets may have different parents, so each rectangle is mapped to the window's
        // coordinates before it is compared.
        const auto place = [&form](const char *name) {
            QWidget *widget = part<QWidget>(&form, name);
            return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size());
        };
        for (const char *button : {"Button4", "Button9"})
            QVERIFY2(!place("Memo1").intersects(place(button)), button);
        // The register's answers show without scrolling, and the window can be left by touch.
        QVERIFY(form.rect().contains(place("Info")));
        // Closing by the button must both hide the window and end it as rejected.
        click(&form, "btn_close");
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QVERIFY(!form.isVisible());
    }

    void port_buttons_data()
    {
        // "fill" types into the window before the click, and "calls" lists the expected journal
        // entries in order, each a member number with its arguments.
        QTest::addColumn<std::function<void(QWidget *)>>("fill");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("calls");
        using Fill = std::function<void(QWidget *)>;
        const Fill none = [](QWidget *) {};
        const Fill position = [](QWidget *form) {
            part<QLineEdit>(form, "SName")->setText("Чай");
            part<QLineEdit>(form, "SPrice")->setText("150,5");
            part<QComboBox>(form, "STax")->setCurrentIndex(2);
            part<QLineEdit>(form, "SCount")->setText("2");
            part<QLineEdit>(form, "SDiscount")->setText("0");
            part<QCheckBox>(form, "SAbsolute")->setChecked(true);
        };
        // The price typed as "150,5" reaches the register as 150.5. The four tax members 144, 146,
        // 148 and 150 are first set to 0, then the chosen one to 1: index 2 is the third, so "148
        // 1".
        const QStringList positionCalls = {"118 150.5", "144 0", "146 0", "148 0", "150 0", "148 1",
                                           "131 Чай",   "120 2", "80 0"};
        QTest::newRow("sale") << position << "Button22" << (positionCalls + QStringList{"64 1", "49"});
        QTest::newRow("print line") << Fill([](QWidget *form) {
            part<QLineEdit>(form, "StringForPrinting")->setText("Спасибо");
        }) << "Button26" << QStringList{"131 Спасибо", "34"};
        QTest::newRow("disconnect") << none << "Button2" << QStringList{"29"};
        QTest::newRow("open return") << none << "Button29" << QStringList{"112 1", "114", "78 1", "45"};
        // The same calls as a sale with one more in front, so a change to the shared position list
        // affects both rows.
        QTest::newRow("card sale") << position << "Button34"
                                   << (QStringList{"116 D"} + positionCalls + QStringList{"64 1", "49"});
        QTest::newRow("barcode") << Fill([](QWidget *form) { part<QLineEdit>(form, "BarCode")->setText("4600"); })
                                 << "Button24" << QStringList{"66 4600", "37"};
        // Two fields end up as the arguments of a single call, text first and then the sum.
        QTest::newRow("close check") << Fill([](QWidget *form) {
            part<QLineEdit>(form, "PrintStr")->setText("Итог");
            part<QLineEdit>(form, "Payment")->setText("1000");
        }) << "Button20" << QStringList{"43 Итог 1000"};
    }
    void port_buttons()
    {
        QFETCH(std::function<void(QWidget *)>, fill);
        QFETCH(QString, button);
        QFETCH(QStringList, calls);
        // Stored so that the last check can tell whether the access code slips into the answer
        // line.
        set_registry_value("fr_port_access_code", "9753");
        TFM_PORT_FR_300 form;
        fill(&form);
        // The constructor has already written its own entry, which would otherwise head the list.
        DeviceDrivers::clearStix1c();
        click(&form, qPrintable(button));
        // Every button here ends with members 124 and 123, so the two are added in one place
        // instead of in each row.
        QCOMPARE(DeviceDrivers::stix1cJournal(), (calls + QStringList{"124", "123"}));
        const QString info = part<QPlainTextEdit>(&form, "Info")->toPlainText();
        // One click adds one line; a second line would bring a line break.
        QCOMPARE(info.count('\n'), 0);
        QVERIFY(!info.isEmpty());
        QVERIFY(!info.contains("9753"));
    }

    // The tax sums and the register's state are read into their fields and the answer line.
    void port_readings()
    {
        // Each "read_" name sets what the simulated register returns when that member is read.
        // 143, 145, 147 and 149 become Tax1 to Tax4; 75, 151 and 82 become the date, the time and
        // the state text.
        for (const auto &[slot, value] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"read_143", "10"}, {"read_145", "20"}, {"read_147", "30"}, {"read_149", "40"},
                 {"read_75", "27.12.2026"}, {"read_151", "06:45:00"}, {"read_82", "Смена открыта"}})
            DeviceDrivers::setSetting(DeviceDrivers::stix1c, slot, value);
        TFM_PORT_FR_300 form;
        click(&form, "Button8");
        QCOMPARE(part<QPlainTextEdit>(&form, "Memo1")->toPlainText(), QString("Tax1=10\nTax2=20\nTax3=30\nTax4=40"));
        click(&form, "Button18");
        QCOMPARE(part<QLineEdit>(&form, "FDate")->text(), QString("27.12.2026"));
        QCOMPARE(part<QLineEdit>(&form, "FTime")->text(), QString("06:45:00"));
        QVERIFY(part<QPlainTextEdit>(&form, "Info")->toPlainText().endsWith("  Смена открыта"));
    }

    // A price that is not a number stops the handler with a message: no later member is called.
    void port_bad_number()
    {
        TPromptSeam seam;
        TFM_PORT_FR_300 form;
        part<QLineEdit>(&form, "SPrice")->setText("abc");
        // Clears the constructor's entry, so an empty journal below means that the price is
        // checked before the first call to the register.
        DeviceDrivers::clearStix1c();
        click(&form, "Button21");
        QCOMPARE(seam.shown.size(), 1);
        QVERIFY(DeviceDrivers::stix1cJournal().isEmpty());
        // The answer line is not added either, as the handler ends before reaching it.
        QVERIFY(part<QPlainTextEdit>(&form, "Info")->toPlainText().isEmpty());
    }

    // Each opening starts a new server object.
    void port_reopened()
    {
        { TFM_PORT_FR_300 first; }
        // Taken after the first window is gone and used for comparison only, never dereferenced.
        // It may be null if closing the window has released the object.
        Istix_1c *earlier = fr_port_driver.get();
        TFM_PORT_FR_300 second;
        QVERIFY(fr_port_driver.get() != earlier || earlier == nullptr);
        // Two entries mean two objects were set up, one for each window; init() emptied the
        // journal before the test.
        QCOMPARE(DeviceDrivers::stix1cJournal(), (QStringList{"7", "7"}));
    }

    // "ПОРТ ФР-300" → "Тест драйвера" opens the service window, where a connection stores the port.
    void port_from_the_page_data() { TestDatabase::addKinds(); }
    void port_from_the_page()
    {
        FISCAL_FIXTURE_OPEN(1);
        set_registry_value("which_fr_use", "1");
        const auto window = open_fiscal_page();
        QStringList info;
        // The dialog's text is copied out before it is closed, since its fields are reachable only
        // inside this handler.
        ModalDriver<QDialog> service("FM_PORT_FR_300", [&info](QDialog *form) {
            part<QLineEdit>(form, "ComNumber")->setText("1");
            part<QLineEdit>(form, "BaudRate")->setText("9600");
            click(form, "Button1");
            info = part<QPlainTextEdit>(form, "Info")->toPlainText().split('\n');
            form->reject();
        });
        click(window.get(), "btn_test_driver");
        QCOMPARE(service.seen, QString("FM_PORT_FR_300"));
        // value() gives an empty string for a missing element, so if the handler never ran this
        // comparison fails instead of reading past the end.
        QCOMPARE(info.value(0), QString("Код-ошибки:0"));
        QCOMPARE(get_registry_value("FR_PORT_COM", QString()), QString("1"));
    }
};

// The environment is built before the application and destroyed last, which also satisfies the
// reference held by the test object. The exit code is what qExec() returns, 0 when every test has
// passed.
int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    // The tests open and close windows repeatedly, and closing the last one must not ask the
    // application to quit.
    app.setQuitOnLastWindowClosed(false);
    TestModules modules;
    TestFiscalSettings test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fiscal.moc"
