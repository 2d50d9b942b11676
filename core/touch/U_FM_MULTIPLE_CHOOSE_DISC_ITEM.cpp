/*
 * Lets the user pick one row of a caller's data set in a grid of up to three chosen columns.
 * choose_from_dataset takes a lone row directly in some cases; otherwise show_fields puts the
 * TPickerColumns proxy over the caller's model, hides the other columns and orders the chosen
 * ones, and pick_row returns the choice. The result goes back through the cursor's row, which
 * stays unchanged on cancel. A requested field that the model lacks raises an exception.
 */
#include "core/touch/U_FM_MULTIPLE_CHOOSE_DISC_ITEM.h"

#include "core/touch/TouchWidgets.h"

#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>

#include <stdexcept>

namespace {

constexpr int grid_columns = 3;
const int default_widths[grid_columns] = {400, 360, 64};

// Exactly one row, with nothing more to fetch.
bool single_row(const QAbstractItemModel *model)
{
    // A model that loads in portions reports just the rows fetched so far, so a count of 1 alone
    // would not prove there is only one.
    return model && model->rowCount() == 1 && !model->canFetchMore(QModelIndex());
}

int required_column(const TDataSetCursor &dataset, const QString &field)
{
    const int column = dataset.column(field);
    if (column < 0)
        throw std::runtime_error(("Поле " + field + " не найдено").toStdString());
    return column;
}

}

// The caller's rows under the picker's titles, every cell centred.
class TPickerColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QHash<int, QString> titles;   // by the caller's column

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && titles.contains(section))
            return titles.value(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QIdentityProxyModel::data(index, role);
    }
};

// Fields are found by the model's horizontal header text, ignoring case; a null model or an
// unknown field gives -1.
int TDataSetCursor::column(const QString &field) const
{
    for (int column = 0; model && column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal).toString().compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QVariant TDataSetCursor::value(const QString &field) const
{
    return model->index(row, required_column(*this, field)).data();
}

TFM_MULTIPLE_CHOOSE_DISC_ITEM::TFM_MULTIPLE_CHOOSE_DISC_ITEM(QWidget *parent)
    : TGridPickerForm("btn_cancel", "Отмена", "btn_ok", "Принять", QString(), parent),
      titled(new TPickerColumns(this))
{
    setObjectName("FM_MULTIPLE_CHOOSE_DISC_ITEM");
    setWindowTitle("Выбор");
    resize(840, 600);
    // A stretched last column would ignore the width that size_columns sets.
    dbgrd1->horizontalHeader()->setStretchLastSection(false);
}

// Fills columns with exactly three entries, the model column of each field or -1 for none. With
// the first field in model column 4, the second in 2 and no third, columns is {4, 2, -1}: the grid
// hides all but 4 and 2 and shows 4 before 2.
void TFM_MULTIPLE_CHOOSE_DISC_ITEM::show_fields(const TDataSetCursor &dataset, const QStringList &fields,
                                                const QStringList &titles)
{
    shownFields = fields;
    columns.clear();
    titled->titles.clear();
    // The price types' names take the whole width.
    const bool priceTypes = fields.value(0) == "price_type_name";
    for (int i = 0; i < grid_columns; ++i) {
        const QString field = priceTypes && i == 1 ? QString() : fields.value(i);
        const int column = field.isEmpty() ? -1 : required_column(dataset, field);
        columns << column;
        if (column >= 0)
            titled->titles.insert(column, titles.value(i));
    }
    // The titles are complete before the source model is set, so the view finds them when it reads
    // the headers.
    titled->setSourceModel(dataset.model);
    dbgrd1->setModel(titled);
    QHeaderView *header = dbgrd1->horizontalHeader();
    for (int column = 0; column < titled->columnCount(); ++column)
        dbgrd1->setColumnHidden(column, !columns.contains(column));
    // Moves only the visual position; the model's column numbers stay as they are, so columns
    // remains valid. The visual counter skips missing fields and leaves no gap.
    for (int i = 0, visual = 0; i < grid_columns; ++i)
        if (columns[i] >= 0)
            header->moveSection(header->visualIndex(columns[i]), visual++);
    // Starts on the caller's current row when the model has it.
    if (dataset.row >= 0 && dataset.row < titled->rowCount())
        dbgrd1->selectRow(dataset.row);
    size_columns();
}

// With a third field a grid 900 wide gets 300, 300 and 280. For price types alone the name gets
// 900 - 40 = 860. In other cases the default widths apply. The third-field rule comes last and so
// wins over the price type rule.
void TFM_MULTIPLE_CHOOSE_DISC_ITEM::size_columns()
{
    int widths[grid_columns] = {default_widths[0], default_widths[1], default_widths[2]};
    const int gridWidth = dbgrd1->width();
    if (shownFields.value(0) == "price_type_name") {
        widths[0] = gridWidth - 40;
        widths[1] = widths[2] = 0;
    }
    if (!shownFields.value(2).isEmpty()) {
        widths[0] = widths[1] = gridWidth / 3;
        widths[2] = gridWidth / 3 - 20;
    }
    for (int i = 0; i < grid_columns; ++i)
        if (columns.value(i, -1) >= 0)
            dbgrd1->setColumnWidth(columns[i], widths[i]);
}

// Both Enter keys accept the current choice; other keys are reported as not handled.
bool TFM_MULTIPLE_CHOOSE_DISC_ITEM::previewKey(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    accept();
    return true;
}

void TFM_MULTIPLE_CHOOSE_DISC_ITEM::showEvent(QShowEvent *event)
{
    TGridPickerForm::showEvent(event);
    // The grid may get its final width only when the window is shown, so the widths from
    // show_fields are worked out again.
    size_columns();
}

bool choose_from_dataset(TDataSetCursor &dataset, const QString &first_field, const QString &second_field,
                         const QString &first_title, const QString &second_title, const QString &third_field,
                         const QString &third_title)
{
    // A single discount or "Примечание" row leaves nothing to choose, so it is taken without
    // opening the picker; other data sets show the picker even for one row.
    if (single_row(dataset.model) && (first_field == "discount_name" || first_title == "Примечание")) {
        dataset.row = 0;
        return true;
    }
    TFM_MULTIPLE_CHOOSE_DISC_ITEM form;
    form.show_fields(dataset, {first_field, second_field, third_field},
                     {first_title, second_title, third_title});
    const int row = pick_row(form, "choose_from_dataset", dataset.column(first_field));
    // A negative row means nothing was picked.
    if (row < 0)
        return false;
    dataset.row = row;
    return true;
}
