#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TBigButton;

// The settings of one table on the hall map: tile height, width, shape and the relay channel (numbered from 1),
// with a sample tile.
class TFM_OBJECT_SIZE : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_OBJECT_SIZE(QWidget *parent = nullptr);

    // Shows the stored values of the table's tile.
    void load(int object_id);
    // The entered values; false when the height or width is not a whole number, the values not yet reached then
    // left as they were.
    bool read(int &height, int &width, int &shape, int &port) const;

public slots:
    void type_oClick();
    void btn_addClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void field_click(QLineEdit *field);
    void size_sample();

    QLineEdit *e_h;
    QLineEdit *e_w;
    QLineEdit *edt_port;
    QRadioButton *type_rect;
    QRadioButton *type_circle;
    QWidget *panel_preview;
    QPushButton *ex_object;
    TBigButton *btn_cancel;
    TBigButton *btn_add;
    int rounding = 0;
};

// The dialog for the table's tile (object_id 0: a new one); true when "Добавить" was pressed, with the outputs.
bool show_object_size(int &height, int &width, int &shape, int object_id, int &port);
