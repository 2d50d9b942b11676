/*
 * Drives the touch keyboard window, the note editor, the wait popup and the hint popup with
 * simulated clicks and key presses, then compares what they return or show. Several tests take a
 * row from a table, and play() turns the row's script into events on the open window. Calls that
 * block on a dialog get their steps through a ModalDriver callback set up beforehand, while
 * windows opened with show() are played directly. Captions and popups depend on process-wide
 * variables such as dictionary_loaded, default_lang, FM_INF_FORM and Helper, so what one test
 * leaves in them reaches the next.
 */
#include "ModalDriver.h"
#include "TestEnvironment.h"

#include "core/touch/HelperUnit.h"
#include "core/touch/PromptSeam.h"
#include "core/touch/TouchKeyboard.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_ORDER_NOTE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"
#include "core/base/SessionState.h"
#include "core/base/U_MULTILANG.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// The links the system would have opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this slot through the string "open", so a rename or another parameter
    // type fails at run time, not when compiling.
    void open(const QUrl &url) { opened << url; }
};

// Steps played on a text window: "#name" taps the control of that name (a key of the keyboard shown, else any
// button), "<Return>" and "<Escape>" press those keys on the entry, anything else is typed on the entry.
void play(QDialog *dialog, QWidget *entry, const QString &script)
{
    // Blanks only separate steps, so a script cannot type one this way and needs "#key_space"
    // instead. "да #key_Н" gives two steps: type "да", then tap the key.
    const QStringList steps = script.split(' ', Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step.startsWith('#')) {
            auto *keyboards = dialog->findChild<TKeyboardPair *>();
            // Looked up again for each step, because "#Button1" can switch the language halfway
            // through a script. Both keyboards have keys of the same name, such as key_shift_left,
            // so the search has to start in the one on screen.
            QWidget *shown = keyboards->russianShown() ? static_cast<QWidget *>(keyboards->ru_key) : keyboards->en_key;
            auto *button = shown->findChild<QPushButton *>(step.mid(1));
            // Names like Panel7 or pnl_add_client belong to the window, not to a keyboard, so the
            // search widens to the whole dialog.
            if (!button)
                button = dialog->findChild<QPushButton *>(step.mid(1));
            // On failure this returns from play() alone; the caller goes on, with the test already
            // marked as failed.
            QVERIFY2(button, qPrintable(step));
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (step == "<Return>") {
            QTest::keyClick(entry, Qt::Key_Return);
        } else if (step == "<Escape>") {
            QTest::keyClick(entry, Qt::Key_Escape);
        } else {
            // The text argument carries the character to insert, while the key code is the code of
            // its capital, which for Latin letters equals the Qt::Key value. This also lets
            // Cyrillic through, which has no key on a Latin layout.
            for (QChar character : step)
                QTest::sendKeyEvent(QTest::Click, entry, Qt::Key(character.toUpper().unicode()), QString(character),
                                    Qt::NoModifier);
        }
    }
}

QStringList key_names(const TTouchKeyboard *keyboard)
{
    QStringList names;
    // Cuts off the four characters of "key_", so "key_shift_left" becomes "shift_left" and can be
    // compared with the layout tables.
    for (const TBigButton *key : keyboard->keys())
        names << key->objectName().mid(4);
    return names;
}

// Makes one name per character, "QW" giving "Q" and "W", so a row of keys can be written as one
// string.
QStringList letter_keys(const QString &letters)
{
    QStringList names;
    for (QChar letter : letters)
        names << letter;
    return names;
}

}

// Qt Test runs the private slots in the order they are declared, after initTestCase. A slot with
// the suffix _data fills the table for the slot of the same name, which then runs once per row.
class TestTextEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        program_dir = qEnvironmentVariable("KUMBREX_PROGRAM_DIR");
        // QFile::copy does not overwrite, so this fails if the program directory already holds a
        // dic.csv.
        QVERIFY(QFile::copy(QStringLiteral(KUMBREX_SOURCE_DIR) + "/dic.csv", program_dir + "/dic.csv"));
        QVERIFY(load_caption_dictionary());
        // The captions stay loaded but switched off, so the tests start from the built-in ones;
        // language_switch turns the flag on for the rows that need the dictionary.
        dictionary_loaded = false;
    }

    void keyboard_layouts_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QStringList>("keys");
        // The top row is the same in both layouts. With it each layout comes to 54 keys: 15 here,
        // then 15 up to caps, 12 up to shift_left and 12 up to space.
        const QStringList digits = letter_keys("`1234567890-=\\") << "backspace";
        QTest::newRow("English") << false
                                 << (QStringList(digits) << "tab" << letter_keys("QWERTYUIOP[]") << "enter" << "caps"
                                                         << letter_keys("ASDFGHJKL;'") << "shift_left"
                                                         << letter_keys("ZXCVBNM,./") << "shift_right" << "space");
        QTest::newRow("Russian") << true
                                 << (QStringList(digits) << "tab" << letter_keys("ЙЦУКЕНГШЩЗХЪ") << "enter" << "caps"
                                                         << letter_keys("ФЫВАПРОЛДЖЭ") << "shift_left"
                                                         << letter_keys("ЯЧСМИТЬБЮ/") << "shift_right" << "space");
    }

    void keyboard_layouts()
    {
        QFETCH(bool, russian);
        QFETCH(QStringList, keys);
        TFM_VIRTUAL_BOARD board;
        const TTouchKeyboard *keyboard = russian ? board.keyboards->ru_key : board.keyboards->en_key;
        QCOMPARE(keyboard->objectName(), QString(russian ? "ru_key" : "en_key"));
        // Compares the order as well as the names, so keys() has to list the keys row by row from
        // the top left.
        QCOMPARE(key_names(keyboard), keys);
    }

    void keys_type_into_the_entry_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << false << "#key_Q #key_W" << "qw";
        // Shift holds for a single key: Q comes out as a capital, and the W after it is small
        // again.
        QTest::newRow("shift for one key") << false << "#key_shift_left #key_Q #key_W" << "Qw";
        QTest::newRow("caps lock") << false << "#key_caps #key_Q #key_W #key_caps #key_E" << "QWe";
        // Under caps lock shift works the other way round and gives one small letter, then
        // capitals return: "qW".
        QTest::newRow("shift under caps lock") << false << "#key_caps #key_shift_right #key_Q #key_W" << "qW";
        // Shift is tapped again before the second symbol because the first one used it up; the
        // last key, without shift, gives a plain ";".
        QTest::newRow("shifted symbols") << false << "#key_shift_left #key_7 #key_shift_left #key_/ #key_;" << "&?;";
        QTest::newRow("space, tab, backspace") << false << "#key_A #key_space #key_B #key_backspace #key_C" << "a c";
        QTest::newRow("Russian letters") << true << "#key_Й #key_shift_left #key_Я #key_Ц" << "йЯц";
        // The shifted digits depend on the layout: on the Russian one 3 gives "№" and 2 gives a
        // double quote.
        QTest::newRow("Russian shifted digits") << true << "#key_shift_left #key_3 #key_shift_left #key_2" << "№\"";
        QTest::newRow("typed and touched") << true << "да #key_Н" << "дан";
    }

    void keys_type_into_the_entry()
    {
        QFETCH(bool, russian);
        QFETCH(QString, script);
        QFETCH(QString, typed);
        TFM_VIRTUAL_BOARD board;
        // The layout must be chosen before play(), which looks for keys on the keyboard being
        // shown.
        board.keyboards->showRussian(russian);
        board.show();
        play(&board, board.Edit1, script);
        QCOMPARE(board.Edit1->text(), typed);
        // None of the scripted keys may close the window; closing is covered by keyboard_answers.
        QVERIFY(board.isVisible());
    }

    void keyboard_answers_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Принять") << "#key_П #key_Р #key_И #Panel7" << "при";
        QTest::newRow("touch Enter") << "#key_Д #key_А #key_enter" << "да";
        QTest::newRow("Enter") << "текст <Return>" << "текст";
        // Both ways of leaving without accepting, Panel4 and Escape, drop the typed text and
        // answer with an empty string.
        QTest::newRow("Закрыть") << "текст #Panel4" << "";
        QTest::newRow("Escape after typing") << "текст <Escape>" << "";
    }

    void keyboard_answers()
    {
        QFETCH(QString, script);
        QFETCH(QString, answer);
        // Starts as "?" so that the last check also fails when the callback did not run, not just
        // when the entry opened with text in it.
        QString startText = "?";
        // Must exist before get_virtual_board_text() is called, since that call returns only after
        // the steps in the callback have closed the window.
        ModalDriver<QDialog> driver("FM_VIRTUAL_BOARD", [&](QDialog *dialog) {
            auto *board = static_cast<TFM_VIRTUAL_BOARD *>(dialog);
            startText = board->Edit1->text();
            play(board, board->Edit1, script);
        });
        QCOMPARE(get_virtual_board_text(), answer);
        QCOMPARE(startText, QString());
    }

    void language_switch_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("russianFirst");
        QTest::addColumn<QStringList>("captions");   // Закрыть, Принять, language while Russian, while English
        const QStringList russian{"Закрыть", "Принять", "Сменить язык: РУССКИЙ", "Сменить язык: АНГЛИСКИЙ"};
        // Language 1 is set here too, yet Russian is expected: without a loaded dictionary the
        // language number has no effect.
        QTest::newRow("built in") << false << 1 << true << russian;
        QTest::newRow("dictionary, Russian") << true << 0 << true << russian;
        QTest::newRow("dictionary, English")
            << true << 1 << false
            << QStringList{"Close", "Accept", "Change language: RUSSIAN", "Change language: ENGLISH"};
    }

    void language_switch()
    {
        QFETCH(bool, loaded);
        QFETCH(int, language);
        QFETCH(bool, russianFirst);
        QFETCH(QStringList, captions);
        // The globals are set only while the window is built and put back before the first check,
        // so a failed check cannot leave them changed. The window therefore has to fetch the
        // captions for both languages in its constructor, as the later clicks happen with the
        // dictionary off.
        dictionary_loaded = loaded;
        default_lang = language;
        TFM_VIRTUAL_BOARD board;
        dictionary_loaded = false;
        default_lang = 0;
        board.show();
        TKeyboardPair *keyboards = board.keyboards;
        QCOMPARE(board.Panel4->text(), captions[0]);
        QCOMPARE(board.Panel7->text(), captions[1]);
        // Three passes with a click at the end of each: the starting language, the other one, then
        // back again.
        for (bool russian : {russianFirst, !russianFirst, russianFirst}) {
            QCOMPARE(keyboards->russianShown(), russian);
            QCOMPARE(keyboards->ru_key->isVisible(), russian);
            QCOMPARE(keyboards->en_key->isVisible(), !russian);
            QCOMPARE(keyboards->Button1->text(), captions[russian ? 2 : 3]);
            // Clicking the language button must not keep the focus, or typing on a real keyboard
            // would no longer reach the entry.
            QCOMPARE(board.focusWidget(), board.Edit1);
            QTest::mouseClick(keyboards->Button1, Qt::LeftButton);
        }
    }

    void note_editor_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("note");
        // The leading blank would be lost when play() splits the script, so note_editor() looks
        // for it and taps the space bar itself.
        QTest::newRow("Добавить") << " #key_В #key_И #key_П #pnl_add_client" << "Без лука вип";
        // Return adds a line break here instead of accepting, then Button1 switches to the English
        // keyboard for "ok".
        QTest::newRow("Enter starts a line") << "<Return> #Button1 #key_O #key_K #pnl_add_client" << "Без лука\nok";
        QTest::newRow("Отмена keeps the note") << "соли #btn_cancel_client" << "Без лука";
        // The letter tapped after Escape still lands at the end of the note, which shows that the
        // editor stayed open.
        QTest::newRow("Escape does not close") << "<Escape> #key_Ы #pnl_add_client" << "Без лукаы";
    }

    void note_editor()
    {
        QFETCH(QString, script);
        QFETCH(QString, note);
        QString caption;
        ModalDriver<QDialog> driver("FM_ORDER_NOTE", [&](QDialog *dialog) {
            auto *editor = static_cast<TFM_ORDER_NOTE *>(dialog);
            // Copied while the dialog is open, because the check comes after edit_change_note()
            // has returned.
            caption = editor->windowTitle();
            QCOMPARE(editor->memo_order_note->toPlainText(), QString("Без лука"));
            // The touch space bar first, where the script starts with a blank.
            if (script.startsWith(' '))
                QTest::mouseClick(editor->keyboards->ru_key->findChild<QPushButton *>("key_space"), Qt::LeftButton);
            play(editor, editor->memo_order_note, script);
        });
        QCOMPARE(edit_change_note("Без лука"), note);
        QCOMPARE(caption, QString("Примечание к смене"));
    }

    void prompts_under_the_seam()
    {
        // While this object exists the prompts take their answers from its queue in order, so no
        // ModalDriver is needed.
        TPromptSeam seam;
        seam.queue(TPromptAnswer::typed("Столик у окна"));
        seam.queue(TPromptAnswer::no());
        seam.queue(TPromptAnswer::typed("новая"));
        QCOMPARE(get_virtual_board_text(), QString("Столик у окна"));
        QCOMPARE(get_virtual_board_text(), QString());
        QCOMPARE(edit_change_note("старая"), QString("новая"));
        // The queue is empty by now, and the prompt behaves as if refused: the old note comes
        // back.
        QCOMPARE(edit_change_note("старая"), QString("старая"));
        // Four prompts for three queued answers, so the unanswered one is recorded as well.
        QCOMPARE(seam.shown.size(), 4);
        QCOMPARE(seam.shown[0].kind, QString("keyboard"));
        QCOMPARE(seam.shown[2].kind, QString("note"));
        QCOMPARE(seam.shown[2].text, QString("старая"));
        QCOMPARE(seam.shown[2].caption, QString("Примечание к смене"));
    }

    void wait_form()
    {
        // Closing with no popup open must do nothing, and must not create one.
        close_wait_form();
        QVERIFY(!FM_INF_FORM);

        show_wait_form();
        // A QPointer turns null when its object is destroyed, which lets the check after the
        // second show tell a deleted popup from a hidden one.
        QPointer<TFM_INF_FORM> first = FM_INF_FORM;
        QVERIFY(first && first->isVisible());
        // No events are processed between the two calls, so the popup must already be on screen
        // when show_wait_form() returns.
        QVERIFY(first->windowHandle()->isExposed());
        QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(first->Label1->text(), QString("ПОЖАЛУЙСТА ПОДОЖДИТЕ..."));

        // A second popup replaces the first: one popup, with the second text.
        show_wait_form("Происходит загрузка отчёта. Ожидайте.");
        QVERIFY(!first);
        QVERIFY(FM_INF_FORM->isVisible());
        QCOMPARE(FM_INF_FORM->Label1->text(), QString("Происходит загрузка отчёта. Ожидайте."));
        int popups = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            popups += qobject_cast<TFM_INF_FORM *>(window) ? 1 : 0;
        QCOMPARE(popups, 1);

        close_wait_form();
        // Closing hides the popup but keeps the object, so FM_INF_FORM stays set and a second
        // close has to cope with a hidden popup.
        QVERIFY(FM_INF_FORM && !FM_INF_FORM->isVisible());
        close_wait_form();
    }

    void hint_popup()
    {
        UrlRecorder recorder;
        // The handlers also cover the schemes that must be refused, so a wrongly opened link would
        // land in the recorder instead of starting a program.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");

        // The phrase has 21 characters with its last blank, so 400 repeats put 8400 characters on
        // the middle page.
        const QString bigPage = "<font color=\"red\">Справка</font><hr>" + QString("Очень длинная строка ").repeated(400);
        show_helper_alert({"<b>Первая</b><br><a href=\"https://help.example.org/a\">справка</a>", bigPage,
                           "<a href=\"file:///bin/sh\">файл</a>"});
        QVERIFY(Helper && Helper->isVisible());
        QCOMPARE(Helper->pos(), QCursor::pos());
        QCOMPARE(Helper->lbl_page->text(), QString("1 of 3"));
        QVERIFY(Helper->width() <= 500 && Helper->height() <= 450);
        QCOMPARE(Helper->tmr_display->interval(), 2000);
        QVERIFY(Helper->tmr_display->isActive());
        QVERIFY(Helper->windowFlags() & Qt::WindowStaysOnTopHint);

        // Two clicks lead from page 1 to page 3, the last, where the button must be disabled.
        QTest::mouseClick(Helper->btn_next_page, Qt::LeftButton);
        QTest::mouseClick(Helper->btn_next_page, Qt::LeftButton);
        QCOMPARE(Helper->lbl_page->text(), QString("3 of 3"));
        QVERIFY(!Helper->btn_next_page->isEnabled());

        // Only web links are opened; any link hides the popup.
        for (const char *link : {"file:///bin/sh", "javascript:alert(1)", "HTTPS://help.example.org/b",
                                 "http://help.example.org/c"}) {
            // Shown afresh for each link, because the link before it hid the popup.
            show_helper_alert({QString("<a href=\"%1\">ссылка</a>").arg(link)});
            // Emitting the signal hands over the link text exactly as written, capitals included,
            // without having to find its place on the label.
            emit Helper->lbl_text->linkActivated(link);
            QVERIFY(!Helper->isVisible());
        }
        QCOMPARE(recorder.opened,
                 (QList<QUrl>{QUrl("https://help.example.org/b"), QUrl("http://help.example.org/c")}));

        // Shown again, it takes the new pages.
        THelper *helper = Helper;
        show_helper_alert({"одна"});
        // The popup object is reused, unlike the wait popup, which is replaced.
        QCOMPARE(Helper, helper);
        QCOMPARE(Helper->lbl_page->text(), QString("1 of 1"));
        // The recorder is a local object, so the handlers have to go before it does.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
};

KUMBREX_TEST_MAIN(TestTextEntry)
#include "tst_text_entry.moc"
