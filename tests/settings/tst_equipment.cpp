/*
 * Drives the equipment pages of the settings window and checks the outcome in up to three places:
 * the stored registry values, the global variables of the running program, and the journals or
 * state of stub drivers and libraries. init() puts all of these back before each test and data
 * row, so a test states only what differs. The order inside a test matters: registry values,
 * globals and driver settings come first, then the prompt seam, then the window, which reads them
 * while opening. Serial ports are pseudo-terminals mapped to COM numbers, and the back office,
 * relay library, camera library and video peer are local substitutes.
 */
#include "LoopbackPeers.h"
#include "PromptMessages.h"
#include "SettingsWindowTest.h"
#include "SignedTools.h"
#include "TestBackoffice.h"
#include "TestEnvironment.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_KEY_BOARD.h"
#include "payment/CustomerDisplay.h"
#include "platform/DeviceDrivers.h"
#include "platform/RegistryStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace {

using TSetup = std::function<void()>;
using TReading = std::function<QString()>;

// A pseudo-terminal standing for a serial port; held, it is opened exclusively by another program.
class TPseudoPort
{
public:
    // Keeps both ends open for the object's lifetime, so a port exists for as long as the test
    // holds the variable. If openpty fails, device stays empty.
    explicit TPseudoPort(bool held = false)
    {
        char name[256];
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        device = QString::fromLocal8Bit(name);
        // TIOCEXCL makes further opens of the terminal fail with EBUSY, except for a privileged
        // process; the exclusive flock also marks the port as taken for a program that tests the
        // lock.
        if (held) {
            ::ioctl(slave, TIOCEXCL);
            ::flock(slave, LOCK_EX);
        }
    }
    ~TPseudoPort()
    {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    // A copy would close the same two descriptors a second time.
    TPseudoPort(const TPseudoPort &) = delete;
    TPseudoPort &operator=(const TPseudoPort &) = delete;

    QString device;

private:
    int master = -1;
    int slave = -1;
};

// Makes the port COM n of the workstation.
void map_port(int number, const TPseudoPort &port)
{
    DeviceDrivers::setSetting("ports", "COM" + QString::number(number), port.device);
}

QString stored(const QString &name)
{
    // The marker tells a value that was never stored apart from a stored "0".
    return get_registry_value(name, "<missing>");
}

void store(const QStringList &pairs)
{
    // Splits at the first '=' only, so "prefix_w=27" stores 27 under prefix_w and a value may
    // itself contain '='.
    for (const QString &pair : pairs)
        set_registry_value(pair.section('=', 0, 0), pair.section('=', 1));
}

QStringList items(QComboBox *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->itemText(row);
    return texts;
}

// QFile::copy does not overwrite, hence the removal first. QVERIFY returns only from this helper:
// a failed copy is recorded as a failure, but the calling test goes on.
void install(const QString &builtFile, const QString &name)
{
    QFile::remove(program_dir + "/" + name);
    QVERIFY(QFile::copy(builtFile, program_dir + "/" + name));
}

// Reads the lines a stub library wrote beside itself. A missing file gives an empty list, so
// "never loaded" and "loaded but recorded nothing" look the same.
QStringList stub_calls(const QString &library)
{
    QFile file(program_dir + "/" + library + ".calls");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                          : QStringList();
}

// Takes the library's channel number, which counts from 0, while the page counts from 1: channel 1
// on the page is relay_on(0) here.
bool relay_on(int channel)
{
    return pwr8_command("getPWRStateN", 0, quint8(channel), false);
}

// The settings window showing one page of its equipment tab.
std::unique_ptr<TFM_LOCAL_SETTINGS> open_equipment(const QString &page)
{
    auto window = open_settings("Оборудование");
    auto *pages = part<QTabWidget>(window.get(), "PageControl2");
    // Pages are found by caption; if none matches, the page already showing stays.
    for (int index = 0; index < pages->count(); ++index)
        if (pages->tabText(index) == page)
            pages->setCurrentIndex(index);
    return window;
}

}

// Lets QTest keep these function types in data columns, so that a row can carry code to run.
Q_DECLARE_METATYPE(TSetup)
Q_DECLARE_METATYPE(TReading)

// The equipment pages of the settings window: scales, customer display, light control, video control, camera.
class TestEquipment : public QObject
{
    Q_OBJECT

    TestBackoffice backoffice;
    TSignedTools tools;

private slots:
    void initTestCase()
    {
        QVERIFY2(tools.open(backoffice), qPrintable(backoffice.error()));
        // Fills the hook through which the window reaches the customer display; while it is empty,
        // the display's save button is disabled.
        show_on_display_slot = show_on_display;
    }
    void cleanupTestCase() { backoffice.close(); }

    void init()
    {
        // Drops everything earlier tests stored, so the defaults expected below really come from
        // missing values.
        QFile::remove(RegistryStore::filePath(RegistryStore::Key::Main));
        QVERIFY(tools.reset(backoffice));
        DeviceDrivers::clearSettings();
        // Keeps the machine's own serial ports out of the scans; the tests compare port lists
        // exactly, so only ports given to map_port() may turn up.
        DeviceDrivers::setSetting("ports", "others", "none");
        DeviceDrivers::clearScale45Journal();
        DeviceDrivers::clearDisplay();
        // These globals outlive a window, and several boxes load from them rather than from the
        // registry, so a leftover value would tick a box in the next test.
        use_slim_scale = use_massa_k = use_massa_k2 = displ_b = search_by_plu = use_posua = 0;
        massa_k_by_ip = client_photo = false;
        prefix_w = prefix_c = QString();
        // Drops drivers made by an earlier test; massa_test() checks that a failed connection
        // leaves scale_massa_k2 empty.
        scale_massa_k.reset();
        scale_massa_k2.reset();
        reset_pwr8_library();
        // Puts the relay stub back, since light_library_fetched_once() deletes it and replaces it
        // with a downloaded one.
        install(STUB_PWR8, "pwr8.so");
        // Tests search the whole screen log for a message, so lines from an earlier row would give
        // false matches.
        TScreenLog::instance().clear();
    }

    // Each control as loading sets it from the stored or the run's value.
    void loaded_controls_data()
    {
        QTest::addColumn<QStringList>("registry");
        QTest::addColumn<TSetup>("run");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("expected");
        const TSetup none = [] {};
        // With nothing stored, the two prefixes start with different values: 22 for weighed goods
        // and 21 for piece goods.
        QTest::newRow("weighed prefix default") << QStringList() << none << "edt_prefix_w" << QVariant("22");
        QTest::newRow("piece prefix default") << QStringList() << none << "edt_prefix_c" << QVariant("21");
        QTest::newRow("stored prefix") << QStringList{"prefix_w=27"} << none << "edt_prefix_w" << QVariant("27");
        QTest::newRow("scales address default") << QStringList() << none << "edt_massa_ip"
                                                << QVariant("192.168.0.132");
        QTest::newRow("connection by address") << QStringList{"massa_k_com_or_ip=1"} << none << "rb_massa_ip"
                                               << QVariant(true);
        // Text that is not a number counts as switched off and raises no message.
        QTest::newRow("light control not a number") << QStringList{"use_posua=abc"} << none << "chk_use_posua"
                                                    << QVariant(false);
        QTest::newRow("light control") << QStringList{"use_posua=1"} << none << "chk_use_posua" << QVariant(true);
        QTest::newRow("plu search") << QStringList{"search_by_plu=1"} << none << "chk_search_by_plu"
                                    << QVariant(true);
        QTest::newRow("client photos") << QStringList{"client_photo=1"} << none << "chk_client_photo"
                                       << QVariant(true);
        // The registry and the run disagree on purpose here and in the next row: the box must
        // follow the run's value, whichever way the stored one points.
        QTest::newRow("display from the run") << QStringList{"displ_b=0"} << TSetup([] { displ_b = 1; })
                                              << "chk_displ_b" << QVariant(true);
        QTest::newRow("slim from the run") << QStringList{"slim=1"} << TSetup([] { use_slim_scale = 0; })
                                           << "chk_slim" << QVariant(false);
        QTest::newRow("new scales from the run") << QStringList() << TSetup([] { use_massa_k2 = 1; })
                                                 << "chk_massa_k2" << QVariant(true);
        QTest::newRow("display line") << QStringList{"down_default_display=Добро пожаловать"} << none
                                      << "edt_down_display" << QVariant("Добро пожаловать");
        QTest::newRow("video port") << QStringList{"cash_control_port=7001"} << none << "edt_cash_control_port"
                                    << QVariant("7001");
    }
    void loaded_controls()
    {
        QFETCH(QStringList, registry);
        QFETCH(TSetup, run);
        QFETCH(QString, control);
        QFETCH(QVariant, expected);
        TPromptSeam seam;
        store(registry);
        run();
        const auto window = open_settings();
        QWidget *widget = part<QWidget>(window.get(), qPrintable(control));
        // Line edits are compared by text; the other controls in the table are check boxes and
        // radio buttons, which share the "checked" property.
        const char *property = qobject_cast<QLineEdit *>(widget) ? "text" : "checked";
        QCOMPARE(widget->property(property), expected);
        QVERIFY(seam.shown.isEmpty());
    }

    // A click on a box writes "1", sets the run's value, and a second click writes "0" and clears it.
    void boxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<TReading>("run");
        QTest::newRow("plu search") << "chk_search_by_plu" << "search_by_plu"
                                    << TReading([] { return QString::number(search_by_plu); });
        QTest::newRow("display") << "chk_displ_b" << "displ_b" << TReading([] { return QString::number(displ_b); });
        QTest::newRow("light control") << "chk_use_posua" << "use_posua"
                                       << TReading([] { return QString::number(use_posua); });
        QTest::newRow("client photos") << "chk_client_photo" << "client_photo"
                                       << TReading([] { return QString::number(int(client_photo)); });
        QTest::newRow("slim") << "chk_slim" << "slim" << TReading([] { return QString::number(use_slim_scale); });
        // The stored names of the two scales boxes differ from their variables: slim_massa goes
        // with use_massa_k, and slim_massa2 with use_massa_k2.
        QTest::newRow("old scales") << "chk_massa_k" << "slim_massa"
                                    << TReading([] { return QString::number(use_massa_k); });
        QTest::newRow("new scales") << "chk_massa_k2" << "slim_massa2"
                                    << TReading([] { return QString::number(use_massa_k2); });
    }
    void boxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, setting);
        // A function rather than a value, because the global has to be read afresh after each
        // click.
        QFETCH(TReading, run);
        TPromptSeam seam;
        const auto window = open_settings();
        auto *control = part<QCheckBox>(window.get(), qPrintable(box));
        control->click();
        QCOMPARE(stored(setting), QString("1"));
        QCOMPARE(run(), QString("1"));
        control->click();
        QCOMPARE(stored(setting), QString("0"));
        QCOMPARE(run(), QString("0"));
        QVERIFY(seam.shown.isEmpty());
    }

    void prefixes_saved_even_empty()
    {
        set_registry_value("prefix_w", "25");
        TPromptSeam seam;
        // Answers the keypad opened for the piece prefix; the typed 27 goes into that field but is
        // stored only by the save button.
        seam.queue(TPromptAnswer::typed("27"));
        const auto window = open_settings();
        part<QPushButton>(window.get(), "btn_prefix_c_keypad")->click();
        QCOMPARE(seam.shown.value(0).caption, QString("Префикс штучный"));
        part<QLineEdit>(window.get(), "edt_prefix_w")->clear();
        part<QPushButton>(window.get(), "btn_save_prefix")->click();
        // An empty value reads as missing.
        QCOMPARE(stored("prefix_w"), QString("<missing>"));
        QCOMPARE(stored("prefix_c"), QString("27"));
        QCOMPARE(prefix_w, QString());
        QCOMPARE(prefix_c, QString("27"));
        // The run keeps the empty prefix, but a newly opened window finds no stored value and
        // shows the default 22 again.
        QCOMPARE(part<QLineEdit>(open_settings().get(), "edt_prefix_w")->text(), QString("22"));
    }

    // Loading runs the handlers of what is in use; a second opening finds nothing more to change.
    void opening_twice()
    {
        TPromptSeam seam;
        // Both scales models are stored as in use, which the window does not allow. The old model
        // is in use in the run, so loading must switch the new one off and store 0 for it.
        store({"slim_massa=1", "slim_massa2=1", "massa_k_com_or_ip=1", "use_posua=1", "slim=1", "client_photo=1"});
        use_massa_k = use_slim_scale = 1;
        // The returned window is dropped at once, so the second opening below builds a new one
        // from what this one stored.
        open_settings();
        QCOMPARE(stored("slim_massa2"), QString("0"));
        QCOMPARE(use_massa_k2, 0);
        QVERIFY(massa_k_by_ip);
        QCOMPARE(use_posua, 1);
        QFile file(RegistryStore::filePath(RegistryStore::Key::Main));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray first = file.readAll();
        file.close();
        open_settings();
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared byte for byte, so a second opening that rewrote a setting with another value
        // would show up even for names not checked above.
        QCOMPARE(file.readAll(), first);
        // init() has already installed pwr8.so, so ticking the light control while loading must
        // not download it again.
        QCOMPARE(backoffice.requests("/front/local_exe/pwr8.so").size(), 0);
        QVERIFY(seam.shown.isEmpty());
    }

    void massa_boxes_exclude_each_other()
    {
        TPromptSeam seam;
        const auto window = open_settings();
        auto *oldModel = part<QCheckBox>(window.get(), "chk_massa_k");
        auto *newModel = part<QCheckBox>(window.get(), "chk_massa_k2");
        auto *connection = part<QWidget>(window.get(), "pnl_massa_k");
        // isHidden() reads the panel's own flag, so the check holds even when the page around it
        // is not the one showing.
        QVERIFY(connection->isHidden());
        oldModel->click();
        newModel->click();
        // Ticking the new model unticks the old one and clears both its stored value and its
        // variable, so only one of the two is in use.
        QVERIFY(!oldModel->isChecked());
        QCOMPARE(stored("slim_massa"), QString("0"));
        QCOMPARE(stored("slim_massa2"), QString("1"));
        QCOMPARE(use_massa_k, 0);
        QCOMPARE(use_massa_k2, 1);
        QVERIFY(!connection->isHidden());

        part<QRadioButton>(window.get(), "rb_massa_ip")->click();
        QCOMPARE(stored("massa_k_com_or_ip"), QString("1"));
        QVERIFY(massa_k_by_ip);
        part<QRadioButton>(window.get(), "rb_massa_com")->click();
        QCOMPARE(stored("massa_k_com_or_ip"), QString("0"));
        QVERIFY(!massa_k_by_ip);

        auto *address = part<QLineEdit>(window.get(), "edt_massa_ip");
        address->clear();
        // Only digits and dots are taken: the letter, comma, minus and blank are dropped, which
        // leaves 10.007, and Backspace then makes it 10.00. This also shows that the filter lets
        // editing keys through.
        QTest::keyClicks(address, "10a.0,0-7 ");
        QTest::keyClick(address, Qt::Key_Backspace);
        QCOMPARE(address->text(), QString("10.00"));

        newModel->click();
        QVERIFY(connection->isHidden());
        QVERIFY(seam.shown.isEmpty());
    }

    // The connection test makes new drivers of the run, stores where the scales answered and says so.
    void massa_test_data()
    {
        QTest::addColumn<bool>("byAddress");
        QTest::addColumn<QStringList>("scales");   // settings of the new-model driver
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("weight");
        const QString intro = "Подключение к весам МАССА-К по порту ";
        const QString success = " успешно удалось! СОМ порт был сохранен!";
        // A connection by address names no port in the message, so two blanks meet where "COM2"
        // stands in the next row. The driver's 1250 grams read back as 1.250, and 400 as 0.400.
        QTest::newRow("by address") << true << QStringList{"connection=10.0.0.7", "grams=1250"}
                                    << intro + success << "10.0.0.7" << "<missing>" << "1.250";
        QTest::newRow("by port") << false << QStringList{"connection=COM2", "grams=400"} << intro + "COM2" + success
                                 << "<missing>" << "COM2" << "0.400";
        // The driver exists but refuses to open, so the failure is reported and neither address
        // nor port is stored.
        QTest::newRow("no answer") << true << QStringList{"open_answer=1"} << intro + " НЕ удалось!" << "<missing>"
                                   << "<missing>" << "";
        QTest::newRow("driver not installed") << false << QStringList{"device=none"} << QString() << "<missing>"
                                              << "<missing>" << "";
    }
    void massa_test()
    {
        QFETCH(bool, byAddress);
        QFETCH(QStringList, scales);
        QFETCH(QString, message);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, weight);
        // Set before the button is pressed, because the connection test makes its own driver,
        // which then finds these settings.
        for (const QString &pair : scales)
            DeviceDrivers::setSetting(DeviceDrivers::massaK2, pair.section('=', 0, 0), pair.section('=', 1));
        TPseudoPort com2;
        map_port(2, com2);
        TPromptSeam seam;
        const auto window = open_settings();
        // Ticking the box also scans the ports, which fills the list with COM2. Nothing is
        // preselected, so the row that tests by port has to choose index 0 itself.
        part<QCheckBox>(window.get(), "chk_massa_k2")->click();
        auto *ports = part<QComboBox>(window.get(), "cb_massa_com");
        QCOMPARE(ports->currentIndex(), -1);
        if (byAddress) {
            part<QRadioButton>(window.get(), "rb_massa_ip")->click();
            part<QLineEdit>(window.get(), "edt_massa_ip")->setText("10.0.0.7");
        } else {
            ports->setCurrentIndex(0);
        }
        part<QPushButton>(window.get(), "btn_massa_test")->click();
        QCOMPARE(prompt_messages(seam), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(stored("massa_k_ip"), address);
        QCOMPARE(stored("massa_k_com"), port);
        // An empty message marks the row without an installed driver: that error goes to the
        // screen log instead of a prompt, and no driver object is left behind.
        if (message.isEmpty()) {
            QVERIFY(TScreenLog::instance().lines().join('\n').contains(
                "Ошибка при подключении к весам МАССА-К: Класс не зарегистрирован"));
            QVERIFY(!scale_massa_k2);
            return;
        }
        // The keypad's weigh key reads through the driver the test made.
        QVERIFY(scale_massa_k2);
        // In the "no answer" row the driver object exists but has no weight to compare.
        if (!weight.isEmpty())
            QCOMPARE(read_scales_weight(), weight);
    }

    // Ports that exist and are free, found when the scales box becomes ticked or a page that lists ports is shown.
    void port_scan_data()
    {
        QTest::addColumn<std::function<void(TFM_LOCAL_SETTINGS *)>>("trigger");
        QTest::addColumn<bool>("scanned");
        using trigger = std::function<void(TFM_LOCAL_SETTINGS *)>;
        // The caption is captured by value, because the returned function runs long after the data
        // function and its argument are gone.
        const auto choose = [](const QString &caption) {
            return [caption](TFM_LOCAL_SETTINGS *window) {
                auto *pages = part<QTabWidget>(window, "PageControl2");
                for (int index = 0; index < pages->count(); ++index)
                    if (pages->tabText(index) == caption)
                        pages->setCurrentIndex(index);
            };
        };
        QTest::newRow("old scales ticked")
            << trigger([](TFM_LOCAL_SETTINGS *window) { part<QCheckBox>(window, "chk_massa_k")->click(); }) << true;
        QTest::newRow("light control page") << trigger(choose("Управление светом (POSUA)")) << true;
        // Ticking the box has already scanned, so the scales list is cleared to prove that the
        // page change fills it again. The light control list stays filled and must not get its
        // ports a second time.
        QTest::newRow("video page with the old scales") << trigger([choose](TFM_LOCAL_SETTINGS *window) {
            part<QCheckBox>(window, "chk_massa_k")->setChecked(true);
            part<QComboBox>(window, "cb_massa_com")->clear();
            choose("Видео контроль")(window);
        }) << true;
        // With the old scales not in use, this page does not look for ports.
        QTest::newRow("video page alone") << trigger(choose("Видео контроль")) << false;
    }
    void port_scan()
    {
        QFETCH(std::function<void(TFM_LOCAL_SETTINGS *)>, trigger);
        QFETCH(bool, scanned);
        // COM7 is held open exclusively, so it exists but must not be listed.
        TPseudoPort com2, com5, com7(true);
        map_port(2, com2);
        map_port(5, com5);
        map_port(7, com7);
        TPromptSeam seam;
        const auto window = open_settings("Оборудование");
        auto *massa = part<QComboBox>(window.get(), "cb_massa_com");
        auto *posua = part<QComboBox>(window.get(), "cb_posua_port");
        trigger(window.get());
        // The same ports are listed in two forms: with the COM prefix for the scales, and as bare
        // numbers for the light control.
        QCOMPARE(items(massa), scanned ? QStringList({"COM2", "COM5"}) : QStringList());
        QCOMPARE(items(posua), scanned ? QStringList({"2", "5"}) : QStringList());
        QCOMPARE(massa->currentIndex(), -1);
    }

    void slim_driver_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed") << true;
        QTest::newRow("not installed") << false;
    }
    void slim_driver()
    {
        QFETCH(bool, installed);
        // Has to precede the click on the box, so that the driver is already missing when it is
        // asked for.
        if (!installed)
            DeviceDrivers::setSetting(DeviceDrivers::scale45, "device", "none");
        TPromptSeam seam;
        const auto window = open_settings();
        part<QCheckBox>(window.get(), "chk_slim")->click();
        auto *upload = part<QPushButton>(window.get(), "btn_slim_plu");
        // Ticking the box shows the upload button but leaves it disabled, whether or not the
        // driver is installed.
        QVERIFY(!upload->isHidden() && !upload->isEnabled());
        part<QPushButton>(window.get(), "btn_slim_test")->click();
        const QString failure = "Не удалось загрузить драйвер весов Штрих-СЛИМ, Scale45! Класс не зарегистрирован";
        QCOMPARE(prompt_messages(seam), installed ? QStringList() : QStringList{failure});
        QCOMPARE(TScreenLog::instance().lines().join('\n').contains(failure), !installed);
        // The test button opens the driver's own properties window, which the stub records as a
        // single call.
        QCOMPARE(DeviceDrivers::scale45Journal(), installed ? QStringList{"ShowProperties"} : QStringList());
    }

    // The idle lines are stored and shown on one row each, while the workstation has a display.
    void display_lines_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("display in use") << true;
        QTest::newRow("display cleared") << false;
    }
    void display_lines()
    {
        QFETCH(bool, inUse);
        TPromptSeam seam;
        // The box loads from this variable, so it starts ticked and the click in the "display
        // cleared" row switches it off.
        displ_b = 1;
        const auto window = open_settings();
        if (!inUse)
            part<QCheckBox>(window.get(), "chk_displ_b")->click();
        part<QLineEdit>(window.get(), "edt_up_display")->setText("Добро пожаловать в кафе");
        part<QLineEdit>(window.get(), "edt_down_display")->setText("Касса 1");
        part<QPushButton>(window.get(), "btn_save_display")->click();
        // The lines are stored in full in both rows, even when no display is in use; cutting them
        // to the display's width affects only what is shown.
        QCOMPARE(stored("up_default_display"), QString("Добро пожаловать в кафе"));
        QCOMPARE(stored("down_default_display"), QString("Касса 1"));
        if (inUse) {
            // Each row has 20 characters: the first text has 23 and loses its last three, while
            // "Касса 1" has 7 and gets 13 blanks.
            QCOMPARE(DeviceDrivers::displayRows(), QStringList({"Добро пожаловать в к", "Касса 1             "}));
            // Both rows go out in one call as a single 40-character string: 20 characters of the
            // first line, 7 of the second and 13 blanks.
            QVERIFY(DeviceDrivers::displayJournal().contains(
                "EnterStr(0, " + QString("Добро пожаловать в кКасса 1").leftJustified(40, ' ') + ")"));
        } else {
            QCOMPARE(displ_b, 0);
            QVERIFY(DeviceDrivers::displayJournal().isEmpty());
        }
    }

    void display_without_its_slot()
    {
        // The hook is put back before the check, since a failing QVERIFY returns at once and would
        // leave it empty for later tests. It also shows that the button's state is settled while
        // the window opens.
        const auto filled = std::exchange(show_on_display_slot, nullptr);
        const auto window = open_settings();
        show_on_display_slot = filled;
        QVERIFY(!part<QPushButton>(window.get(), "btn_save_display")->isEnabled());
    }

    // The relay stub opens port 3, does not open 4, and errs on 5.
    void light_port_saved_data()
    {
        QTest::addColumn<QString>("port");
        // When the port cannot be opened, 0 is stored instead of the chosen number.
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("opens") << "3" << "3" << QStringList{"Подключение успешно установлено..."};
        QTest::newRow("does not open") << "4" << "0" << QStringList{"Не удалось подключиться к устройству..."};
        // The error is shown first with the function and its code, then the general failure
        // message follows.
        QTest::newRow("library error") << "5" << "0"
                                       << QStringList{"Ошибка pwr8.dll в openPortN: код -5",
                                                      "Не удалось подключиться к устройству..."};
    }
    void light_port_saved()
    {
        QFETCH(QString, port);
        QFETCH(QString, kept);
        QFETCH(QStringList, messages);
        TPseudoPort com3, com4, com5;
        map_port(3, com3);
        map_port(4, com4);
        map_port(5, com5);
        TPromptSeam seam;
        const auto window = open_equipment("Управление светом (POSUA)");
        auto *ports = part<QComboBox>(window.get(), "cb_posua_port");
        // No scan is asked for here: showing the page has already listed the three mapped ports.
        QCOMPARE(items(ports), QStringList({"3", "4", "5"}));
        ports->setCurrentText(port);
        part<QPushButton>(window.get(), "btn_save_posua")->click();
        QCOMPARE(stored("posua_port"), kept);
        QCOMPARE(prompt_messages(seam), messages);
    }

    void light_channel_checked()
    {
        set_registry_value("posua_port", "3");
        TPromptSeam seam;
        const auto window = open_equipment("Управление светом (POSUA)");
        part<QLineEdit>(window.get(), "edt_channel")->setText("1");
        bool onMeanwhile = false;
        // Runs inside the click below, halfway through the roughly two seconds the relay stays on.
        // It can fire only if the handler keeps processing events while it waits, so a blocking
        // sleep there would fail the test.
        QTimer::singleShot(1000, [&onMeanwhile] { onMeanwhile = relay_on(0); });
        QElapsedTimer clock;
        clock.start();
        part<QPushButton>(window.get(), "btn_check_channel")->click();
        // Slightly less than two seconds, to allow for timer inaccuracy.
        QVERIFY(clock.elapsed() >= 1900);
        QVERIFY(onMeanwhile);
        QVERIFY(!relay_on(0));
        QVERIFY(seam.shown.isEmpty());
    }

    void light_channel_refused_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("message");
        // An empty stored port reads as missing, so the port is asked for although the channel is
        // valid.
        QTest::newRow("no port") << "" << "1" << "Укажите COM порт!";
        QTest::newRow("channel 0") << "3" << "0" << "Неверный номер канала!";
        QTest::newRow("channel 257") << "3" << "257" << "Неверный номер канала!";
        QTest::newRow("not a number") << "3" << "abc" << "Неверный номер канала!";
    }
    void light_channel_refused()
    {
        QFETCH(QString, port);
        QFETCH(QString, channel);
        QFETCH(QString, message);
        set_registry_value("posua_port", port);
        TPromptSeam seam;
        const auto window = open_equipment("Управление светом (POSUA)");
        part<QLineEdit>(window.get(), "edt_channel")->setText(channel);
        part<QPushButton>(window.get(), "btn_check_channel")->click();
        QCOMPARE(prompt_messages(seam), QStringList{message});
        // These are the relays a wrong number would reach if it were not refused: 0 less 1 wraps
        // to 255 in a quint8, and 257 less 1 is 256, which wraps to 0.
        QVERIFY(!relay_on(255) && !relay_on(0));
    }

    void light_library_fetched_once()
    {
        QFile stub(STUB_PWR8);
        QVERIFY(stub.open(QIODevice::ReadOnly));
        // Publishes the relay stub in the back office's tools folder, then removes the local copy,
        // so ticking the box has to fetch it.
        QVERIFY(tools.publish(backoffice.toolsFolder(), "pwr8.so", stub.readAll()));
        QFile::remove(program_dir + "/pwr8.so");
        TPromptSeam seam;
        const auto window = open_settings();
        auto *box = part<QCheckBox>(window.get(), "chk_use_posua");
        box->click();
        QVERIFY(QFile::exists(program_dir + "/pwr8.so"));
        box->click();
        // The second click unticks the box, and it must not cause another download.
        QCOMPARE(backoffice.requests("/front/local_exe/pwr8.so").size(), 1);
        // Shows that the fetched file is a working library and not merely present; port 3 is the
        // one the stub opens.
        QVERIFY(pwr8_command("openPortN", 3, 0, false));
        QVERIFY(seam.shown.isEmpty());
    }

    void video_console()
    {
        CashControlPeer peer("ok 1\r\n");
        TPromptSeam seam;
        const auto window = open_equipment("Видео контроль");
        part<QLineEdit>(window.get(), "edt_cash_control_ip")->setText("127.0.0.1");
        part<QLineEdit>(window.get(), "edt_cash_control_port")->setText(QString::number(peer.port));
        part<QPushButton>(window.get(), "btn_save_video")->click();
        QCOMPARE(stored("cash_control_port"), QString::number(peer.port));
        QCOMPARE(cash_control_ip, QString("127.0.0.1"));
        // The port number is known from construction, so it can be saved first; the peer has to be
        // running before the message is sent.
        peer.start();
        part<QLineEdit>(window.get(), "edt_video_message")->setText("abc");
        part<QPushButton>(window.get(), "btn_send_video")->click();
        QVERIFY(peer.wait(10000));
        // The message goes out as a four-byte length, high byte first, followed by the text. The
        // size 7 is given because the zero bytes would otherwise end the string, and the literal
        // is split so that "abc" is not read as part of the hex escape.
        QCOMPARE(peer.received, QByteArray("\x00\x00\x00\x03" "abc", 7));
        // The notice from saving stays in the box, and the answer is added below it without its
        // line end.
        QCOMPARE(part<QPlainTextEdit>(window.get(), "mem_video_answer")->toPlainText(),
                 QString("Настройки сохранены...\nok 1"));
    }

    // The camera library is asked for its settings and let go of on every path.
    void camera_settings_data()
    {
        QTest::addColumn<QString>("library");   // empty: none in the program folder
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("logged");
        QTest::newRow("library") << STUB_CLIENT_PHOTO << QStringList{"getPhotoForm\ttest", "unloaded"} << false;
        // The library loads but lacks the function, so the error is logged, and the library must
        // still be unloaded.
        QTest::newRow("without its entry") << STUB_CLIENT_PHOTO_NO_ENTRY << QStringList{"unloaded"} << true;
        QTest::newRow("no library") << "" << QStringList() << true;
    }
    void camera_settings()
    {
        QFETCH(QString, library);
        QFETCH(QStringList, calls);
        QFETCH(bool, logged);
        // The stub's record is a file in the program folder, so an earlier row's lines would
        // otherwise be read as this row's calls.
        QFile::remove(program_dir + "/clientPhoto.calls");
        QFile::remove(program_dir + "/clientPhoto.so");
        if (!library.isEmpty())
            install(library, "clientPhoto.so");
        TPromptSeam seam;
        const auto window = open_equipment("Камера");
        part<QPushButton>(window.get(), "btn_camera_settings")->click();
        QCOMPARE(stub_calls("clientPhoto"), calls);
        QCOMPARE(TScreenLog::instance().lines().join('\n').contains("Ошибка при вызове настроек камеры..."), logged);
        QVERIFY(seam.shown.isEmpty());
    }
};

// The moc file has to be included after the class, because Q_OBJECT is used in a .cpp file and the
// generated code needs the full definition.
KUMBREX_TEST_MAIN(TestEquipment)
#include "tst_equipment.moc"
