/*
 * Drives the on-screen keypad and the reading of the scales as a cashier would, with simulated
 * devices in place of real ones. play() queues a small script and then asks the question; the
 * script runs inside the keypad's own event loop and leaves the answer and the last shown text in
 * a KeypadRun. setUpScales() turns a map into device settings, registry values and globals, from
 * which read_scales_weight() gets its weight. One keypad window serves all cases, so each question
 * has to start clean. TPromptSeam catches messages and, when a question goes through
 * key_board_input(), answers it without showing the window.
 */
#include "TestEnvironment.h"
#include "PromptTexts.h"

#include "core/touch/PromptSeam.h"
#include "core/point/U_CONFIG.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/U_KEY_BOARD.h"
#include "platform/DeviceDrivers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Used where the caption does not matter to the result; cases that check the caption pass their
// own.
const QString caption = QStringLiteral("Введите количество");

// Finds the widget by its object name, as key() does, and gives null when there is none. Renaming
// a widget in the keypad therefore means renaming it here and in the scripts. The window keeps
// ownership.
QLineEdit *entry()
{
    return FM_KEY_BOARD->findChild<QLineEdit *>("edt_input");
}

QPushButton *key(const QString &name)
{
    return FM_KEY_BOARD->findChild<QPushButton *>(name);
}

// What the entry line showed when the script ended, before the window closed.
struct KeypadRun
{
    // What the caller of the keypad gets, which may be the default text and not what was on the
    // screen.
    key_board_answer answer;
    // The display form of the entry, so a password appears here as mask characters.
    QString shown;
};

// Plays the script on the keypad while it asks: "#name" taps a key, "<Return>", "<Escape>", "<Backspace>" and
// "<Paste>" press those keys, anything else is typed. A script that leaves the window open closes it with a cancel,
// so no test ever waits on it.
KeypadRun play(const QString &script, const std::function<key_board_answer()> &ask)
{
    // The zero timer cannot fire until an event loop runs, and that loop is the one ask() enters
    // while the keypad is open. So ask() must really open the window: if it returned at once, the
    // queued script would run later with references to locals that are gone.
    KeypadRun run;
    QTimer::singleShot(0, [&] {
        // Steps are separated by spaces, so a script cannot type a space, and an empty script has
        // no steps.
        const QStringList steps = script.split(' ', Qt::SkipEmptyParts);
        for (const QString &step : steps) {
            // The name after "#" is the object name: "#btn_1" taps btn_1. Tapping a disabled key
            // changes nothing, which is how the cases show that a key is off.
            if (step.startsWith('#'))
                QTest::mouseClick(key(step.mid(1)), Qt::LeftButton);
            else if (step == "<Return>")
                QTest::keyClick(entry(), Qt::Key_Return);
            else if (step == "<Escape>")
                QTest::keyClick(entry(), Qt::Key_Escape);
            else if (step == "<Backspace>")
                QTest::keyClick(entry(), Qt::Key_Backspace);
            else if (step == "<Paste>")
                QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClicks(entry(), step);
            // OK, Enter or Escape may have closed the keypad; any steps left would go to a hidden
            // window.
            if (FM_KEY_BOARD->isHidden())
                break;
        }
        // Read before reject(), while the entry still holds what the script left in it.
        run.shown = entry()->displayText();
        if (FM_KEY_BOARD->isVisible())
            FM_KEY_BOARD->reject();
    });
    // Blocks until the keypad closes, by which time the script has filled run.shown.
    run.answer = ask();
    return run;
}

// The scales for one case: "slim", "massa_k", "massa_k2" and "by_ip" switch them on, "massa_k_com" and
// "massa_k_ip" are registry values, "<driver>/<key>" are settings of the simulated devices.
void setUpScales(const QVariantMap &setup)
{
    // Device settings and registry values outlast a case, so both are cleared before the new setup
    // is applied.
    DeviceDrivers::clearSettings();
    delete_registry_value("massa_k_com");
    delete_registry_value("massa_k_ip");
    for (auto it = setup.begin(); it != setup.end(); ++it) {
        // The form of the key decides where it goes. "MassaK/grams" is cut at the slash into
        // driver and setting, "massa_k_com" goes to the registry, and "massa_k", "massa_k2",
        // "slim" and "by_ip" match neither and act only as flags below.
        const int slash = int(it.key().indexOf('/'));
        if (slash > 0)
            DeviceDrivers::setSetting(it.key().left(slash), it.key().mid(slash + 1), it.value());
        else if (it.key().startsWith("massa_k_"))
            set_registry_value(it.key(), it.value().toString());
    }
    // Only the presence of the key counts, so {"slim", 0} would switch the scales on as well.
    use_slim_scale = setup.contains("slim") ? 1 : 0;
    use_massa_k = setup.contains("massa_k") ? 1 : 0;
    use_massa_k2 = setup.contains("massa_k2") ? 1 : 0;
    massa_k_by_ip = setup.contains("by_ip");
    // As the configuration loader does: a driver that cannot be created leaves no object.
    const auto create = [](const QString &driver) -> std::unique_ptr<IScale> {
        // Only DeviceError becomes an empty pointer; another exception would still end the case.
        try {
            return DeviceDrivers::createMassaK(driver);
        } catch (const DeviceError &) {
            return nullptr;
        }
    };
    // Assigning also destroys the object of the previous case, so no scale made under old settings
    // remains.
    scale_massa_k = use_massa_k ? create(DeviceDrivers::massaK) : nullptr;
    scale_massa_k2 = use_massa_k2 ? create(DeviceDrivers::massaK2) : nullptr;
}

}

// The cases go from plain typing to prompts, then the scales alone, and at last the scales used
// from the keypad.
class TestKeypad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FM_KEY_BOARD = new TFM_KEY_BOARD(); }

    void cleanupTestCase()
    {
        delete FM_KEY_BOARD;
        FM_KEY_BOARD = nullptr;
    }

    // An empty setup switches all scales off, so typing cases do not depend on a weight left by an
    // earlier one.
    void init() { setUpScales({}); }

    void keySequences_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<bool>("pwd");
        QTest::addColumn<bool>("fraction");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("cancelled");

        QTest::newRow("digit keys") << "#btn_1 #btn_2 #btn_0 #btn_ok" << "0" << false << false << "" << "120" << false;
        QTest::newRow("typed digits, Enter") << "305 <Return>" << "0" << false << false << "" << "305" << false;
        // OK on an empty number gives the default, here 7. The password rows further down differ:
        // there an empty OK gives an empty text and the default 5 is ignored.
        QTest::newRow("empty OK gives the default") << "#btn_ok" << "7" << false << false << "" << "7" << false;
        // The comma is turned into a point and the next separator is refused, so "1,5." ends as
        // "1.5".
        QTest::newRow("second separator refused") << "1,5. <Return>" << "0" << false << true << "" << "1.5" << false;
        QTest::newRow("dot key once") << "#btn_1 #btn_dot #btn_dot #btn_5 #btn_ok" << "0" << false << true << ""
                                      << "1.5" << false;
        // Without fractions both separators and the weighing sign are dropped: "2,.*5" leaves
        // "25".
        QTest::newRow("whole number refuses separators and *") << "2,.*5 <Return>" << "0" << false << false << ""
                                                               << "25" << false;
        QTest::newRow("whole number: dot key off") << "#btn_2 #btn_dot #btn_5 #btn_ok" << "0" << false << false << ""
                                                   << "25" << false;
        // The signs ; = and ? pass even for a whole number, because a card reader types its data
        // as keystrokes.
        QTest::newRow("card reader characters") << ";123=45? <Return>" << "0" << false << false << ""
                                                << ";123=45?" << false;
        QTest::newRow("other characters refused") << "1a-b+2/ <Return>" << "0" << false << true << "" << "12" << false;
        QTest::newRow("number: / - + keys off") << "#btn_1 #btn_minus #btn_plus #btn_slash #btn_ok" << "0" << false
                                                << false << "" << "1" << false;
        QTest::newRow("clear key") << "12 #btn_clear 3 <Return>" << "0" << false << false << "" << "3" << false;
        QTest::newRow("backspace") << "123 <Backspace> <Return>" << "0" << false << false << "" << "12" << false;
        // A paste is refused as a whole and not trimmed to "2" or "25". The entry stays empty, so
        // Enter gives the default "0".
        QTest::newRow("pasted fraction refused") << "<Paste> <Return>" << "0" << false << false << "2.5" << "0"
                                                 << false;
        QTest::newRow("pasted two separators refused") << "<Paste> <Return>" << "0" << false << true << "1.5.5"
                                                       << "0" << false;
        // A cancel returns the default together with the cancelled flag; the typed 12 is lost.
        QTest::newRow("Escape cancels") << "12 <Escape>" << "5" << false << false << "" << "5" << true;
        // The script never closes the keypad, so play() rejects it, with the same outcome as
        // Escape.
        QTest::newRow("closed without OK") << "12" << "5" << false << false << "" << "5" << true;
        QTest::newRow("password keys") << "#btn_1 #btn_minus #btn_plus #btn_slash #btn_ok" << "" << true << false
                                       << "" << "1-+/" << false;
        // A password has no limit on separators, so both dots stay, and the weigh key adds
        // nothing.
        QTest::newRow("password with a dot on the keys") << "#btn_1 #btn_dot #btn_dot #btn_2 #btn_weigh #btn_ok" << ""
                                                         << true << false << "" << "1..2" << false;
        // In a password the comma is not turned into a point and * is an ordinary character, not a
        // request to weigh.
        QTest::newRow("password takes any character") << "aB*,., <Return>" << "" << true << false << ""
                                                      << "aB*,.," << false;
        QTest::newRow("password empty OK") << "#btn_ok" << "5" << true << false << "" << "" << false;
        QTest::newRow("password cancelled") << "12 <Escape>" << "5" << true << false << "" << "5" << true;
    }

    void keySequences()
    {
        QFETCH(QString, script);
        QFETCH(QString, defaultText);
        QFETCH(bool, pwd);
        QFETCH(bool, fraction);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QFETCH(bool, cancelled);

        // Set in each row, even to an empty text, so that a paste can only bring in this row's
        // text.
        QApplication::clipboard()->setText(clipboard);
        const KeypadRun run = play(script, [&] { return key_board_input(defaultText, pwd, caption, fraction); });
        QCOMPARE(run.answer.text, expected);
        QCOMPARE(run.answer.cancelled, cancelled);
    }

    // Asks for a password and then for a number on the same window, to show that neither the text
    // nor the key states carry over.
    void passwordIsMaskedAndEachQuestionStartsAfresh()
    {
        QString shownCaption;
        const KeypadRun password = play("ab12 #btn_clear 7a9", [&] {
            // key_board_input() does not return before the keypad closes, so the caption has to be
            // fetched by a timer that fires from the keypad's event loop.
            QTimer::singleShot(0, [&] { shownCaption = FM_KEY_BOARD->findChild<QLabel *>("lbl_caption")->text(); });
            return key_board_input("", true, "Пароль точки", false);
        });
        QCOMPARE(shownCaption, QString("Пароль точки"));
        QCOMPARE(FM_KEY_BOARD->windowTitle(), QString("Клавиатура"));
        // "ab12" is cleared and "7a9" typed, which leaves three characters and so three mask
        // signs; the letter counts because a password takes it.
        QCOMPARE(password.shown, QString("***"));
        QVERIFY(password.answer.cancelled);

        // The window last held "7a9" in password mode. Showing a plain "4" proves that both the
        // old text and the masking are gone.
        const KeypadRun number = play("#btn_4 #btn_ok", [&] { return key_board_input("1", false, caption, false); });
        QCOMPARE(number.shown, QString("4"));
        QCOMPARE(number.answer.text, QString("4"));
        // These keys are off for a whole number, though the minus key works in a password.
        QVERIFY(!key("btn_minus")->isEnabled());
        QVERIFY(!key("btn_weigh")->isEnabled());
    }

    void promptSeamAnswersFirst_data()
    {
        QTest::addColumn<bool>("pwd");
        QTest::addColumn<bool>("fraction");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("cancelled");

        QTest::newRow("fraction") << false << true << true << "2,5" << "fraction" << "2.5" << false;
        QTest::newRow("number, empty") << false << false << true << "" << "number" << "9" << false;
        QTest::newRow("number cancelled") << false << false << false << "" << "number" << "9" << true;
        QTest::newRow("password, empty") << true << false << true << "" << "pwd" << "" << false;
        QTest::newRow("password cancelled") << true << false << false << "" << "pwd" << "9" << true;
    }

    // While a TPromptSeam exists, key_board_input() takes the queued answer in place of opening
    // the keypad. The answer still follows the keypad's rules: "2,5" becomes "2.5", an empty
    // number becomes the default "9" and an empty password stays empty.
    void promptSeamAnswersFirst()
    {
        QFETCH(bool, pwd);
        QFETCH(bool, fraction);
        QFETCH(bool, accepted);
        QFETCH(QString, typed);
        QFETCH(QString, mode);
        QFETCH(QString, expected);
        QFETCH(bool, cancelled);

        TPromptSeam seam;
        seam.queue(accepted ? TPromptAnswer::typed(typed) : TPromptAnswer::no());
        const key_board_answer answer = key_board_input("9", pwd, "Сумма", fraction);
        QCOMPARE(answer.text, expected);
        QCOMPARE(answer.cancelled, cancelled);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].kind, QString("keypad"));
        // The recorded mode follows from the two flags: "pwd" for a password, "fraction" when
        // fractions are allowed, otherwise "number".
        QCOMPARE(seam.shown[0].mode, mode);
        QCOMPARE(seam.shown[0].caption, QString("Сумма"));
        QVERIFY(FM_KEY_BOARD->isHidden());
    }

    void scales_data()
    {
        QTest::addColumn<QVariantMap>("setup");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QStringList>("messages");

        // The base setup of most rows: the older Massa-K range on port COM3.
        const QVariantMap massaAtCom3 = {{"massa_k", 1}, {"massa_k_com", "COM3"}};
        // Takes the map by value, so adding a row's changes leaves the shared base as it was;
        // equal keys are replaced.
        const auto with = [](QVariantMap map, const QVariantMap &more) {
            map.insert(more);
            return map;
        };

        // Having no scales gives "0" and no message. Most failures give an empty text and a
        // message instead, so the two can be told apart.
        QTest::newRow("no scales") << QVariantMap{} << "0" << QStringList{};
        // Grams become kilograms without rounding, 1234.5 to "1.2345", while Massa-K weights are
        // written with three decimals, 1250 to "1.250".
        QTest::newRow("SLIM") << QVariantMap{{"slim", 1}, {"AddIn.Scale45/grams", 1234.5}} << "1.2345"
                              << QStringList{};
        // Massa-K has 500 g ready, yet the result is empty: a missing SLIM driver ends the reading
        // before the other scales are tried.
        QTest::newRow("SLIM not installed skips Massa-K")
            << with(massaAtCom3, {{"slim", 1}, {"AddIn.Scale45/device", "none"}, {"MassaK/grams", 500}}) << ""
            << QStringList{"Не удалось загрузить драйвер весов Штрих-СЛИМ, Scale45!Класс не зарегистрирован"};
        QTest::newRow("SLIM read error") << QVariantMap{{"slim", 1}, {"AddIn.Scale45/read_error", "Нет связи"}} << ""
                                         << QStringList{"Весы Штрих-СЛИМ подключены Нет связи"};
        QTest::newRow("Massa-K stable") << with(massaAtCom3, {{"MassaK/grams", 1250}}) << "1.250" << QStringList{};
        QTest::newRow("Massa-K new range")
            << QVariantMap{{"massa_k2", 1}, {"massa_k_com", "COM3"}, {"MassaK2/grams", 75}} << "0.075" << QStringList{};
        QTest::newRow("Massa-K unstable") << with(massaAtCom3, {{"MassaK/grams", 1250}, {"MassaK/stable", 0}}) << ""
                                          << QStringList{"Вес не стабилен!"};
        // The scales are at COM4 while the registry says COM3, so the connection fails and no
        // weight is read.
        QTest::newRow("Massa-K not at that port") << with(massaAtCom3, {{"MassaK/connection", "COM4"}}) << ""
                                                  << QStringList{"Не удалось подключиться к весам МАССА-К!"};
        // Both a port and an address are set; by_ip makes the address the one used, and only the
        // address matches the simulated connection.
        QTest::newRow("Massa-K over the network")
            << with(massaAtCom3, {{"by_ip", 1}, {"massa_k_ip", "192.168.0.132"},
                                  {"MassaK/connection", "192.168.0.132"}, {"MassaK/grams", 2000}})
            << "2.000" << QStringList{};
        // Here the scales answer without an error but give no reading, so the weight stays "0" and
        // nothing is shown.
        QTest::newRow("Massa-K reading refused") << with(massaAtCom3, {{"MassaK/read_answer", 3}}) << "0"
                                                 << QStringList{};
        QTest::newRow("Massa-K read error")
            << with(massaAtCom3, {{"MassaK/read_error", "Таймаут"}}) << ""
            << QStringList{"Ошибка при попытке получить вес с весов МАССА-К... Таймаут"};
        // The port is closed after the weight has been taken, so a failure there is reported
        // without losing 1.250.
        QTest::newRow("Massa-K close error keeps the weight")
            << with(massaAtCom3, {{"MassaK/grams", 1250}, {"MassaK/close_error", "Порт занят"}}) << "1.250"
            << QStringList{"Ошибка при попытке инициализации весов МАССА-К... Порт занят"};
        QTest::newRow("Massa-K not installed")
            << with(massaAtCom3, {{"MassaK/device", "none"}}) << ""
            << QStringList{"Ошибка при попытке получить вес с весов МАССА-К... драйвер весов не загружен"};
        // SLIM is read first and gives 1500 g as "1.5"; the unstable Massa-K read after it adds a
        // message but does not empty the result.
        QTest::newRow("a later failure keeps an earlier weight")
            << with(massaAtCom3, {{"slim", 1}, {"AddIn.Scale45/grams", 1500}, {"MassaK/stable", 0}}) << "1.5"
            << QStringList{"Вес не стабилен!"};
        // The newer range is read after the older one, so its 2500 g replaces the 1000 g already
        // found.
        QTest::newRow("the last good reading wins")
            << with(massaAtCom3, {{"massa_k2", 1}, {"MassaK/grams", 1000}, {"MassaK2/grams", 2500}}) << "2.500"
            << QStringList{};
    }

    // The seam collects the messages, so no window waits for a tap and their texts and order can
    // be compared.
    void scales()
    {
        QFETCH(QVariantMap, setup);
        QFETCH(QString, weight);
        QFETCH(QStringList, messages);

        setUpScales(setup);
        TPromptSeam seam;
        QCOMPARE(read_scales_weight(), weight);
        QCOMPARE(shownTexts(seam), messages);
    }

    void weighOnKeypad_data()
    {
        QTest::addColumn<QVariantMap>("setup");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("fraction");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("messages");

        const QVariantMap stable = {{"massa_k", 1}, {"massa_k_com", "COM3"}, {"MassaK/grams", 1250}};
        // Copies of the stable setup in which one more device setting makes the reading fail, so
        // the rows differ only in that cause.
        QVariantMap unstable = stable;
        unstable.insert("MassaK/stable", 0);
        QVariantMap failing = stable;
        failing.insert("MassaK/device", "none");

        QTest::newRow("weigh key, stable") << stable << "#btn_weigh" << true << "1.250" << "1.250" << QStringList{};
        // The weight replaces the typed digits: "12*" shows 1.250, not 121.250.
        QTest::newRow("typed *, stable") << stable << "12*" << true << "1.250" << "1.250" << QStringList{};
        // The weight already has its point, so the comma after it is refused as a second
        // separator.
        QTest::newRow("weight then a separator") << stable << "* ," << true << "1.250" << "1.250" << QStringList{};
        // A failed reading also removes the 5 typed before it, so a stale number cannot be
        // confirmed. Enter on the empty entry then gives the default "0".
        QTest::newRow("unstable empties the entry") << unstable << "5 #btn_weigh" << true << "" << "0"
                                                    << QStringList{"Вес не стабилен!"};
        QTest::newRow("failing scales") << failing << "#btn_weigh" << true << "" << "0"
                                        << QStringList{"Ошибка при попытке получить вес с весов МАССА-К... "
                                                       "драйвер весов не загружен"};
        QTest::newRow("no scales") << QVariantMap{} << "#btn_weigh" << true << "0" << "0" << QStringList{};
        // Weighing belongs to fractional input; here the * is refused and the weigh key is off, so
        // the 3 stays even though the scales have a weight.
        QTest::newRow("whole number does not weigh") << stable << "3* #btn_weigh" << false << "3" << "3"
                                                     << QStringList{};
    }

    void weighOnKeypad()
    {
        QFETCH(QVariantMap, setup);
        QFETCH(QString, script);
        QFETCH(bool, fraction);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);

        setUpScales(setup);
        // The seam answers the scales' messages; the keypad itself is asked directly.
        TPromptSeam seam;
        // Each script ends with Enter so that the answer is an accepted one. key_board_input()
        // would take its answer from the seam, and the script would then have no open keypad to
        // work on.
        const KeypadRun run =
            play(script + " <Return>", [&] { return FM_KEY_BOARD->ask("0", false, caption, fraction); });
        // Shown and expected differ when the entry is empty: the default goes into the answer only
        // and is not written to the entry line.
        QCOMPARE(run.shown, shown);
        QCOMPARE(run.answer.text, expected);
        QCOMPARE(shownTexts(seam), messages);
    }
};

KUMBREX_TEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
