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

// A series is numbered as a back office numbers its scripts: one version per line, rising. Its first version
// follows from its text, so that a series with other statements gets other numbers.
constexpr int lines_per_series = 10000;

int first_version(const QString &text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
    const quint32 value = quint32(quint8(digest[0])) << 16 | quint32(quint8(digest[1])) << 8 | quint8(digest[2]);
    return int(value % 200000 + 1) * lines_per_series + 1;
}

// The lines of a series after the workstation's version: all of them when that version is not one of the series
// (none yet, or another series), only those after it when it is (a series broken off half-way goes on).
QStringList series_lines(const QStringList &statements, const QString &workstation_version)
{
    const int first = first_version(statements.join('\n'));
    bool numeric = false;
    const int held = workstation_version.trimmed().toInt(&numeric);
    const bool inside = numeric && held >= first && held < first + int(statements.size());
    QStringList lines;
    for (int i = inside ? held - first + 1 : 0; i < statements.size(); ++i)
        lines << QString::number(first + i) + ';' + statements[i];
    return lines;
}

int last_version(const QStringList &statements)
{
    return first_version(statements.join('\n')) + int(statements.size()) - 1;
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

QStringList structure_statements(const QString &dialect)
{
    QStringList statements;
    for (const QString &table : BackofficeSchema::tables(dialect))
        statements << BackofficeSchema::statement(dialect, table);
    return statements;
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
    const QStringList statements = structure_statements(dialect);
    QStringList lines = series_lines(statements, workstation_version);
    if (lines.isEmpty())
        return QStringLiteral("empty");
    // A workstation without any structure gets every column with the statements; one that has tables already
    // still needs the changes that its older tables lack.
    const bool fresh = workstation_version.trimmed() == QLatin1String("-1");
    const QStringList changes = change_statements(dialect);
    lines << QString::number(last_version(statements)) + ';'
                 + (fresh && !changes.isEmpty() ? QString::number(last_version(changes)) : QStringLiteral("0"));
    return lines.join('\n');
}

QString BackofficeSchema::changes_reply(const QString &dialect, const QString &workstation_version)
{
    const QStringList lines = series_lines(change_statements(dialect), workstation_version);
    return lines.isEmpty() ? QStringLiteral("empty") : lines.join('\n');
}
