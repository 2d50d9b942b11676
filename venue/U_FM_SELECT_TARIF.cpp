/*
 * Shows the tariffs allowed at a table at the given time and returns the id of the selected one.
 * select_tarif loads the list before exec, show_tariffs keeps it in rows beside the grid, and
 * chosen_tariff maps the current grid row back to an id. A failed load is only logged, and the
 * dialog then opens with an empty list.
 */
#include "venue/U_FM_SELECT_TARIF.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/WindowPresentation.h"
#include "venue/HallMapStyle.h"

#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TFM_SELECT_TARIF::TFM_SELECT_TARIF(QWidget *parent)
    : QDialog(parent), dbgrid1(hall_grid("dbgrid1", {"Тариф", "Интервал", "Стоимость"}, this)),
      btn_select(hall_button("btn_select", "Выбрать", this)), btn_cancel(hall_button("btn_cancel", "Отмена", this))
{
    setObjectName("FM_SELECT_TARIF");
    setWindowTitle("Выбор сотрудника");
    // A session needs its tariff: there is no way out without one.
    btn_cancel->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgrid1, 1);
    layout->addWidget(btn_select);
    layout->addWidget(btn_cancel);
    connect(btn_select, &QPushButton::clicked, this, [this] { done(mr_ok); });
}

void TFM_SELECT_TARIF::show_tariffs(const QList<hall_tariff> &tariffs)
{
    rows = tariffs;
    dbgrid1->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        dbgrid1->setItem(row, 0, new QTableWidgetItem(rows[row].name));
        dbgrid1->setItem(row, 1, new QTableWidgetItem(QString::number(rows[row].interval)));
        dbgrid1->setItem(row, 2, new QTableWidgetItem(QString::number(rows[row].price)));
    }
    // With the first row selected at once, pressing btn_select without touching the grid takes the
    // first tariff.
    if (!rows.isEmpty())
        dbgrid1->selectRow(0);
}

int TFM_SELECT_TARIF::chosen_tariff() const
{
    // With ids 7 and 9 in rows, current row 1 gives 9; no current row (-1) gives 0.
    const int row = dbgrid1->currentRow();
    return row >= 0 && row < rows.size() ? rows[row].id : 0;
}

// Swallows the keys that reach the dialog, so Escape does not reject it as QDialog would by
// default.
void TFM_SELECT_TARIF::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void TFM_SELECT_TARIF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (quality_visible == 0)
        apply_plain_display(this);
}

bool select_tarif(int &tarif_id, int object_id, const QDateTime &now)
{
    TFM_SELECT_TARIF form;
    try {
        form.show_tariffs(table_tariffs(object_id, now));
    } catch (const std::exception &error) {
        write_screen_log(error_text(error));
    }
    if (form.exec() != mr_ok)
        return false;
    tarif_id = form.chosen_tariff();
    return true;
}
