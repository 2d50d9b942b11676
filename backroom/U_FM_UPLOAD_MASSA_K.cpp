/*
 * Lists the goods for the scales, writes them to a CSV file and starts the loader program. The
 * grid's model holds the goods: FormShow fills it, and btn_make_csvClick builds the lines from it
 * without reading the goods again. The chosen PLU type is kept in the registry, so the next
 * opening starts with it. Making the file and starting the loader are separate buttons, and
 * neither handler calls the other.
 */
#include "backroom/U_FM_UPLOAD_MASSA_K.h"

#include "backroom/LabelControls.h"
#include "core/base/RegistrySettings.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/LocalTools.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"

#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QAbstractTableModel>
#include <QVBoxLayout>

namespace {

constexpr int narrow_column = 75;

}

// The goods as the grid shows them: "PLU", "PLU2", "Товар", "Цена".
class TFM_UPLOAD_MASSA_K::TGoodsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Read directly by btn_make_csvClick; rows should change only through reset, so that the grid
    // hears of it.
    QList<ScalesUpload::TScalesGoods> goods;

    void reset(QList<ScalesUpload::TScalesGoods> rows)
    {
        // The pair around the assignment makes attached views drop their old indexes and row
        // count; without it the grid could ask for rows that are gone.
        beginResetModel();
        goods = std::move(rows);
        endResetModel();
    }
    // The table is flat: a valid parent is a cell, and cells have no children, hence 0 here and in
    // columnCount.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(goods.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const ScalesUpload::TScalesGoods &item = goods[index.row()];
        switch (index.column()) {
        case 0:
            return item.plu;
        case 1:
            return item.plu2;
        case 2:
            return item.name;
        default:
            // Column 3, the price, always has two decimals: 12.5 is shown as 12.50.
            return QString::number(item.price, 'f', 2);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        // value() gives an empty string for a section outside the four titles, where indexing
        // would go out of bounds.
        return QStringList{"PLU", "PLU2", "Товар", "Цена"}.value(section);
    }
};

TFM_UPLOAD_MASSA_K::TFM_UPLOAD_MASSA_K(QWidget *parent)
    : QDialog(parent), plu_buttons(new QButtonGroup(this)),
      DBAdvGrid1(new TTouchGrid(this)), FDQuery1(new TGoodsModel(this)), Memo1(new QPlainTextEdit(this)),
      btn_make_csv(new TBigButton("Сформировать CSV файл", this)),
      btn_upload_scales(new TBigButton("Прогрузить весы", this)),
      btn_csv_program(new TBigButton("Программа для формирования CSV", this)),
      btn_close(new TBigButton("Закрыть", this))
{
    setObjectName("FM_UPLOAD_MASSA_K");
    RadioGroup1 = LabelControls::radio_group(this, "RadioGroup1", "Выбор типа PLU кода",
                                             {"plu (из таблицы PLU кодов)", "plu2 (из справочника товаров)"},
                                             plu_buttons);
    setWindowTitle("Прогрузка весов Масса-К");
    DBAdvGrid1->setObjectName("DBAdvGrid1");
    DBAdvGrid1->setModel(FDQuery1);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    btn_make_csv->setObjectName("btn_make_csv");
    btn_upload_scales->setObjectName("btn_upload_scales");
    btn_csv_program->setObjectName("btn_csv_program");
    btn_close->setObjectName("btn_close");

    auto *buttons = new QHBoxLayout;
    for (TBigButton *button : {btn_make_csv, btn_upload_scales, btn_csv_program, btn_close}) {
        button->setMinimumHeight(60);
        buttons->addWidget(button);
    }
    auto *page = new QVBoxLayout(this);
    page->addWidget(RadioGroup1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(DBAdvGrid1, 3);
    lists->addWidget(Memo1, 2);
    page->addLayout(lists, 1);
    page->addLayout(buttons);

    connect(plu_buttons, &QButtonGroup::idClicked, this, &TFM_UPLOAD_MASSA_K::RadioGroup1Click);
    connect(btn_make_csv, &QPushButton::clicked, this, &TFM_UPLOAD_MASSA_K::btn_make_csvClick);
    connect(btn_upload_scales, &QPushButton::clicked, this, &TFM_UPLOAD_MASSA_K::btn_upload_scalesClick);
    connect(btn_csv_program, &QPushButton::clicked, this, &TFM_UPLOAD_MASSA_K::btn_csv_programClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it needs the radio buttons and the model in place.
    FormShow();
}

void TFM_UPLOAD_MASSA_K::FormShow()
{
    bool ok = false;
    const int source = get_registry_value("massa_print_which_plu", "0").toInt(&ok);
    // A missing or non-numeric setting selects button 0. setChecked does not emit idClicked, so
    // restoring the choice does not write it back to the registry.
    if (QAbstractButton *button = plu_buttons->button(ok ? source : 0))
        button->setChecked(true);
    try {
        FDQuery1->reset(ScalesUpload::read_goods());
    } catch (const std::exception &error) {
        report_error(error);
        // Empties the grid after a failed read, so rows of an earlier load can't be taken for
        // current ones or go into the file.
        FDQuery1->reset({});
    }
}

void TFM_UPLOAD_MASSA_K::RadioGroup1Click()
{
    set_registry_value("massa_print_which_plu", QString::number(plu_buttons->checkedId()));
}

void TFM_UPLOAD_MASSA_K::btn_make_csvClick()
{
    // The checked button's id is cast straight to TPluSource, so the ids and the enumeration's
    // values have to stay in step.
    const QStringList lines =
        ScalesUpload::csv_lines(FDQuery1->goods, ScalesUpload::TPluSource(plu_buttons->checkedId()));
    // Filled before the write, so the lines can be seen even when the file can't be written.
    Memo1->setPlainText(lines.join('\n'));
    try {
        // The path follows the process's current folder at the moment of the click.
        ScalesUpload::write_file(QDir::current().filePath(ScalesUpload::file_name), lines);
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
    }
}

void TFM_UPLOAD_MASSA_K::btn_upload_scalesClick()
{
    // A failure comes back as text to show, and an empty result means there is nothing to tell.
    const QString failure = ScalesUpload::start_loader();
    if (!failure.isEmpty())
        show_message(failure);
}

void TFM_UPLOAD_MASSA_K::btn_csv_programClick()
{
    try {
        run_local_exe(ScalesUpload::loader_name + ".exe");
    } catch (const std::exception &error) {
        report_error(error);
        show_message(error_text(error));
    }
}

void TFM_UPLOAD_MASSA_K::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    for (int column : {0, 1, 3})
        DBAdvGrid1->setColumnWidth(column, narrow_column);
    // The name takes what the three narrow columns leave, less 5 pixels: a viewport of 800 gives
    // 800 - 225 - 5 = 570. One of 250 would give 20, so the minimum of 75 applies.
    DBAdvGrid1->setColumnWidth(2, std::max(narrow_column, DBAdvGrid1->viewport()->width() - 3 * narrow_column - 5));
}

void show_upload_massa_k_form()
{
    TFM_UPLOAD_MASSA_K form;
    LabelControls::cover_screen(&form);
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
}
