/*
 * Drives the stop list dialog with simulated mouse clicks: it enters a menu category, adds an
 * item, tries to add it again and removes it. After the steps it compares the tile captions, the
 * grid rows and the d_stop_list table. The steps build on each other, since the removal picks the
 * row that the adding put last.
 */
#include "MenuFixture.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "orders/U_FM_STOP_LIST.h"

#include <QApplication>
#include <QtTest>

using namespace MenuFixture;

namespace {

// Captions come in tile order, so a position in this list is also the tile's index;
// click_caption() relies on that.
QStringList captions(const TTileList *menu)
{
    QStringList shown;
    for (int index = 0; index < menu->count(); ++index)
        shown << menu->tile(index)->text();
    return shown;
}

void click_caption(TTileList *menu, const QString &caption)
{
    // indexOf() gives -1 for an absent caption, so the check has to come before tile() is called
    // with it. Where captions repeat, the first tile is clicked.
    const int index = captions(menu).indexOf(caption);
    QVERIFY2(index >= 0, qPrintable(caption));
    QTest::mouseClick(menu->tile(index), Qt::LeftButton);
}

QStringList names(const TTouchGrid *grid)
{
    QStringList shown;
    // Column 1 of the grid's model holds the item name.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        shown << grid->model()->index(row, 1).data().toString();
    return shown;
}

}

// The stop list dialog on the menu fixture: browsing, adding once, removing the chosen row.
class TestStopList : public QObject
{
    Q_OBJECT

private:
    TDatabase menus;

private slots:
    void add_and_remove_data() { TestDatabase::addKinds(); }
    void add_and_remove()
    {
        MENU_DATABASE(db, true);
        TPromptSeam seam;
        TFM_STOP_LIST form;
        form.show();
        auto *menu = form.findChild<TTileList *>("div_menu");
        auto *grid = form.findChild<TTouchGrid *>("grid_right_divide");
        QVERIFY(menu && grid);
        QCOMPARE(captions(menu), QStringList({"Выпечка", "Напитки", "Вода", "Круассан"}));
        QCOMPARE(names(grid), QStringList({"Чай зелёный", "Чай зелёный"}));

        click_caption(menu, "Выпечка");
        // Inside a category the first tile is "Все", which leads back to the top level further
        // down.
        QCOMPARE(captions(menu).first(), QString("Все"));
        click_caption(menu, "Пирожок");
        QCOMPARE(names(grid).last(), QString("Пирожок"));
        // An item already on the list is refused with its message and not added again.
        click_caption(menu, "Пирожок");
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.first().text, QString("Товар уже в стоп листе..."));
        // Id 53 is the item just added; one row proves that the refused second click stored
        // nothing.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM d_stop_list WHERE menu_item_id=53").toInt(), 1);
        click_caption(menu, "Все");
        QCOMPARE(captions(menu).first(), QString("Выпечка"));

        // "Удалить" with no row chosen removes nothing; with one chosen it removes that row only.
        grid->clearSelection();
        // clearSelection() leaves the current index as it was, so it is reset separately to have
        // no row chosen in either sense.
        grid->setCurrentIndex(QModelIndex());
        auto *remove = form.findChild<QPushButton *>("btn_ok_div_order");
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(names(grid).size(), 3);
        // Rows count from 0, so row 2 is the third one, the added "Пирожок" after the two rows
        // that were there at the start.
        grid->selectRow(2);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(names(grid), QStringList({"Чай зелёный", "Чай зелёный"}));
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM d_stop_list WHERE menu_item_id=53").toInt(), 0);
    }
};

KUMBREX_TEST_MAIN(TestStopList)
#include "tst_stop_list.moc"
