#pragma once

#include "core/touch/GridPicker.h"

#include <QVariant>

class QAbstractItemModel;
class TPickerColumns;

// The rows a caller offers and its current row. Columns are named by their horizontal headers: a
// QSqlQueryModel's field names, a QStandardItemModel's header labels.
struct TDataSetCursor
{
    QAbstractItemModel *model = nullptr;
    int row = 0;

    // The column of that name (case is ignored), -1 when there is none.
    int column(const QString &field) const;
    // The current row's value of that column; throws when the model has no column of that name.
    QVariant value(const QString &field) const;
};

// The pick-a-row dialog over a caller's rows: up to three centred columns of its fields under titles.
class TFM_MULTIPLE_CHOOSE_DISC_ITEM : public TGridPickerForm
{
    Q_OBJECT
public:
    explicit TFM_MULTIPLE_CHOOSE_DISC_ITEM(QWidget *parent = nullptr);

    // Shows the dataset's fields in the grid's columns (an empty field leaves its column out; "price_type_name"
    // first leaves the second out) and starts on its current row. Throws when a field names no column.
    void show_fields(const TDataSetCursor &dataset, const QStringList &fields, const QStringList &titles);

protected:
    bool previewKey(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void size_columns();

    TPickerColumns *titled;
    QStringList shownFields;
    QList<int> columns;   // the dataset's column of each grid column, -1 for none
};

// Offers the dataset's rows; true when one was accepted ("Принять" or Enter), the dataset's row then being the
// chosen one; a cancel leaves it as it was. A single row is taken at once, without the dialog, when first_field is
// "discount_name" or first_title is "Примечание". Column 1 shows first_field under first_title; for the field
// "price_type_name" it takes the grid's width alone, otherwise column 2 shows second_field under second_title; a
// third_field puts three columns of a third of the width each. Second and third field and title may be empty.
bool choose_from_dataset(TDataSetCursor &dataset, const QString &first_field, const QString &second_field,
                         const QString &first_title, const QString &second_title,
                         const QString &third_field = QString(), const QString &third_title = QString());
