/*
 * Drives show_message() along two paths. While a TPromptSeam object is alive, the call takes its
 * answer from the seam's queue and leaves a record in shown; without one, the real TFM_MESSAGE box
 * opens and a ModalDriver callback reads and presses it while show_message() is still waiting. The
 * caption dictionary and the language are globals: initTestCase() loads the dictionary first, and
 * captions_follow_dictionary() changes both for one box and then sets them back.
 */
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "core/base/Beep.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QThread>
#include <QtTest>

#include <functional>

// Needed for a QList<beep_sound> column in the test data, whose cells are kept by meta type.
Q_DECLARE_METATYPE(QList<beep_sound>)

namespace {

// Acts on the real message box once it is up.
using MessageDriver = ModalDriver<TFM_MESSAGE>;

// "click:btn_ok" clicks the button whose object name follows the six characters of the prefix.
// Other actions are keys, and whatever is not "Escape" is sent as Return.
void press(TFM_MESSAGE *box, const QString &action)
{
    if (action.startsWith("click:"))
        QTest::mouseClick(box->findChild<QPushButton *>(action.mid(6)), Qt::LeftButton);
    else
        QTest::keyClick(box, action == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
}

// isHidden() asks whether a button was itself hidden, whatever the state of its window. Names come
// out in the order of the loop, so expected lists must use it too.
QStringList shown_buttons(TFM_MESSAGE *box)
{
    QStringList names;
    for (const char *name : {"btn_ok", "btn_no", "btn_confirm"})
        if (!box->findChild<QPushButton *>(name)->isHidden())
            names << name;
    return names;
}

}

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        program_dir = resolve_program_dir();
        // QFile::copy() does not overwrite and returns false when the target exists. program_dir
        // must be set before this, and the copy is made before the dictionary is loaded.
        QVERIFY(QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR) + "/dic.csv", program_dir + "/dic.csv"));
        dictionary_loaded = load_caption_dictionary();
        QVERIFY(dictionary_loaded);
    }

    void seam_answers_and_records_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("beep");
        QTest::addColumn<bool>("queueYes");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QList<beep_sound>>("beeps");

        QTest::newRow("question, yes, default beep") << "dlg" << 6 << true << true << QList{beep_sound::standard};
        // With an empty queue the seam answers as a cancel, so the call returns false. Beep 3
        // expects no sound, just like the unknown 9 below.
        QTest::newRow("question, nothing queued is a cancel") << "dlg" << 3 << false << false << QList<beep_sound>();
        QTest::newRow("help notice, hand") << "HELP: подробности" << 0 << false << false << QList{beep_sound::hand};
        QTest::newRow("notice, asterisk") << "" << 4 << false << false << QList{beep_sound::asterisk};
        QTest::newRow("exclamation") << "" << 2 << false << false << QList{beep_sound::exclamation};
        QTest::newRow("question sound") << "dlg" << 5 << true << true << QList{beep_sound::question};
        QTest::newRow("unknown kind is silent") << "" << 9 << false << false << QList<beep_sound>();
    }

    void seam_answers_and_records()
    {
        QFETCH(QString, mode);
        QFETCH(int, beep);
        QFETCH(bool, queueYes);
        QFETCH(bool, expected);
        QFETCH(QList<beep_sound>, beeps);

        TPromptSeam seam;
        TBeepRecorder recorder;
        if (queueYes)
            seam.queue(TPromptAnswer::yes());
        QCOMPARE(show_message("Удалить строку?", mode, false, 0, beep), expected);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].kind, QString("message"));
        QCOMPARE(seam.shown[0].text, QString("Удалить строку?"));
        QCOMPARE(seam.shown[0].mode, mode);
        QCOMPARE(seam.shown[0].caption, QString("ВНИМАНИЕ!"));
        QCOMPARE(recorder.played, beeps);
    }

    void worker_thread_message_is_shown_by_main_thread()
    {
        TPromptSeam seam;
        seam.queue(TPromptAnswer::yes());
        bool answer = false;
        std::unique_ptr<QThread> worker(QThread::create([&] { answer = show_message("Прервать?", "dlg"); }));
        worker->start();
        // The main thread has to keep handling events here, since it shows the worker's message; a
        // blocking wait() would leave both threads waiting for each other. answer is read only
        // after the worker has finished.
        QTRY_VERIFY(worker->isFinished());
        QVERIFY(answer);
        QCOMPARE(seam.shown.size(), 1);
    }

    void real_box_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("expected");

        // A notice returns false even when it is read; true comes only from a question answered
        // with Enter or btn_ok.
        const QStringList question{"btn_ok", "btn_no"}, notice{"btn_confirm"};
        QTest::newRow("question, Enter is yes") << "dlg" << QStringList{"Enter"} << question << true;
        QTest::newRow("question, Escape is no") << "dlg" << QStringList{"Escape"} << question << false;
        QTest::newRow("question, yes button") << "dlg" << QStringList{"click:btn_ok"} << question << true;
        QTest::newRow("question, no button") << "dlg" << QStringList{"click:btn_no"} << question << false;
        QTest::newRow("notice ignores Escape, Enter reads it") << "" << QStringList{"Escape", "Enter"} << notice << false;
        QTest::newRow("warning word is a plain notice") << "WARNING" << QStringList{"click:btn_confirm"} << notice << false;
        QTest::newRow("help notice") << "HELP: нажмите F1" << QStringList{"click:btn_confirm"} << notice << false;
    }

    void real_box()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, buttons);
        QFETCH(bool, expected);

        QStringList seenButtons;
        QString seenText;
        int seenHeight = 0, stillOpen = 0;
        bool helpShown = false;
        QString helpText;
        // Runs while show_message() waits. State is copied into locals before the first press,
        // since a press can close the box, and is compared after the call.
        MessageDriver driver([&](TFM_MESSAGE *box) {
            seenButtons = shown_buttons(box);
            seenText = box->label_msg->text();
            seenHeight = box->height();
            helpShown = !box->memoHelp->isHidden();
            helpText = box->memoHelp->toPlainText();
            for (const QString &action : actions) {
                press(box, action);
                // For Escape and then Enter on a notice the count is 1: the box outlives Escape
                // and closes on Enter.
                if (box->isVisible())
                    ++stillOpen;
            }
        });
        QCOMPARE(show_message("Сохранить заказ?", mode), expected);
        QCOMPARE(seenButtons, buttons);
        QCOMPARE(seenText, QString("Сохранить заказ?"));
        QCOMPARE(stillOpen, actions.size() - 1);   // only the last action closes the box
        const bool help = mode.contains("HELP");
        QCOMPARE(helpShown, help);
        QCOMPARE(seenHeight, help ? 530 : 259);
        if (help)
            QCOMPARE(helpText, mode + "\n\n\n");   // the mode text, an empty line, the two (empty) footer lines
    }

    void auto_close_answers_false()
    {
        bool warningShown = false;
        // The callback presses nothing, so only the 300 ms limit can end the box, and a question
        // that runs out counts as no.
        MessageDriver driver([&](TFM_MESSAGE *box) { warningShown = !box->LabelW->isHidden(); });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(show_message("Синхронизация...", "dlg", true, 300, 3, true), false);
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(warningShown);
    }

    void captions_follow_dictionary_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("captions");

        QTest::newRow("russian") << true << 0 << QStringList{"Да", "Нет", "Прочитано"};
        QTest::newRow("english") << true << 1 << QStringList{"Yes", "No", "Got it"};
        QTest::newRow("no dictionary") << false << 1 << QStringList{"Да", "Нет", "Прочитано"};
    }

    void captions_follow_dictionary()
    {
        QFETCH(bool, loaded);
        QFETCH(int, language);
        QFETCH(QStringList, captions);

        // The box is built while the changed globals are in force, and they are restored at once,
        // ahead of the comparison: a failed QCOMPARE leaves the function and would pass them on to
        // later tests.
        dictionary_loaded = loaded;
        default_lang = language;
        TFM_MESSAGE box;
        dictionary_loaded = true;
        default_lang = 0;
        QCOMPARE((QStringList{box.btn_ok->text(), box.btn_no->text(), box.btn_confirm->text()}), captions);
    }
};

KUMBREX_TEST_MAIN(TestMessageBox)
#include "tst_message_box.moc"
