/*
 * Checks the settings window's round trip between the registry, the options in the database, the
 * globals of the run and the widgets: what opening loads, what a click or a save writes back, and
 * what the loading itself writes. init() deletes the main registry file and resets the display
 * globals before each test and data row, so a value found later was set by the test or by the
 * window. prepare() then gives the ids and rows that the window shows. A TPromptSeam records the
 * prompts and hands out queued answers, which must be queued before the click that asks.
 */
#include "TestDatabase.h"
#include "SettingsWindowTest.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/settings/SettingsAccountPage.h"
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/sync/U_DM_SYNC.h"
#include "core/touch/PromptSeam.h"
#include "platform/RegistryStore.h"
#include "platform/report/ReportPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QStringList settings_tables = {"s_menu",     "s_automated_point", "s_warehouse", "s_subdivision",
                                     "s_printers", "c_key_bindings",    "d_order",     "s_items"};

// The whole file as bytes, so that a comparison notices a change to any setting, even one no test
// names. A file that cannot be opened gives an empty array.
QByteArray registry_file()
{
    QFile file(RegistryStore::filePath(RegistryStore::Key::Main));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

class TestSettings : public QObject
{
    Q_OBJECT

    bool prepare(TestDatabase &database)
    {
        if (!database.applySchema(settings_tables))
            return false;
        // These ids have to agree with the rows inserted below: point 101 and warehouse 7 are
        // looked up for the program information, and menu 0 is shown there as "Нет".
        point_id = 101;
        workplace_id = 1001;
        point_menu_id = 0;
        warehouseid = 7;
        base_type = database.kind();
        // The subdivisions' names sort the other way round than their ids (Бар is 4, Кухня is 3),
        // which lets cook_page() tell the two orders apart.
        return database.exec("INSERT INTO s_automated_point (id,name,servicepercent,useFR) VALUES (101,'Кафе',10,1)")
            && database.exec("INSERT INTO s_warehouse (id,name) VALUES (7,'Основной')")
            && database.exec("INSERT INTO s_subdivision (id,name) VALUES (3,'Кухня'),(4,'Бар')");
    }

private slots:
    void init()
    {
        // Deleting the file does not touch values already read into memory, so the globals are
        // reset separately below.
        QFile::remove(RegistryStore::filePath(RegistryStore::Key::Main));
        HideBarcode = HideGuest = HideObject = HideService = HideDiscount = false;
        menuType = 0;
        round_sale = format_sale = 0;
        paper_58 = use_chat = switch_off_after_exit = false;
    }

    void opening_twice_data() { TestDatabase::addKinds(); }
    void opening_twice()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        TPromptSeam seam;
        set_registry_value("round_sale", "1");
        // Type 3 is the "shop" row of venue_presets_data(): guests, table and service hidden,
        // barcode shown, menu type 1.
        set_registry_value("pointType", "3");
        set_registry_value("btn_h", "90");

        const auto first = open_settings();
        QCOMPARE(part<QTabWidget>(first.get(), "PageControl1")->count(), 12);
        QCOMPARE(part<QTabWidget>(first.get(), "PageControl1")->currentIndex(), 0);
        QVERIFY(part<QCheckBox>(first.get(), "chk_round_sale")->isChecked());
        // The stored venue type applied its preset again while loading.
        QVERIFY(part<QCheckBox>(first.get(), "chk_hide_guest")->isChecked());
        // init() cleared all of these and nothing but pointType was stored, so the flags and the
        // menu type can only come from the preset applied during loading.
        QVERIFY(HideGuest && HideObject && HideService && !HideBarcode);
        QCOMPARE(menuType, 1);
        const QStringList memo = part<QPlainTextEdit>(first.get(), "mProgramInfo")->toPlainText().split('\n');
        // On failure the screen log is printed, since an error logged during loading can explain a
        // missing line.
        QVERIFY2(memo.contains("База - " + database.kind()), qPrintable(TScreenLog::instance().lines().join('|')));
        QVERIFY(memo.contains("Меню - Нет"));
        QVERIFY(memo.contains("Процент обслуживания - 10"));
        QVERIFY(memo.contains("Склад - Основной"));
        const bool sqlite = database.kind() == "sqlite";
        // isHidden() asks for the widget's own flag. isVisible() would also be false for a widget
        // on a tab page that is not in front.
        QCOMPARE(part<QCheckBox>(first.get(), "chk_sync_workplace")->isHidden(), sqlite);
        QCOMPARE(part<QPushButton>(first.get(), "btn_search_names")->isHidden(), !sqlite);
        if (!sqlite) {
            // With no synchronising workplace recorded, this one becomes it.
            QVERIFY(part<QCheckBox>(first.get(), "chk_sync_workplace")->isChecked());
            QCOMPARE(stored_option("who_sync"), QString("1001"));
        }
        QTest::mouseClick(part<QPushButton>(first.get(), "btn_close"), Qt::LeftButton);
        // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so this button's close can be
        // told from both.
        QCOMPARE(first->result(), 2);

        // Taken after the first opening, because that one does write: the preset and, on a server
        // database, who_sync. From here on, opening must change nothing.
        const QByteArray stored = registry_file();
        const QString cookOption = stored_option("updateListCook");
        const auto second = open_settings();
        QCOMPARE(registry_file(), stored);
        QCOMPARE(stored_option("updateListCook"), cookOption);
        QCOMPARE(part<QPlainTextEdit>(second.get(), "mProgramInfo")->toPlainText().split('\n'), memo);
        QVERIFY(seam.shown.isEmpty());
    }

    // Check boxes loaded from their stored values, and a click writing back with its effect on the run's value.
    void boxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<std::function<bool()>>("inMemory");   // empty: the box sets no value of the run
        using state = std::function<bool()>;
        QTest::newRow("round sale") << "chk_round_sale" << "round_sale" << "1" << true
                                    << state([] { return round_sale == 1; });
        QTest::newRow("58 mm paper") << "chk_paper_58" << "paper_58" << "0" << false << state([] { return paper_58; });
        // Only "1" counts as ticked; other text loads as unticked, and the click then replaces it
        // with "1".
        QTest::newRow("not a 1") << "chk_format_sale" << "format_sale" << "yes" << false
                                 << state([] { return format_sale == 1; });
        // Not being shown does not take the box out of use: it is still loaded, and its click
        // still writes.
        QTest::newRow("hidden chat box") << "chk_chat" << "chat" << "1" << true << state([] { return use_chat; });
        // An empty stored value means that boxes() sets nothing, so this row covers a setting that
        // does not exist yet.
        QTest::newRow("missing") << "chk_doc_request" << "doc_request" << "" << false << state();
        QTest::newRow("switch-off of the computer")
            << "chk_off_comp" << "offComp" << "1" << true << state([] { return switch_off_after_exit; });
        QTest::newRow("cook ready") << "chk_cook_ready" << "cook_ready" << "1" << true << state();
    }
    void boxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, setting);
        QFETCH(QString, stored);
        QFETCH(bool, ticked);
        QFETCH(std::function<bool()>, inMemory);
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        // Writing an empty string would create the setting; skipping it keeps it truly missing.
        if (!stored.isEmpty())
            set_registry_value(setting, stored);
        const auto window = open_settings();
        auto *control = part<QCheckBox>(window.get(), qPrintable(box));
        QCOMPARE(control->isChecked(), ticked);
        // An empty function converts to false, so rows without a value of the run check the
        // registry only.
        if (inMemory)
            QCOMPARE(inMemory(), ticked);
        control->click();
        // The click inverts the loaded state: a row loaded as ticked must store "0", an unticked
        // one "1", and the value in memory must follow without a restart.
        QCOMPARE(get_registry_value(setting, QString()), QString(ticked ? "0" : "1"));
        if (inMemory)
            QCOMPARE(inMemory(), !ticked);
    }

    void run_values()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        // Set in memory only. The registry starts empty, so the "1" found there after opening was
        // written by the loading.
        print_guest_count = 1;
        HideDiscount = true;
        // The same height in memory and in the registry, so that the later save with an empty
        // field can be checked against both.
        btn_h = 90;
        set_registry_value("btn_h", "90");
        const auto window = open_settings();
        // Loaded from the run's values: the loading writes them.
        QVERIFY(part<QCheckBox>(window.get(), "chk_print_guest_count")->isChecked());
        QCOMPARE(get_registry_value("print_guest_count", QString()), QString("1"));
        QVERIFY(part<QCheckBox>(window.get(), "chk_hide_discount")->isChecked());

        part<QLineEdit>(window.get(), "edt_tax")->setText("abc");
        part<QPushButton>(window.get(), "btn_save_tax")->click();
        // The text is stored as typed, but what is not a number counts as 0 in memory.
        QCOMPARE(get_registry_value("tax_percent", QString()), QString("abc"));
        QCOMPARE(tax_percent, 0);
        part<QLineEdit>(window.get(), "edt_tax")->setText("12");
        part<QPushButton>(window.get(), "btn_save_tax")->click();
        // A real number after the 0 shows that the save does reach the global.
        QCOMPARE(tax_percent, 12);

        // An empty height keeps the stored one; the width and the font are still written.
        part<QLineEdit>(window.get(), "edt_btn_h")->clear();
        part<QLineEdit>(window.get(), "edt_btn_w")->setText("140");
        part<QPushButton>(window.get(), "btn_save_button")->click();
        // Each field is judged by itself: the empty height leaves 90 in both places, while the
        // width goes to 140 in both.
        QCOMPARE(get_registry_value("btn_h", QString()), QString("90"));
        QCOMPARE(btn_h, 90);
        QCOMPARE(get_registry_value("btn_w", QString()), QString("140"));
        QCOMPARE(btn_w, 140);
        QCOMPARE(get_registry_value("btn_font", QString()), btn_font);
        QVERIFY(!get_registry_value("btn_size", QString()).isEmpty());

        // The keypad icon replaces the text; a cancel keeps it.
        seam.queue(TPromptAnswer::typed("70"));
        // The click opens the keypad prompt, which takes the queued "70" as its answer.
        part<QPushButton>(window.get(), "img_btn_h_keypad")->click();
        QCOMPARE(seam.shown.last().caption, QString("Введите высоту кнопки"));
        QCOMPARE(part<QLineEdit>(window.get(), "edt_btn_h")->text(), QString("70"));
        // The one queued answer is used up, so this prompt ends as a cancel and the field keeps
        // its 70.
        part<QPushButton>(window.get(), "img_btn_h_keypad")->click();
        QCOMPARE(part<QLineEdit>(window.get(), "edt_btn_h")->text(), QString("70"));
        // The sample button follows the text of the field at once, without a click on the save
        // button.
        QCOMPARE(part<QPushButton>(window.get(), "btn_sample")->height(), 70);
    }

    void venue_presets_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("hidden");   // barcode, guests, table, service, discount
        QTest::addColumn<int>("menu");
        QTest::newRow("none") << 0 << "00000" << 0;
        QTest::newRow("restaurant") << 1 << "10000" << 0;
        QTest::newRow("fast food") << 2 << "11110" << 0;
        // Read by position: barcode shown, guests, table and service hidden, discount shown. It is
        // the only type with menu type 1.
        QTest::newRow("shop") << 3 << "01110" << 1;
        QTest::newRow("salon") << 4 << "00000" << 0;
        QTest::newRow("billiards") << 5 << "10000" << 0;
    }
    void venue_presets()
    {
        QFETCH(int, type);
        QFETCH(QString, hidden);
        QFETCH(int, menu);
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        const auto window = open_settings();
        auto *types = part<QComboBox>(window.get(), "cb_point_type");
        // From another preset, so that every type both sets and clears.
        types->setCurrentIndex(type == 3 ? 2 : 3);
        // No preset hides the discount, so it is switched on by hand here; otherwise its expected
        // 0 could not show that the preset clears it.
        HideDiscount = true;
        types->setCurrentIndex(type);
        const QStringList settings = {"HideBarcode", "HideGuest", "HideObject", "HideService", "HideDiscount"};
        // The same order as the names above and the digits of the column, so one index serves all
        // three. For "11110", index 3 expects HideService on and index 4 expects HideDiscount off.
        const bool *values[] = {&HideBarcode, &HideGuest, &HideObject, &HideService, &HideDiscount};
        for (int i = 0; i < settings.size(); ++i) {
            const bool on = hidden[i] == '1';
            QCOMPARE(get_registry_value(settings[i], QString()), QString(on ? "1" : "0"));
            QCOMPARE(*values[i], on);
        }
        // The other types come from type 3 with its menu type 1, so their 0 shows that it is put
        // back; type 3 itself comes from type 2, which has 0.
        QCOMPARE(get_registry_value("menuType", QString()), QString::number(menu));
        QCOMPARE(menuType, menu);
        QCOMPARE(get_registry_value("pointType", QString()), QString::number(type));
    }

    void cook_page()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        // The employee's id becomes the last part of the personal keys, as in cook_division_3_5.
        current_emp_id = 5;
        set_registry_value("cook_division_3", "3");
        const auto window = open_settings();
        // prepare() does not set this option, so the "1" comes from the loading, and the box shows
        // the same.
        QCOMPARE(stored_option("updateListCook"), QString("1"));
        QVERIFY(part<QCheckBox>(window.get(), "chk_update_list_cook")->isChecked());
        auto *list = part<QListWidget>(window.get(), "chk_div");
        QCOMPARE(list->count(), 2);
        // Sorted by name: Бар (id 4) comes first, so the stored cook_division_3 ticks the second
        // line, Кухня.
        QCOMPARE(list->item(0)->text(), QString("Бар"));
        QCOMPARE(list->item(1)->checkState(), Qt::Checked);

        part<QCheckBox>(window.get(), "chk_personal_divs")->click();
        QCOMPARE(stored_option("personalDivs"), QString("1"));
        // With personal divisions on, the list is filled from the employee's own keys. None is
        // stored for employee 5, so the shared tick is not shown.
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
        // visualItemRect() gives viewport coordinates, so the click goes to the viewport. The
        // centre is on the line's text, not on its check box: clicking anywhere there must toggle
        // it.
        const QRect line = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QCOMPARE(get_registry_value("cook_division_3_5", QString()), QString("3"));
        // The shared setting is left as it was; only the personal one was written.
        QCOMPARE(get_registry_value("cook_division_3", QString()), QString("3"));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        // Unticking stores "0" and does not remove the key.
        QCOMPARE(get_registry_value("cook_division_3_5", QString()), QString("0"));
    }

    void printer_lists()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        // A printer that is not among the installed ones, in the registry and in memory alike.
        set_registry_value("default_printer", "Снят с учета");
        default_printer = "Снят с учета";
        const auto window = open_settings("Чеки и Отчеты");
        auto *bill = part<QComboBox>(window.get(), "cb_default_printer");
        QCOMPARE(bill->count(), ReportPrinters::installed().size());
        // Nothing in the list matches, so no entry is chosen and the system's default printer
        // appears as text only. The next check shows that merely filling the list does not
        // overwrite the stored name.
        QCOMPARE(bill->currentIndex(), -1);
        QCOMPARE(bill->currentText(), ReportPrinters::defaultPrinter());
        QCOMPARE(get_registry_value("default_printer", QString()), QString("Снят с учета"));
        bill->setCurrentIndex(0);
        // Qt sends activated only when a user picks an entry, not on setCurrentIndex(), so the
        // test sends it to reach the code that stores the choice.
        emit bill->activated(0);
        QCOMPARE(get_registry_value("default_printer", QString()), bill->itemText(0));
        QCOMPARE(default_printer, bill->itemText(0));
        // Shown as chosen at the next filling.
        part<QTabWidget>(window.get(), "PageControl1")->setCurrentIndex(0);
        // Returning to the page fills the list again, this time with a stored name that it
        // contains.
        part<QTabWidget>(window.get(), "PageControl1")->setCurrentIndex(2);
        QCOMPARE(bill->currentIndex(), 0);
    }

    void address_switches()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        const auto window = open_settings();
        part<QCheckBox>(window.get(), "chk_pre_beta")->click();
        QCOMPARE(get_registry_value("PreBetta", QString()), QString("1"));
        // The registry, the flag and the host prefix change together, so the new address holds at
        // once. The proxy below instead asks for a restart.
        QVERIFY(pre_beta);
        QVERIFY(cloud_host_prefix.startsWith("https://prebeta."));
        part<QCheckBox>(window.get(), "chk_pre_beta")->click();
        QCOMPARE(get_registry_value("PreBetta", QString()), QString("0"));
        QVERIFY(!pre_beta);

        part<QComboBox>(window.get(), "cb_proxy_url")->setCurrentText("http://127.0.0.1:8080");
        part<QPushButton>(window.get(), "btn_save_proxy")->click();
        QCOMPARE(get_registry_value("proxy_url", QString()), QString("http://127.0.0.1:8080"));
        QCOMPARE(seam.shown.last().text, QString("Прокси URL был сохранен! Перезапустите программу!"));

        QString opened;
        const auto kept = open_with_desktop;
        // Records the path in place of opening a desktop program; returning true reports success
        // to the caller.
        open_with_desktop = [&opened](const QString &path) {
            opened = path;
            return true;
        };
        part<QPushButton>(window.get(), "btn_open_log")->click();
        // Put back before the comparison, which returns on failure: the lambda refers to a local
        // and must not outlive this function.
        open_with_desktop = kept;
        QCOMPARE(opened, get_user_data_folder() + "localLog.txt");
    }

    void refused_during_sync()
    {
        TPromptSeam seam;
        QThread running;
        // An unstarted thread is enough, as the refusal looks at the pointer. No database is
        // prepared, because the form must be refused before it needs one.
        sync_thread = &running;
        show_local_settings_form();
        sync_thread = nullptr;
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.first().text, QString("Дождитесь окончания синхронизации..."));
        // The form's global pointer stays null, so no window was created.
        QVERIFY(!FM_LOCAL_SETTINGS);
    }

    void close_program_no()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        const auto window = open_settings();
        // Only "no" can be tried here, since agreeing would end the test process itself; the
        // maintenance tests close the program in a child.
        seam.queue(TPromptAnswer::no());
        QTest::mouseClick(part<QPushButton>(window.get(), "btn_close_program"), Qt::LeftButton);
        QCOMPARE(seam.shown.last().text,
                 QString("Хотите закрыть программу?\n\rПри принудительном закрытии программы данные не сохранятся!"));
        QCOMPARE(seam.shown.last().mode, QString("dlg"));
        QVERIFY(window->isVisible());
    }

    void password()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        const auto window = open_settings();
        auto *field = part<QLineEdit>(window.get(), "Edit1");
        auto *save = part<QPushButton>(window.get(), "btn_save_pwd");
        // Saving an empty field does nothing: no prompt appears and no password is stored.
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY(seam.shown.isEmpty());
        QVERIFY(get_registry_value("settings_pwd", QString()).isEmpty());

        seam.queue(TPromptAnswer::typed("4711"));
        // The field is filled through a prompt that opens on the click, not by typing into it.
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(seam.shown.last().caption, QString("Введите новый пароль"));
        QCOMPARE(field->text(), QString("4711"));
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(seam.shown.last().text, QString("Пароль был успешно изменен!"));
        // Emptied after the save, so the new password does not stay in the window.
        QVERIFY(field->text().isEmpty());
        QCOMPARE(get_registry_value("settings_pwd", QString()), QString("4711"));
        QString raw;
        // Reads past get_registry_value(), which gave back "4711" above. The text on disk must not
        // contain it, so the value is stored in another form and turned back on reading.
        QVERIFY(RegistryStore::read(RegistryStore::Key::Main, "settings_pwd", &raw));
        QVERIFY(!raw.contains("4711"));
    }
};

KUMBREX_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
