// The goods browser and the new goods item on both database kinds: one group level or at most 60 found rows, each
// search type, an item with extra barcodes listed once; a new item refused as a duplicate before anything is sent,
// a refusal of the back office, and the row it answers written locally.
#include "BackofficeTest.h"
#include "TestBackoffice.h"
#include "TestDatabase.h"
#include "TestEnvironment.h"

#include "backroom/ItemBrowser.h"
#include "backroom/NewGoodsItem.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"
#include "core/cloud/U_DM_HTTP.h"
#include "orders/GlobalCatalogue.h"

#include <QFile>
#include <QStandardItemModel>
#include <QtTest>

namespace {

// Faults are set and requests are counted under this path, taken from the same constant as the
// catalogue's.
const QString add_path = QString::fromLatin1(GlobalCatalogue::add_script);

// Writes a small catalogue in which each row serves some search: a group, an item in it, an item
// at the top level with a PLU, and a deleted item whose name begins like that one's.
bool fill_catalogue(TestDatabase &database)
{
    if (!database.applySchema({"s_items", "s_shtrih", "s_items_plu"}))
        return false;
    const QString insert = "INSERT INTO s_items (id, parentid, isgroup, name, search_item_name, articul, price, "
                           "i_useInMenu, mark_deleted, mainShtrih, plu, measurement) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)";
    const QList<QVariantList> items = {
        {1, 0, 1, "Выпечка", "ВЫПЕЧКА", QVariant(), QVariant(), 1, 0, QVariant(), QVariant(), QVariant()},
        {21, 1, 0, "Круассан", "КРУАССАН", "В-001", 600, 1, 0, "4870001000042", QVariant(), "шт"},
        {22, 0, 0, "Кофе", "КОФЕ", "Н-002", 500, 1, 0, QVariant(), 5, "шт"},
        {23, 0, 0, "Кофе старый", "КОФЕ СТАРЫЙ", QVariant(), 400, 1, 1, QVariant(), QVariant(), "шт"}};
    for (const QVariantList &item : items)
        if (!database.exec(insert, item))
            return false;
    // 65 items in group 1, more than the 60 a text search may list. The number is padded to two
    // digits, so "Булка 00" to "Булка 64" sort by name in number order.
    for (int i = 0; i < 65; ++i)
        if (!database.exec(insert, {100 + i, 1, 0, QString("Булка %1").arg(i, 2, 10, QChar('0')),
                                    QString("БУЛКА %1").arg(i, 2, 10, QChar('0')), QVariant(), 100, 1, 0, QVariant(),
                                    QVariant(), "шт"}))
            return false;
    // Two extra barcodes for item 21 and two PLU rows for item 22, so a search that joined these
    // tables without care would list the item twice.
    return database.exec("INSERT INTO s_shtrih (id, itemid, shtrih) VALUES (1, 21, '111'), (2, 21, '222')")
           && database.exec("INSERT INTO s_items_plu (id, item_id, name) VALUES (1, 22, '77'), (2, 22, '78')");
}

// Lists the names in model order, leaving out the path rows, which carry parentid -1. The ".." row
// has another parentid and stays in.
QStringList names(const QStandardItemModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        if (ItemBrowser::value(model, row, "parentid").toInt() != -1)
            out << ItemBrowser::value(model, row, "name").toString();
    return out;
}

}

// Calls the browser and the item save directly, without a form, and checks the model, the local
// table and the requests the emulator recorded.
class TestGoods : public TBackofficeTest
{
    Q_OBJECT

private slots:
    // A search as "parent:type:text": the names listed (the path rows aside), or "-" when nothing is found and the rows listed before stay.
    void browse_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        QStringList buns;
        for (int i = 0; i < 65; ++i)
            buns << QString("Булка %1").arg(i, 2, 10, QChar('0'));
        for (const QString &kind : TestDatabase::kinds()) {
            TestDatabase::newRow(kind, "top level, groups first") << "0:0:" << QStringList{"Выпечка", "Кофе"};
            // The way up comes first, then all 65 buns and "Круассан" by name, 67 rows with no
            // limit applied.
            TestDatabase::newRow(kind, "a group level has no limit")
                << "1:0:" << QStringList{".."} + buns + QStringList{"Круассан"};
            // The search starts at the top level, yet finds the buns of group 1, and stops at
            // "Булка 59".
            TestDatabase::newRow(kind, "a text lists at most 60 of all groups") << "0:0:булка" << buns.mid(0, 60);
            TestDatabase::newRow(kind, "name in article") << "0:0:н-00" << QStringList{"Кофе"};
            TestDatabase::newRow(kind, "main barcode") << "0:1:4870001000042" << QStringList{"Круассан"};
            TestDatabase::newRow(kind, "two extra barcodes, once") << "0:1:222" << QStringList{"Круассан"};
            TestDatabase::newRow(kind, "PLU of the item") << "0:2:5" << QStringList{"Кофе"};
            TestDatabase::newRow(kind, "PLU row, once") << "0:2:78" << QStringList{"Кофе"};
            TestDatabase::newRow(kind, "item code") << "0:3:21" << QStringList{"Круассан"};
            // Code 1 exists but belongs to the group "Выпечка", and a search by code looks for
            // items.
            TestDatabase::newRow(kind, "a group code finds nothing") << "0:3:1" << QStringList{"-"};
            TestDatabase::newRow(kind, "a deleted item is not found") << "0:0:старый" << QStringList{"-"};
            TestDatabase::newRow(kind, "an unknown barcode") << "0:1:999" << QStringList{"-"};
        }
    }
    void browse()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        TEST_DATABASE_OPEN(database);
        QVERIFY(fill_catalogue(database));
        QStandardItemModel model;
        // Lists the top level first, so that a search without a result has earlier rows to leave
        // in place.
        QVERIFY(ItemBrowser::fill(model, 0, ItemBrowser::ByName, QString(), 0));
        const QStringList top = names(model);
        // Empty parts are kept, so "0:0:" still gives three parts, the last an empty text, and
        // part[2] is valid.
        const QStringList part = search.split(':');
        const bool found = ItemBrowser::fill(model, part[0].toInt(), ItemBrowser::TSearchType(part[1].toInt()),
                                             part[2], 0);
        QCOMPARE(found ? names(model) : QStringList{"-"}, listed);
        // After a search that found nothing, the model must still hold the top level read above.
        if (!found)
            QCOMPARE(names(model), top);
    }

    // A new item: the names and barcodes refused before anything is sent, a refusal and the row answered.
    void new_item_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("item");     // name, barcode
        QTest::addColumn<QString>("answer");       // the emulator's answer, empty for its own
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("item_id");
        for (const QString &kind : TestDatabase::kinds()) {
            // Refused by the local catalogue before sending, hence 0 requests and no item id.
            TestDatabase::newRow(kind, "a contained name") << QStringList{"руасс", ""} << QString()
                                                           << int(NewGoodsItem::TOutcome::NameExists)
                                                           << "Товар с таким наименованием уже есть" << 0 << 0;
            // "111" is not the main barcode of item 21 but one of its extra ones in s_shtrih;
            // those count as taken too.
            TestDatabase::newRow(kind, "an extra barcode") << QStringList{"Новинка", "111"} << QString()
                                                           << int(NewGoodsItem::TOutcome::BarcodeExists)
                                                           << "Товар с таким штрих-кодом уже есть" << 0 << 0;
            TestDatabase::newRow(kind, "refused") << QStringList{"Новинка", ""} << "false~Ошибка"
                                                  << int(NewGoodsItem::TOutcome::Refused) << "Ошибка" << 1 << 0;
            TestDatabase::newRow(kind, "the answered row") << QStringList{"Тест", ""} << "id~901\\nname~Тест"
                                                           << int(NewGoodsItem::TOutcome::Created) << "Товар создан"
                                                           << 1 << 901;
            // The back office accepted the item but sent no row to write. That differs from a
            // refusal: 1 request went out, yet no local id can be given.
            TestDatabase::newRow(kind, "no row in the answer") << QStringList{"Тест", ""} << "ok"
                                                               << int(NewGoodsItem::TOutcome::NotWritten)
                                                               << "Не удалось записать товар в локальный справочник"
                                                               << 1 << 0;
        }
    }
    void new_item()
    {
        QFETCH(QStringList, item);
        QFETCH(QString, answer);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        QFETCH(int, posts);
        QFETCH(int, item_id);
        TEST_DATABASE_OPEN(database);
        QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR "/dic.csv"), program_dir + "/dic.csv");
        // Keeps the result for the code under test and ends the test when the dictionary could not
        // be loaded.
        QVERIFY(dictionary_loaded = load_caption_dictionary());
        QVERIFY(fill_catalogue(database));
        QString response;
        // Sign-in comes before the fault and before clearRequests(), so it is not affected by the
        // one or counted by the other.
        QVERIFY(backoffice.resetSignedOut());
        QVERIFY(DM_HTTP->tryLogin(database.db(), TestBackoffice::demoLogin(), TestBackoffice::demoPassword(), true,
                                  response, false));
        if (!answer.isEmpty())
            QVERIFY(backoffice.setFault(add_path, "answer", answer));
        QVERIFY(backoffice.clearRequests());
        const NewGoodsItem::TOutcome done = NewGoodsItem::save(item[0], item[1], "350");
        QCOMPARE(int(done.kind), outcome);
        QCOMPARE(done.message, message);
        const QList<TestBackoffice::Request> sent = backoffice.requests(add_path);
        QCOMPARE(sent.size(), posts);
        // The first request is looked at only when one is expected; with 0 posts the list is empty
        // and sent[0] would be out of range.
        if (posts > 0) {
            QCOMPARE(sent[0].fieldNames(), (QStringList{"mainShtrih", "name", "price"}));
            // The barcode field is sent even when it is empty, as in the cases that reach the back
            // office here.
            QCOMPARE(sent[0].field("mainShtrih"), item[1]);
        }
        QCOMPARE(done.item_id, item_id);
        // Reads the row back from the table, so an id returned without a written item would be
        // noticed.
        if (item_id > 0)
            QCOMPARE(database.scalar("SELECT name FROM s_items WHERE id=901").toString(), QString("Тест"));
    }
};

KUMBREX_TEST_MAIN(TestGoods)
#include "tst_goods.moc"
