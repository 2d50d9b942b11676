/*
 * Lookups on a finished layout: an item's wrapped lines as one text, and a page's first item by
 * name.
 */
#include "platform/report/PreparedReport.h"

QString PlacedItem::text() const
{
    QStringList texts;
    for (const PlacedText &line : lines)
        texts << line.text;
    return texts.join('\n');
}

const PlacedItem *PreparedPage::find(const QString &name) const
{
    for (const PlacedItem &item : items)
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}
