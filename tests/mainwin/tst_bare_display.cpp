// The start-up's question and windows on a bare X server with no window manager, as a kiosk till runs: the real
// program under Xvfb, clicked and typed into with xdotool, photographed from Xvfb's own frame buffer.
#include "TestEnvironment.h"

#include "core/base/SessionState.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/U_DM_BASE.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

// The splash picture's brand colour: a window whose pixels are mostly this one is still behind the splash.
const QRgb splash_colour = qRgb(71, 109, 154);

struct window_area
{
    QString id;
    QRect rect;
};

// One frame of the screen from Xvfb's frame buffer file (XWD: big-endian header, then the pixels).
QImage frame(const QString &file)
{
    QFile dump(file);
    if (!dump.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray data = dump.readAll();
    if (data.size() < 100)
        return QImage();
    const auto field = [&data](int index) { return qFromBigEndian<quint32>(data.constData() + 4 * index); };
    const quint32 header = field(0), width = field(4), height = field(5), bits = field(11), line = field(12),
                  colours = field(19);
    const qint64 offset = header + qint64(colours) * 12;
    if (bits != 32 || data.size() < offset + qint64(line) * height)
        return QImage();
    // 32 bits in the server's byte order (least significant first here): what QImage calls RGB32.
    return QImage(reinterpret_cast<const uchar *>(data.constData() + offset), int(width), int(height), int(line),
                  QImage::Format_RGB32)
        .copy();
}

// How often each colour occurs inside a rectangle of the screen.
QHash<QRgb, int> colours_in(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect inside = rect & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) & 0xffffff];
    return counts;
}

// The window shows its own painting: more than one colour, and not the splash's picture.
bool painted(const QImage &image, const QRect &rect)
{
    const QHash<QRgb, int> counts = colours_in(image, rect);
    if (counts.size() < 2)
        return false;
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return most.key() != (splash_colour & 0xffffff);
}

}

class TestBareDisplay : public QObject
{
    Q_OBJECT

    QTemporaryDir buffer;
    std::unique_ptr<QProcess> server;
    QString display;

    QString xdotool(const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        tool.setProcessEnvironment(environment);
        tool.start("xdotool", arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The visible window of this caption, once it is mapped.
    window_area wait_for_window(const QString &caption)
    {
        for (int i = 0; i < 200; ++i) {
            const QString id = xdotool({"search", "--onlyvisible", "--name", "^" + caption + "$"}).section('\n', 0, 0);
            if (!id.isEmpty()) {
                const QString shell = xdotool({"getwindowgeometry", "--shell", id});
                const auto value = [&shell](const char *name) {
                    return QRegularExpression(QString("^%1=(\\d+)$").arg(name), QRegularExpression::MultilineOption)
                        .match(shell)
                        .captured(1)
                        .toInt();
                };
                return {id, QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"))};
            }
            QTest::qWait(100);
        }
        return {};
    }

    QImage screen() const { return frame(buffer.path() + "/Xvfb_screen0"); }

    std::unique_ptr<QProcess> start_program()
    {
        auto program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program->setProcessEnvironment(environment);
        program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program->start(QStringLiteral(KUMBREX_BINARY_DIR) + "/kumbrex_win", {});
        program->waitForStarted();
        return program;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("Xvfb and xdotool are not installed (scripts/setup-deps installs them)");
        server = std::make_unique<QProcess>();
        server->start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-fbdir",
                               buffer.path()});
        QVERIFY(server->waitForStarted());
        QByteArray number;
        for (int i = 0; i < 100 && !number.contains('\n'); ++i) {
            server->waitForReadyRead(100);
            number += server->readAllStandardOutput();
        }
        bool ok = false;
        display = ":" + QString::number(number.trimmed().toInt(&ok));
        QVERIFY2(ok, "Xvfb gave no display number");
        QVERIFY(!screen().isNull());
    }

    void cleanupTestCase()
    {
        if (server) {
            server->terminate();
            server->waitForFinished(5000);
        }
    }

    void damagedDatabaseQuestionPaintsAndAnswers_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("next");   // the window the start goes on to
        QTest::newRow("Да: a new database, then the sign-in") << true << "Авторизация";
        QTest::newRow("Нет: the connection wizard") << false << "Kumbrex - Подключение к БД";
    }

    // A damaged database file: the question paints over the splash and takes a click; "Да" sets the file aside.
    // The window the start goes on to paints too and takes the keyboard: Escape leaves it, and the run ends.
    void damagedDatabaseQuestionPaintsAndAnswers()
    {
        QFETCH(bool, yes);
        QFETCH(QString, next);
        QDir folder(resolve_program_dir());
        for (const QString &name : folder.entryList({default_sqlite_file_name + "*"}, QDir::Files))
            QVERIFY(folder.remove(name));
        QFile damaged(folder.filePath(default_sqlite_file_name));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(8192, '\x5a'));
        damaged.close();
        set_registry_value("base_type", "sqlite");

        auto program = start_program();
        const window_area box = wait_for_window("ВНИМАНИЕ!");
        QVERIFY2(!box.id.isEmpty(), "the question never showed");
        QCOMPARE(box.rect.size(), QSize(526, 259));
        QTRY_VERIFY_WITH_TIMEOUT(painted(screen(), box.rect), 10000);

        // "Да" and "Нет" are the two buttons (157 x 60) centred side by side at the box's bottom.
        const QPoint button = box.rect.topLeft() + QPoint(box.rect.width() / 2 + (yes ? -80 : 80), box.rect.height() - 35);
        xdotool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});

        const window_area window = wait_for_window(next);
        QVERIFY2(!window.id.isEmpty(), qPrintable(next + " never showed"));
        QCOMPARE(folder.entryList({default_sqlite_file_name + ".bak*"}, QDir::Files).size(), yes ? 1 : 0);
        QTRY_VERIFY_WITH_TIMEOUT(painted(screen(), window.rect), 10000);
        // The keyboard reaches it wherever the pointer is: the window took the input focus itself.
        xdotool({"mousemove", "0", "0"});
        xdotool({"key", "Escape"});
        QVERIFY(program->waitForFinished(15000));
        QCOMPARE(program->exitCode(), 1);
    }
};

KUMBREX_TEST_MAIN(TestBareDisplay)
#include "tst_bare_display.moc"
