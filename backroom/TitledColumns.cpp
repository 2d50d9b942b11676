/*
 * Lays fixed titles over chosen columns of a proxied model: their horizontal display text comes
 * from the map, and other header requests go to the source.
 */
#include "backroom/TitledColumns.h"

TTitledColumns::TTitledColumns(QAbstractItemModel *source, const QMap<int, QString> &titles, QObject *parent)
    : QIdentityProxyModel(parent), titles(titles)
{
    setSourceModel(source);
}

QVariant TTitledColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && titles.contains(section))
        return titles.value(section);
    return QIdentityProxyModel::headerData(section, orientation, role);
}
