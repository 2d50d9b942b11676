/*
 * Shows a caller's list in a modal dialog and turns the selected row back into an id. The grid's
 * current row is the only state: the starting id, the move buttons and the search all set it, and
 * current_id reads it. pick_reference_row runs the whole exchange and needs the list to live until
 * the dialog has closed.
 */
#include "backroom/U_FM_SELECT_ITEM.h"

#include "backroom/BackroomControls.h"
#include "backroom/TitledColumns.h"
#include "backroom/U_DM_DELIVERY.h"
#include "core/base/U_MULTILANG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QString caption(int entry, const QString &built_in)
{
    return dictionary_caption(12, entry, built_in);
}

}

TFM_SELECT_ITEM::TFM_SELECT_ITEM(QStandardItemModel *source, const QString &title, int current_id, QWidget *parent)
    : TTouchDialog(parent),
      source(source),
      DBGGrid(new TTouchGrid(this)),
      lbl_search(new QLabel(caption(5, "Поиск:"), this)),
      edt_search(new QLineEdit(this)),
      Image2(named_button(this, "Image2", "...")),
      Image8(named_button(this, "Image8", "X")),
      btn_Up(named_button(this, "btn_Up", caption(3, "Вверх"))),
      btn_Down(named_button(this, "btn_Down", caption(4, "Вниз"))),
      btn_Select(named_button(this, "btn_Select", caption(1, "Выбрать"))),
      btn_Cancel(named_button(this, "btn_Cancel", caption(2, "Отмена")))
{
    setObjectName("FM_SELECT_ITEM");
    setWindowTitle(title);
    DBGGrid->setObjectName("DBGGrid");
    // Row numbers of the grid are used directly on source in current_id, move_by and the search,
    // so this model has to keep the rows in the source's order.
    DBGGrid->setModel(new TTitledColumns(source, {{1, title}}, this));
    // Only column 1, the name, stays visible: of four columns, 0, 2 and 3 are hidden.
    DBGGrid->setColumnHidden(0, true);
    for (int column = 2; column < source->columnCount(); ++column)
        DBGGrid->setColumnHidden(column, true);
    // An id that is not in the list gives a negative row, and then no row is selected here.
    const int row = TDM_DELIVERY::row_of(source, current_id);
    if (row >= 0)
        DBGGrid->selectRow(row);
    edt_search->setObjectName("edt_search");

    auto *search = new QHBoxLayout;
    search->addWidget(lbl_search);
    search->addWidget(edt_search, 1);
    search->addWidget(Image2);
    search->addWidget(Image8);
    auto *moves = new QHBoxLayout;
    moves->addWidget(btn_Up);
    moves->addWidget(btn_Down);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGGrid, 1);
    layout->addLayout(moves);
    layout->addLayout(half_button_bar(btn_Cancel, btn_Select));
    resize(600, 650);

    connect(btn_Select, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Up, &QPushButton::clicked, this, [this] { move_by(-1); });
    connect(btn_Down, &QPushButton::clicked, this, [this] { move_by(1); });
    connect(edt_search, &QLineEdit::textChanged, this, &TFM_SELECT_ITEM::edt_searchChange);
    connect(Image2, &QPushButton::clicked, this, &TFM_SELECT_ITEM::Image2Click);
    connect(Image8, &QPushButton::clicked, edt_search, &QLineEdit::clear);
}

int TFM_SELECT_ITEM::current_id() const
{
    return TDM_DELIVERY::id_at(source, DBGGrid->currentRow());
}

void TFM_SELECT_ITEM::move_by(int step)
{
    // A step past either end is dropped, not wrapped: in a list of 5, moving down from row 4 gives
    // 5 and changes nothing.
    const int row = DBGGrid->currentRow() + step;
    if (row >= 0 && row < source->rowCount())
        DBGGrid->selectRow(row);
}

void TFM_SELECT_ITEM::edt_searchChange(const QString &text)
{
    // The first match from the top wins: with Anna, Boris and Bella, "b" selects Boris and "be"
    // selects Bella. Empty text matches row 0, so clearing the field returns to the top. Without a
    // match the selection stays.
    for (int row = 0; row < source->rowCount(); ++row)
        if (source->index(row, 1).data().toString().startsWith(text, Qt::CaseInsensitive)) {
            DBGGrid->selectRow(row);
            return;
        }
}

void TFM_SELECT_ITEM::Image2Click()
{
    // A changed text fires textChanged, which runs the search, so no call is needed here.
    edt_search->setText(get_virtual_board_text());
}

bool pick_reference_row(QStandardItemModel *source, const QString &title, int &current_id)
{
    TFM_SELECT_ITEM form(source, title, current_id);
    const bool chosen = form.exec() == QDialog::Accepted;
    // For an empty list the form would answer 0, so the caller's id is left as it was. Otherwise
    // it changes after a cancel too, and only the returned value tells the two apart.
    if (source->rowCount() > 0)
        current_id = form.current_id();
    return chosen;
}
