#include "OrderFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "orders/U_FM_RELOAD_ORDER.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The reload of closed orders for sending again, driven through its dialog.
class TestReloadOrder : public QObject
{
    Q_OBJECT

private slots:
    void reload_data() { TestDatabase::addKinds(); }
    void reload()
    {
        ORDER_FIXTURE_OPEN();
        const QString day = "2026-03-14";
        // Two orders numbered 7 of one day (two shifts), one closed at 00:01 the next day, one 8 of another day.
        const QList<QVariantList> orders = {{1, "7", day + " 10:00:00"}, {2, "7", day + " 23:59:00"},
                                            {3, "7", "2026-03-15 00:01:00"}, {4, "8", "2026-03-13 12:00:00"}};
        for (const QVariantList &order : orders)
            QVERIFY2(database.exec("INSERT INTO d_order (id,idout,dtclose,idlink,idlink_online,save_count,closed) "
                                   "VALUES (?,?,?,500,600,3,1)",
                                   order),
                     qPrintable(database.lastError()));

        TFM_RELOAD_ORDER form;
        form.show();
        auto *picker = form.findChild<QDateEdit *>("dt_order");
        auto *number = form.findChild<QLineEdit *>("edt_num");
        auto *reload = form.findChild<QPushButton *>("btn_reload");
        QVERIFY(picker && number && reload);
        QCOMPARE(picker->date(), QDate::currentDate());

        // An empty number does nothing.
        QTest::mouseClick(reload, Qt::LeftButton);
        QVERIFY(seam.shown.isEmpty());

        picker->setDate(QDate::fromString(day, "yyyy-MM-dd"));
        seam.queue(TPromptAnswer::typed("7"));
        QTest::mouseClick(form.findChild<QPushButton *>("Image1"), Qt::LeftButton);
        QCOMPARE(seam.shown.last().caption, QString("Введите номер счета"));
        QCOMPARE(number->text(), QString("7"));
        QTest::mouseClick(reload, Qt::LeftButton);
        QCOMPARE(seam.shown.last().text, QString("Счет был успешно перезагружен!"));
        const auto state = [&database](int id) {
            return QStringList({database.scalar("SELECT idlink FROM d_order WHERE id=?", {id}).toString(),
                                database.scalar("SELECT idlink_online FROM d_order WHERE id=?", {id}).toString(),
                                database.scalar("SELECT save_count FROM d_order WHERE id=?", {id}).toString()});
        };
        QCOMPARE(state(1), QStringList({"", "", "4"}));
        QCOMPARE(state(2), QStringList({"", "", "4"}));
        QCOMPARE(state(3), QStringList({"500", "600", "3"}));

        // A number closed only on another day is not found.
        number->setText("8");
        QTest::mouseClick(reload, Qt::LeftButton);
        QCOMPARE(seam.shown.last().text, QString("Счет не найден!"));
        QCOMPARE(state(4), QStringList({"500", "600", "3"}));
    }
};

KUMBREX_TEST_MAIN(TestReloadOrder)
#include "tst_reload_order.moc"
