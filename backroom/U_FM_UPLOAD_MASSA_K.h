#pragma once

#include "backroom/ScalesUpload.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPlainTextEdit;
class TBigButton;
class TTouchGrid;

// The upload of the goods with PLU codes to the Massa-K label scales: the goods, their file, the loader.
class TFM_UPLOAD_MASSA_K : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_UPLOAD_MASSA_K(QWidget *parent = nullptr);

public slots:
    void FormShow();
    void RadioGroup1Click();
    void btn_make_csvClick();
    void btn_upload_scalesClick();
    void btn_csv_programClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGroupBox *RadioGroup1;
    QButtonGroup *plu_buttons;
    TTouchGrid *DBAdvGrid1;
    class TGoodsModel;
    TGoodsModel *FDQuery1;
    QPlainTextEdit *Memo1;
    TBigButton *btn_make_csv;
    TBigButton *btn_upload_scales;
    TBigButton *btn_csv_program;
    TBigButton *btn_close;
};

// Shows the upload maximized and modal.
void show_upload_massa_k_form();
