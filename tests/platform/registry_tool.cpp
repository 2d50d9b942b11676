// registry_tool get NAME DEFAULT | set NAME VALUE — values pass as hex of their UTF-16 units,
// so that every unit survives the command line.
#include "core/U_DM_HTTP.h"

#include <QCoreApplication>

#include <cstdio>

static QString fromHex(const QString &hex)
{
    QString out;
    for (int i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(QStringView(hex).mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

static QString toHex(const QString &text)
{
    QString out;
    for (QChar unit : text)
        out += QString::number(unit.unicode(), 16).rightJustified(4, '0');
    return out;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    if (args[1] == "set") {
        set_registry_value(args[2], fromHex(args[3]));
        return 0;
    }
    std::printf("%s\n", toHex(get_registry_value(args[2], fromHex(args[3]))).toLatin1().constData());
    return 0;
}
