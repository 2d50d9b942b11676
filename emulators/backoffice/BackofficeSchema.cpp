#include "emulators/backoffice/BackofficeSchema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QString folder(const QString &dialect)
{
    return ":/schema/" + dialect + "/";
}

QString read_script(const QString &dialect, const QString &table)
{
    QFile file(folder(dialect) + table + ".sql");
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The items of a parenthesised list, split at the commas outside any inner parentheses.
QStringList top_level_items(const QString &list)
{
    QStringList items;
    int depth = 0;
    QString current;
    for (const QChar c : list) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        items << current.trimmed();
    return items;
}

bool is_constraint(const QString &item)
{
    static const QRegularExpression constraint(
        QStringLiteral("^(PRIMARY\\s+KEY|UNIQUE|KEY|INDEX|CONSTRAINT|FOREIGN\\s+KEY|CHECK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return constraint.match(item).hasMatch();
}

// A positive version number that changes whenever the text does.
int version_of(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    const int value = int((quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16
                           | quint32(quint8(digest[2])) << 8 | quint32(quint8(digest[3])))
                          & 0x7fffffff);
    return value == 0 ? 1 : value;
}

// A column that a later change can add: not the key.
bool addable(const BackofficeSchema::TColumn &column)
{
    return column.name.compare("id", Qt::CaseInsensitive) != 0
           && !column.definition.contains("PRIMARY KEY", Qt::CaseInsensitive);
}

QStringList change_statements(const QString &dialect)
{
    QStringList statements;
    for (const QString &table : BackofficeSchema::tables(dialect))
        for (const BackofficeSchema::TColumn &column : BackofficeSchema::columns(dialect, table))
            if (addable(column))
                statements << "ALTER TABLE " + table + " ADD COLUMN " + column.definition;
    return statements;
}

int structure_version(const QString &dialect)
{
    return version_of(BackofficeSchema::tables(dialect).join(','));
}

}

QStringList BackofficeSchema::tables(const QString &dialect)
{
    QStringList names;
    for (const QString &file : QDir(folder(dialect)).entryList({"*.sql"}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

QString BackofficeSchema::statement(const QString &dialect, const QString &table)
{
    return read_script(dialect, table).simplified();
}

QList<BackofficeSchema::TColumn> BackofficeSchema::columns(const QString &dialect, const QString &table)
{
    const QString text = statement(dialect, table);
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    QList<TColumn> list;
    if (open < 0 || close <= open)
        return list;
    for (const QString &item : top_level_items(text.mid(open + 1, close - open - 1))) {
        if (item.isEmpty() || is_constraint(item))
            continue;
        QString name = item.section(' ', 0, 0);
        name.remove('`').remove('"');
        list << TColumn{name, item};
    }
    return list;
}

QString BackofficeSchema::structure_reply(const QString &dialect, const QString &workstation_version)
{
    const int version = structure_version(dialect);
    if (workstation_version.trimmed() == QString::number(version))
        return QStringLiteral("empty");
    QStringList lines;
    for (const QString &table : tables(dialect))
        lines << QString::number(version) + ';' + statement(dialect, table);
    // A workstation without any structure gets every column with the statements; one that has tables already
    // still needs the changes that its older tables lack.
    const bool fresh = workstation_version.trimmed() == QLatin1String("-1");
    lines << QString::number(version) + ';'
                 + (fresh ? QString::number(version_of(change_statements(dialect).join('\n'))) : QStringLiteral("0"));
    return lines.join('\n');
}

QString BackofficeSchema::changes_reply(const QString &dialect, const QString &workstation_version)
{
    const QStringList statements = change_statements(dialect);
    const int version = version_of(statements.join('\n'));
    if (workstation_version.trimmed() == QString::number(version) || statements.isEmpty())
        return QStringLiteral("empty");
    QStringList lines;
    for (const QString &statement : statements)
        lines << QString::number(version) + ';' + statement;
    return lines.join('\n');
}
