// The online fiscal library's side of the workstation: loading the library of the program folder with its entries,
// and the service's error codes turned into texts.
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/touch/PromptSeam.h"
#include "payment/UWeb_Kassa_type.h"
#include "payment/U_DM_WEB_KASSA.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

const QString load_error = QStringLiteral("Ошибка при загрузке библиотеки WEB_Kassa.dll\r\n");

void earlier_entry(kumbrex_text_list *, uintptr_t) {}

QStringList shown(const TPromptSeam &seam)
{
    QStringList texts;
    for (const TPromptShown &message : seam.shown)
        texts << message.text;
    return texts;
}

}

class TestWebKassa : public QObject
{
    Q_OBJECT
public:
    explicit TestWebKassa(const TestEnvironment &environment) : environment(environment) {}

private:
    const TestEnvironment &environment;

private slots:
    void initTestCase() { program_dir = environment.programDir(); }

    // The library by what lies in the program folder: the answer of an operation that cannot load it, and the
    // entries a loaded one has.
    void loader_data()
    {
        QTest::addColumn<QString>("installed");   // a built library, a file of that text, or nothing
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("with_loader_text");   // the answer goes on with the loader's own text
        QTest::addColumn<int>("entries");
        QTest::newRow("no file") << "" << "Не удалось загрузить библиотеку WEB_Kassa.dll" << false << 0;
        QTest::newRow("not a library") << "no library" << load_error << true << 0;
        QTest::newRow("whole") << STUB_WEB_KASSA << "" << false << 7;
        QTest::newRow("without the 58 mm Z report") << STUB_WEB_KASSA_NO_Z58 << "" << false << 6;
    }
    void loader()
    {
        QFETCH(QString, installed);
        QFETCH(QString, answer);
        QFETCH(bool, with_loader_text);
        QFETCH(int, entries);
        // Each row in a folder of its own: a library once loaded stays loaded under its path.
        const QString folder = program_dir + "/loader/" + QString(QTest::currentDataTag()).replace(' ', '_');
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/WEB_Kassa.so";
        if (installed.startsWith('/'))
            QVERIFY(QFile::copy(installed, file));
        else if (!installed.isEmpty()) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly) && text.write(installed.toUtf8()) > 0);
        }
        // Entries of an earlier load never stay.
        TWebKassaEntries loaded;
        loaded.x_report_80 = earlier_entry;
        const QString result = load_web_kassa_dll(folder + "/WEB_Kassa.dll", loaded);
        if (with_loader_text)
            QVERIFY2(result.startsWith(answer) && result.size() > answer.size(), qPrintable(result));
        else
            QCOMPARE(result, answer);
        const int found = (loaded.set_login_data != nullptr) + (loaded.money_check != nullptr)
                          + (loaded.money_operation != nullptr) + (loaded.x_report_80 != nullptr)
                          + (loaded.x_report_58 != nullptr) + (loaded.z_report_80 != nullptr)
                          + (loaded.z_report_58 != nullptr);
        QCOMPARE(found, entries);
        if (entries == 6)
            QVERIFY(!loaded.z_report_58 && loaded.z_report_80);
    }

    void error_texts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Неверный логин и/или пароль";
        QTest::newRow("11") << 11
                            << "Продолжительность смены превышает 24 часа. Для продолжения работы необходимо "
                               "закрыть смену.";
        QTest::newRow("13") << 13 << "Не найдена открытая смена!";
        QTest::newRow("-1") << -1 << "Неизвестная ошибка =(";
        QTest::newRow("0 unknown") << 0 << "error";
        QTest::newRow("14 unknown") << 14 << "error";
    }
    void error_texts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(TDM_WEB_KASSA::getWebKassaErrorText(code), text);
    }

    // The service's error arrays gathered ("get") or shown one by one, Code 12 ending them with "ok", an error
    // without its members ending them with a message.
    void errors_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("messages");
        const QString two = R"([{"Code":1,"Text":""},{"Code":9,"Text":"Цена не указана"}])";
        QTest::newRow("get two") << two << "get" << "1:Неверный логин и/или пароль\r\n9:Цена не указана\r\n"
                                 << QStringList{};
        QTest::newRow("show two") << two << "show" << ""
                                  << QStringList{"1:Неверный логин и/или пароль", "9:Цена не указана"};
        QTest::newRow("Code 12 first") << R"([{"Code":12,"Text":"Смена закрыта"},{"Code":1,"Text":""}])" << "show"
                                       << "ok" << QStringList{};
        QTest::newRow("Code 12 after another")
            << R"([{"Code":2,"Text":""},{"Code":12,"Text":""}])" << "get" << "ok" << QStringList{};
        QTest::newRow("a member missing")
            << R"([{"Code":3,"Text":""},{"Code":4},{"Code":5,"Text":""}])" << "get"
            << "3:Пользователь не авторизован\r\n" << QStringList{"Не удалось распознать ошибку!"};
        QTest::newRow("an unknown code") << R"([{"Code":77,"Text":""}])" << "get" << "77:error\r\n" << QStringList{};
        QTest::newRow("none") << "[]" << "get" << "" << QStringList{};
    }
    void errors()
    {
        QFETCH(QString, json);
        QFETCH(QString, type);
        QFETCH(QString, answer);
        QFETCH(QStringList, messages);
        TPromptSeam seam;
        const QJsonArray errors = QJsonDocument::fromJson(json.toUtf8()).array();
        QCOMPARE(TDM_WEB_KASSA::showWebKassaErrors(errors, type), answer);
        QCOMPARE(shown(seam), messages);
    }
};

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    TestWebKassa test(environment);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_web_kassa.moc"
