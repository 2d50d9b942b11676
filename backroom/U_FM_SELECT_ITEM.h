#pragma once

#include "core/touch/TouchDialog.h"

class QLabel;
class QLineEdit;
class QStandardItemModel;
class TBigButton;
class TTouchGrid;

// Chooses one row of a reference list (id, name) by its name: "Выбрать", "Отмена", "Вверх", "Вниз" and a search
// that moves to the first name beginning with the typed text.
class TFM_SELECT_ITEM : public TTouchDialog
{
    Q_OBJECT
public:
    TFM_SELECT_ITEM(QStandardItemModel *source, const QString &title, int current_id, QWidget *parent = nullptr);

    // The id of the row last shown; 0 when the list is empty.
    int current_id() const;

private slots:
    void edt_searchChange(const QString &text);
    void Image2Click();

private:
    void move_by(int step);

    QStandardItemModel *source;
    TTouchGrid *DBGGrid;
    QLabel *lbl_search;
    QLineEdit *edt_search;
    TBigButton *Image2;
    TBigButton *Image8;
    TBigButton *btn_Up;
    TBigButton *btn_Down;
    TBigButton *btn_Select;
    TBigButton *btn_Cancel;
};

// Shows the picker on the list from the row of current_id and answers whether "Выбрать" closed it; current_id
// becomes the id of the row last shown however it was closed.
bool pick_reference_row(QStandardItemModel *source, const QString &title, int &current_id);
