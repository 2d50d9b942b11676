#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSlider;

// The settings tab "Вид программы": display quality, the menu buttons' size and font, the order grid's font, the
// venue type with its preset of the order screen's hidden groups, and the window showing mode.
class TSettingsViewPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsViewPage(QWidget *parent = nullptr);

    // The hide boxes come from the current run's values before the venue type, so a stored type applies its
    // preset again.
    void load();

public slots:
    void cb_point_typeChange(int index);
    void btn_fontClick();
    void btn_save_buttonClick();
    void btn_save_grid_fontClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct THideBox
    {
        QCheckBox *box;
        bool *inMemory;
    };

    void place_sample();

    QSlider *tb_quality;
    QLineEdit *edt_btn_h;
    QLineEdit *edt_btn_w;
    QLineEdit *edt_grid_font;
    QFrame *pnl_sample;
    QPushButton *btn_sample;
    QComboBox *cb_point_type;
    QCheckBox *chk_show_modal;
    QList<THideBox> hideBoxes;   // barcode, guests, table, service, discount
};
