#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>

#include "venue/HallMapSessions.h"

class QTableWidget;
class TBigButton;

// The tariff of a new session: the tariffs allowed at the table; one must be chosen.
class TFM_SELECT_TARIF : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_SELECT_TARIF(QWidget *parent = nullptr);

    void show_tariffs(const QList<hall_tariff> &tariffs);
    // The current row's tariff, 0 when the list is empty.
    int chosen_tariff() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTableWidget *dbgrid1;
    TBigButton *btn_select;
    TBigButton *btn_cancel;
    QList<hall_tariff> rows;
};

// True when "Выбрать" was pressed, with the tariff in tarif_id; tarif_id untouched otherwise.
bool select_tarif(int &tarif_id, int object_id, const QDateTime &now);
