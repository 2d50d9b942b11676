// The request editor's tile grid and paging as plain figures: the tiles a panel holds, the page size, the pages
// and their captions, and where paging stops.
#include "backroom/RequestMenu.h"

#include <QtTest>

// Grid and paging are tested apart but belong together: the grid gives the number of tiles,
// page_size turns it into a step, and paging moves by that step over the entries.
class TestRequestMenuGrid : public QObject
{
    Q_OBJECT

private slots:
    void grid_data()
    {
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("tops");    // the rows' tops, in order
        QTest::addColumn<QList<int>>("lefts");   // the first row's lefts
        // Tiles are 125 by 80. The fifth column ends at 517 + 125 = 642 and the fourth row at 260
        // + 80 = 340; another row at 345 would need 425 of the 400 available. That makes 20 tiles
        // and a page of 19.
        QTest::newRow("700x400") << QSize(700, 400) << 20 << 19 << QList<int>{5, 90, 175, 260}
                                 << QList<int>{5, 133, 261, 389, 517};
        // The width is an exact fit, 5 + 125 = 130. A page is one less than the tiles but at least
        // 1, or paging would not move.
        QTest::newRow("one tile fits") << QSize(130, 90) << 1 << 1 << QList<int>{5} << QList<int>{5};
        QTest::newRow("one column sits at 5") << QSize(200, 180) << 2 << 1 << QList<int>{5, 90} << QList<int>{5};
        QTest::newRow("narrower than a tile") << QSize(124, 400) << 0 << 1 << QList<int>{} << QList<int>{};
        // A tile at 5 needs 85 in height and 84 is one short, so no tile is made, while the page
        // size stays at 1.
        QTest::newRow("lower than a tile") << QSize(700, 84) << 0 << 1 << QList<int>{} << QList<int>{};
        // The empty lists mean that positions are not compared here; only the count and the page
        // size show where the limit cuts in.
        QTest::newRow("huge panel stops at the limit") << QSize(125 * 10, 85 * 200) << RequestMenu::tile_limit
                                                       << RequestMenu::tile_limit - 1 << QList<int>{} << QList<int>{};
    }
    void grid()
    {
        QFETCH(QSize, panel);
        QFETCH(int, tiles);
        QFETCH(int, page);
        QFETCH(QList<int>, tops);
        QFETCH(QList<int>, lefts);
        const QList<QRect> grid = RequestMenu::tile_grid(panel.width(), panel.height(), 125, 80);
        QCOMPARE(grid.size(), tiles);
        QCOMPARE(RequestMenu::page_size(grid.size()), page);
        QList<int> row_tops;
        QList<int> first_lefts;
        for (const QRect &tile : grid) {
            // Tops are kept in order of first appearance, so the comparison also checks that the
            // rows come from top to bottom.
            if (!row_tops.contains(tile.top()))
                row_tops << tile.top();
            if (tile.top() == 5)
                first_lefts << tile.left();
            QCOMPARE(tile.size(), QSize(125, 80));
            // QRect's bottom is the last row of pixels inside the tile, top + 79 here, so it has
            // to be strictly less than the height.
            QVERIFY(tile.bottom() < panel.height());
        }
        if (!tops.isEmpty())
            QCOMPARE(row_tops, tops);
        if (!lefts.isEmpty())
            QCOMPARE(first_lefts, lefts);
    }

    // Steps "d" (down) and "u" (up) over a menu of that many entries with a page size; the first index, the page
    // and the captions after them.
    void paging_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        QTest::newRow("fresh") << 20 << 19 << "" << 0 << "Вверх  1 из 2" << "Вниз 1 из 2";
        // With 20 tiles and a step of 19, the entry at index 19 is the last tile of the first page
        // and the first of the second.
        QTest::newRow("down overlaps by one") << 20 << 19 << "d" << 19 << "Вверх  2 из 2" << "Вниз 2 из 2";
        QTest::newRow("no further than the end") << 20 << 19 << "dd" << 19 << "Вверх  2 из 2" << "Вниз 2 из 2";
        QTest::newRow("back up") << 20 << 19 << "du" << 0 << "Вверх  1 из 2" << "Вниз 1 из 2";
        QTest::newRow("not above the top") << 20 << 19 << "u" << 0 << "Вверх  1 из 2" << "Вниз 1 из 2";
        // A step is allowed when the next first index equals the number of entries, here 19. The
        // page number then passes the total, giving 2 of 1.
        QTest::newRow("exactly a page leads to an empty one") << 19 << 19 << "d" << 19 << "Вверх  2 из 1"
                                                              << "Вниз 2 из 1";
        QTest::newRow("one tile pages one by one") << 3 << 1 << "dd" << 2 << "Вверх  3 из 3" << "Вниз 3 из 3";
        QTest::newRow("empty menu") << 0 << 19 << "d" << 0 << "Вверх  0 из 0" << "Вниз 0 из 0";
    }
    void paging()
    {
        QFETCH(int, entries);
        QFETCH(int, size);
        QFETCH(QString, steps);
        QFETCH(int, first);
        QFETCH(QString, up);
        QFETCH(QString, down);
        RequestMenu::paging page;
        // Reset sets the position and the captions' totals from the entries and the size, so it
        // comes before any step.
        page.reset(entries, size);
        for (const QChar step : steps) {
            if (step == 'd')
                page.down(entries, size);
            else
                page.up(size);
        }
        QCOMPARE(page.first_no_r, first);
        // The end is the first index plus the page size and is not cut to the menu: 19 + 19 = 38
        // with 20 entries.
        QCOMPARE(page.last_no_r, first + size);
        QCOMPARE(page.up_caption(), up);
        QCOMPARE(page.down_caption(), down);
    }
};

// No application object is created, which is enough for tests that use only numbers, rectangles
// and strings.
QTEST_APPLESS_MAIN(TestRequestMenuGrid)
#include "tst_request_menu_grid.moc"
