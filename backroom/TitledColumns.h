#pragma once

#include <QIdentityProxyModel>
#include <QMap>
#include <QString>

// A model shown with titles of its own over some columns, leaving the source's header, by which the data side
// finds its columns, as it is.
class TTitledColumns : public QIdentityProxyModel
{
    Q_OBJECT
public:
    TTitledColumns(QAbstractItemModel *source, const QMap<int, QString> &titles, QObject *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QMap<int, QString> titles;
};
