/*
 * Checks number and date text, the placing and framing of windows, the loops that show a form and
 * wait for its result, and the paging and flow of tiles. The waiting calls block, so the form
 * tests first set timers that fire inside the loop and end the form, or use a TPromptSeam that
 * answers instead of showing it. show_modal and the stored "windowed" setting outlive a test:
 * form_loop() resets the first, and window_mode() writes or deletes the second before each use.
 */
#include "TestEnvironment.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/WindowPresentation.h"

#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(TPromptAnswer)

class TestPresentation : public QObject
{
    Q_OBJECT
private slots:
    void string_to_float_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");

        QTest::newRow("comma") << "12,5" << true << 12.5;
        QTest::newRow("point") << "12.5" << true << 12.5;
        QTest::newRow("negative with blanks") << " -3,25 " << true << -3.25;
        QTest::newRow("whole") << "7" << true << 7.0;
        // Comma and point are each accepted as the decimal mark, but not both in one text.
        QTest::newRow("thousands and comma") << "1.234,5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "12р" << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
    }

    void string_to_float()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // The leading :: reaches the global function, which the slot of the same name hides inside
        // this class.
        if (valid)
            QCOMPARE(::string_to_float(text), value);
        else
            QVERIFY_THROWS_EXCEPTION(EConvertError, ::string_to_float(text));
    }

    void date_time_text()
    {
        set_format_settings();
        QCOMPARE(date_time_to_str(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), QString("05.03.2024 7:08:09"));
    }

    void center_control_data()
    {
        QTest::addColumn<QSize>("form");
        QTest::addColumn<QSize>("control");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("left");
        QTest::addColumn<QPoint>("expected");

        QTest::newRow("odd form width") << QSize(801, 600) << QSize(100, 50) << 0 << 0 << QPoint(350, 275);
        // Each size is halved on its own with the fraction cut off, then the offset is added:
        // 800/2 - 101/2 + 15 is 400 - 50 + 15 = 365, and 600/2 - 51/2 - 20 is 300 - 25 - 20 = 255.
        // Halving the difference instead would give 364 and 254.
        QTest::newRow("offsets") << QSize(800, 600) << QSize(101, 51) << -20 << 15 << QPoint(365, 255);
    }

    void center_control()
    {
        QFETCH(QSize, form);
        QFETCH(QSize, control);
        QFETCH(int, top);
        QFETCH(int, left);
        QFETCH(QPoint, expected);

        QWidget window;
        window.resize(form);
        QWidget child(&window);
        child.resize(control);
        ::center_control(&child, &window, top, left);
        QCOMPARE(child.pos(), expected);
    }

    void form_loop_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("hideOnly");
        QTest::addColumn<int>("expected");

        QTest::newRow("polled, ended by a result") << false << false << int(mr_yes);
        QTest::newRow("polled, hidden without a result") << false << true << int(mr_close);
        QTest::newRow("plainly modal, ended by a result") << true << false << int(mr_yes);
    }

    void form_loop()
    {
        QFETCH(bool, modal);
        QFETCH(bool, hideOnly);
        QFETCH(int, expected);

        show_modal = modal;
        QDialog form;
        form.setResult(mr_abort);   // a result left from an earlier showing does not end the loop
        QTimer::singleShot(30, &form, [&] {
            QVERIFY(form.isVisible());
            if (hideOnly)
                form.hide();
            else
                form.done(mr_yes);
        });
        // Stops a loop that fails to end: after 5 seconds mr_abort comes back, which no row
        // expects, so the test fails rather than hangs.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &form, [&] { form.done(mr_abort); });
        guard.start(5000);
        QCOMPARE(show_form_modal(&form, false), expected);
        QCOMPARE(form.result(), expected);
        QVERIFY(!form.isVisible());
        show_modal = false;
    }

    // A form polled from a modal dialog takes the input (a modeless one stays blocked behind the dialog); alone it
    // stays modeless, and it is modeless again once it ends.
    void polled_form_over_a_modal_dialog_data()
    {
        QTest::addColumn<bool>("overDialog");
        QTest::newRow("over a modal dialog") << true;
        QTest::newRow("alone") << false;
    }

    void polled_form_over_a_modal_dialog()
    {
        QFETCH(bool, overDialog);
        QDialog dialog;
        QDialog form;
        Qt::WindowModality shownAs = Qt::NonModal;
        // Fires while the form is up, notes its modality and ends both windows; ending the dialog
        // lets dialog.exec() return.
        QTimer::singleShot(30, &form, [&] {
            shownAs = form.windowModality();
            form.done(mr_ok);
            dialog.done(mr_ok);
        });
        // The polled call has to start inside a running loop: dialog.exec() provides it when there
        // is a dialog, and QTRY_COMPARE does when the form is alone.
        if (overDialog)
            QTimer::singleShot(0, &dialog, [&] { QCOMPARE(show_form_polled(&form, false), int(mr_ok)); });
        else
            QTimer::singleShot(0, &form, [&] { QCOMPARE(show_form_polled(&form, false), int(mr_ok)); });
        if (overDialog)
            dialog.exec();
        else
            QTRY_COMPARE(form.result(), int(mr_ok));
        QCOMPARE(shownAs, overDialog ? Qt::ApplicationModal : Qt::NonModal);
        QCOMPARE(form.windowModality(), Qt::NonModal);
    }

    void form_under_seam_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::addColumn<TPromptAnswer>("answer");
        QTest::addColumn<int>("expected");

        QTest::newRow("choice is the result") << true << TPromptAnswer::chosen(mr_close) << int(mr_close);
        QTest::newRow("accepted") << true << TPromptAnswer::yes() << int(mr_ok);
        // The answer cell is filled only because each column needs a value; it is not queued, and
        // the empty queue gives mr_cancel.
        QTest::newRow("cancel") << false << TPromptAnswer() << int(mr_cancel);
    }

    void form_under_seam()
    {
        QFETCH(bool, queued);
        QFETCH(TPromptAnswer, answer);
        QFETCH(int, expected);

        TPromptSeam seam;
        if (queued)
            seam.queue(answer);
        // Under the seam the form's object name is recorded as the text and its window title as
        // the caption, so both are set first.
        QDialog form;
        form.setObjectName("FM_CASH");
        form.setWindowTitle("Касса");
        QCOMPARE(show_form_modal(&form, true), expected);
        QVERIFY(!form.isVisible());
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].kind, QString("form"));
        QCOMPARE(seam.shown[0].text, QString("FM_CASH"));
        QCOMPARE(seam.shown[0].caption, QString("Касса"));
    }

    void window_mode_data()
    {
        QTest::addColumn<QString>("windowed");
        QTest::addColumn<bool>("shownFirst");
        QTest::addColumn<bool>("framed");

        QTest::newRow("windowed") << "1" << false << true;
        QTest::newRow("full screen") << "0" << false << false;
        QTest::newRow("missing setting") << "" << false << false;
        QTest::newRow("windowed, already shown") << "1" << true << true;
        QTest::newRow("full screen, already shown") << "0" << true << false;
    }

    void window_mode()
    {
        QFETCH(QString, windowed);
        QFETCH(bool, shownFirst);
        QFETCH(bool, framed);

        // The value stays stored between rows, so the row for a missing setting has to delete what
        // earlier rows wrote.
        if (windowed.isEmpty())
            delete_registry_value("windowed");
        else
            set_registry_value("windowed", windowed);
        QDialog form;
        if (shownFirst)
            form.show();
        apply_window_mode(&form);
        // Qt hides a shown window when its flags change. The form must be visible again if it was
        // before, and must not appear if it was not.
        QCOMPARE(form.isVisible(), shownFirst);
        QCOMPARE(form.windowFlags().testFlag(Qt::FramelessWindowHint), !framed);
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), framed);
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), framed);
        QCOMPARE(form.windowState().testFlag(Qt::WindowMaximized), framed);
        QCOMPARE(form.windowState().testFlag(Qt::WindowFullScreen), !framed);
    }

    void button_panel_pages()
    {
        TButtonPanel panel;
        panel.setTileSize(QSize(100, 60));
        QList<TTile> tiles;
        for (int i = 0; i < 10; ++i)
            tiles.append({QString("Блюдо %1 & соус").arg(i), i, QColor()});
        panel.setTiles(tiles);
        panel.resize(215, 300);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The page size is read from the panel once it is known, and the checks below are worked
        // out from it.
        QTRY_VERIFY(panel.pageSize() > 0);
        const int perPage = panel.pageSize();
        // Rounds up: with 4 tiles a page, (10 + 3) / 4 gives 3 pages.
        const int pages = (10 + perPage - 1) / perPage;
        QCOMPARE(panel.pageCount(), pages);
        QVERIFY(pages > 1);
        auto *label = panel.findChild<QLabel *>("label_page");
        QCOMPARE(label->text(), QString("1 из %1").arg(pages));

        panel.previousPage();
        QCOMPARE(panel.page(), 1);
        // Clicks pages + 1 times where pages - 1 would reach the end, so the last two must leave
        // the page as it is.
        for (int i = 1; i < pages + 2; ++i)
            QTest::mouseClick(panel.findChild<QPushButton *>("btn_page_down"), Qt::LeftButton);
        QCOMPARE(panel.page(), pages);
        QCOMPARE(label->text(), QString("%1 из %1").arg(pages));
        int shown = 0;
        for (int i = 0; i < perPage; ++i)
            shown += panel.tileButton(i)->isHidden() ? 0 : 1;
        // Buttons without a tile are hidden: 4 a page and 3 pages leave 10 - 8 = 2 shown.
        QCOMPARE(shown, 10 - (pages - 1) * perPage);

        QSignalSpy clicked(&panel, &TButtonPanel::tileClicked);
        QTest::mouseClick(panel.tileButton(0), Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        // Tile numbers equal their positions in the list, so the first button of the last page
        // must send the number of tiles before it, 8 in the same example.
        QCOMPARE(clicked[0][0].toInt(), (pages - 1) * perPage);
    }

    void tile_list_flows_in_rows()
    {
        TTileList list;
        list.setFrameShape(QFrame::NoFrame);
        list.resize(4 * 140 + 30, 400);   // room for four tiles a row
        QList<TTile> tiles;
        for (int i = 0; i < 8; ++i)
            tiles.append({QString("Стол %1").arg(i + 1), i + 1, Qt::white});
        list.setTiles(tiles);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.tile(0)->pos(), QPoint(5, 13));
        QCOMPARE(list.tile(1)->pos(), QPoint(5 + 143, 13));
        // Columns are 143 apart and rows 83. A fifth column would start at 5 + 4 * 143 = 577, too
        // near the right edge at 590, so tile 4 opens the second row.
        QCOMPARE(list.tile(4)->pos(), QPoint(5, 13 + 83));
        QCOMPARE(list.tile(7)->pos(), QPoint(5 + 3 * 143, 13 + 83));
    }
};

KUMBREX_TEST_MAIN(TestPresentation)
#include "tst_presentation.moc"
