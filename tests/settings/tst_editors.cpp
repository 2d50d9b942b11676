/*
 * Drives the settings window's hot-key page and log page through real widgets and checks what
 * lands in the database, the grid and the prompts. Each window test opens a database, applies the
 * schema, installs a TPromptSeam and only then opens the window, because the pages read their data
 * and ask their questions through those. Answers are queued in the seam before the key or click
 * that raises the prompt. The key-name test needs no window: it writes a one-line file and looks
 * at the global table it fills. FM_LOG_SHOW and program_dir are shared by the whole run.
 */
#include "ModalDriver.h"
#include "TestDatabase.h"
#include "SettingsWindowTest.h"
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/database/U_DM_BASE.h"
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"
#include "core/mainwin/U_FM_LOG_SHOW.h"
#include "core/point/KeyNames.h"
#include "core/point/U_HOT_KEYS.h"
#include "core/touch/PromptSeam.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

QStringList column(const QAbstractItemModel *model, int col)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, col).data().toString();
    return texts;
}

}

// The hot-key editor and the log viewer of the settings window.
class TestEditors : public QObject
{
    Q_OBJECT

    bool prepare(TestDatabase &database)
    {
        // z_logs is not among these tables; log_viewer() writes it through the separate dbLogs()
        // connection.
        return database.applySchema({"c_key_bindings", "s_automated_point", "s_subdivision"});
    }

private slots:
    void initTestCase()
    {
        FM_LOG_SHOW = new TFM_LOG_SHOW;
        program_dir = resolve_program_dir();
        QDir().mkpath(program_dir);
    }
    void cleanupTestCase()
    {
        delete FM_LOG_SHOW;
        FM_LOG_SHOW = nullptr;
    }

    // Repeats hot_keys() for each database kind; the other database tests here run on sqlite only.
    void hot_keys_data() { TestDatabase::addKinds(); }
    void hot_keys()
    {
        TEST_DATABASE_OPEN(database);
        QVERIFY(prepare(database));
        // Fills c_key_bindings before the window opens. Without it the grid is empty, which is the
        // state empty_grid_takes_no_key() relies on.
        set_default_hot_keys();
        TPromptSeam seam;
        const auto window = open_settings("Горячие клавиши");
        auto *grid = part<QTableWidget>(window.get(), "dbKeys");
        QCOMPARE(grid->rowCount(), 12);
        QCOMPARE(grid->item(0, 0)->text(), QString("Оплата счета"));
        grid->setFocus();
        grid->selectRow(0);

        // Enter is bound to the selected row itself.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.last().text, QString("Клавиша \"ENTER\" уже используется для действия \"Оплата счета\""));

        // Arrows and letters are not taken.
        QTest::keyClick(grid, Qt::Key_Q);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(seam.shown.size(), 1);
        // Selects the first row again whatever Down did to the selection, since the replacement
        // below must concern "Оплата счета".
        grid->selectRow(0);

        // "Нет" changes nothing.
        seam.queue(TPromptAnswer::no());
        QTest::keyClick(grid, Qt::Key_F6);
        QCOMPARE(seam.shown.last().text,
                 QString("Заменить клавишу \"ENTER\" на клавишу \"F6\", для действия \"Оплата счета\""));
        QCOMPARE(database.scalar("SELECT key_value FROM c_key_bindings WHERE action='btn_payClick' AND "
                                 "form='sales_form'")
                     .toString(),
                 QString("ENTER"));

        seam.queue(TPromptAnswer::yes());
        QTest::keyClick(grid, Qt::Key_F6);
        QCOMPARE(database.scalar("SELECT key_value FROM c_key_bindings WHERE action='btn_payClick' AND "
                                 "form='sales_form'")
                     .toString(),
                 QString("F6"));
        // The key is kept twice, as a name and as the decimal virtual-key code: VK_F6 is 0x75, so
        // 117.
        QCOMPARE(database.scalar("SELECT key_system FROM c_key_bindings WHERE action='btn_payClick' AND "
                                 "form='sales_form'")
                     .toString(),
                 QString("117"));
        QCOMPARE(grid->item(0, 1)->text(), QString("F6"));

        // Another window's list, then the defaults back.
        part<QComboBox>(window.get(), "cb_forms")->setCurrentIndex(1);
        QCOMPARE(grid->rowCount(), 3);
        seam.queue(TPromptAnswer::yes());
        // Pressed while the second window's list is showing, yet the sales_form binding must
        // return to ENTER: the reset is not limited to the form chosen in cb_forms.
        part<QPushButton>(window.get(), "btn_default")->click();
        QCOMPARE(seam.shown.last().text, QString("Установить значения по умолчанию?"));
        QCOMPARE(database.scalar("SELECT key_value FROM c_key_bindings WHERE action='btn_payClick' AND "
                                 "form='sales_form'")
                     .toString(),
                 QString("ENTER"));
    }

    void empty_grid_takes_no_key()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        const auto window = open_settings("Горячие клавиши");
        auto *grid = part<QTableWidget>(window.get(), "dbKeys");
        QCOMPARE(grid->rowCount(), 0);
        QTest::keyClick(grid, Qt::Key_F6);
        QVERIFY(seam.shown.isEmpty());
    }

    void key_names_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("F1 renamed") << "VK_F1 70 Help" << 0x70 << "Help";
        // Blanks between the fields are skipped whatever their number, but the two blanks inside
        // the name are kept.
        QTest::newRow("tabs and blanks") << "\tVK_X \t 58\t Key  X " << 0x58 << "Key  X";
        QTest::newRow("range start") << "- 05-07 Undefined" << 5 << "Undefined";
        // Codes after the first of a range get the text padded on the left with dots to 20
        // characters: 11 dots and the 9 letters of "Undefined". The 26-character text below is
        // already longer and gets none.
        QTest::newRow("range rest") << "- 05-07 Undefined" << 7 << "...........Undefined";
        QTest::newRow("lower case") << "VK_SCROLL 9f scroll" << 0x9F << "scroll";
        // The Z counts as 0, so "1Z" is 1 * 16 + 0 = 0x10.
        QTest::newRow("odd digit counts as 0") << "VK_ODD 1Z odd" << 0x10 << "odd";
        QTest::newRow("long range text") << "- 0A-0B Reserved for Kanji systems" << 0x0B
                                         << "Reserved for Kanji systems";
        // The range ends before it starts, so 0x21 must still have the name it got without the
        // file.
        QTest::newRow("reversed range skipped") << "- 22-21 Nothing" << 0x21 << "PAGE UP";
        QTest::newRow("beyond 255 ignored") << "- FF-100 Last" << 0xFF << "Last";
    }
    void key_names()
    {
        QFETCH(QString, line);
        QFETCH(int, code);
        QFETCH(QString, name);
        const QString file = key_names_file();
        // With the file gone, the first load supplies the names that the line under test is then
        // laid over.
        QFile::remove(file);
        ::load_key_names();
        {
            // The inner scope closes the file, so the line is written out before the second load
            // reads it.
            QFile names(file);
            QVERIFY(names.open(QIODevice::WriteOnly));
            names.write("\xEF\xBB\xBF" + line.toUtf8() + "\r\n");
        }
        ::load_key_names();
        QFile::remove(file);
        QCOMPARE(::key_names.value(code), name);
        // A key the file does not name keeps the text of the filling before.
        QCOMPARE(::key_names.value(0x0D), QString("ENTER"));
    }

    void log_viewer()
    {
        TEST_DATABASE(database, "sqlite");
        QVERIFY(database.open());
        QVERIFY(prepare(database));
        TPromptSeam seam;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
        // The first three rows are out of time order, so the list expected below proves sorting by
        // time, newest first. The last three must be left out: one has no text, one is of type 8
        // and one is from yesterday.
        const QList<QVariantList> rows = {{today + " 09:00:00", 7, "Оплата 100%"},
                                          {today + " 11:00:00", 7, "Оплата счета 2"},
                                          {today + " 10:00:00", 7, "Оплата счета 1"},
                                          {today + " 12:00:00", 7, QVariant()},
                                          {today + " 13:00:00", 8, "Печать"},
                                          {yesterday + " 10:00:00", 7, "Вчера"}};
        for (const QVariantList &row : rows)
            run_query(DM_BASE->dbLogs(), "INSERT INTO z_logs (dt,type,front_descr) VALUES (?,?,?)", row);

        const auto window = open_settings("Логи");
        auto *grid = part<QTableView>(window.get(), "grid_logs");
        QCOMPARE(grid->model()->rowCount(), 0);
        part<QComboBox>(window.get(), "cb_log_type")->setCurrentIndex(7);
        QCOMPARE(column(grid->model(), 1), QStringList({"Оплата счета 2", "Оплата счета 1", "Оплата 100%"}));
        auto *search = part<QLineEdit>(window.get(), "edt_search");
        search->setText("счета 1");
        QCOMPARE(column(grid->model(), 1), QStringList({"Оплата счета 1"}));
        // The LIKE pattern characters keep their meaning.
        search->setText("100%");
        QCOMPARE(column(grid->model(), 1), QStringList({"Оплата 100%"}));
        part<QPushButton>(window.get(), "btn_clear_search")->click();
        QCOMPARE(grid->model()->rowCount(), 3);

        grid->selectRow(1);
        QString shown;
        // Set up before the double click, because the entry opens as a modal dialog and the emit
        // returns only after the driver has accepted it.
        ModalDriver<QDialog> driver("FM_LOG_SHOW", [&shown](QDialog *entry) {
            shown = static_cast<TFM_LOG_SHOW *>(entry)->shown_text();
            entry->accept();
        });
        // Row 1 of the newest-first list is the 10:00 entry.
        emit grid->doubleClicked(grid->model()->index(1, 0));
        QCOMPARE(shown, today + " 10:00:00\nОплата счета 1");
    }
};

KUMBREX_TEST_MAIN(TestEditors)
#include "tst_editors.moc"
