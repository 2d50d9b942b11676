#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The settings tab "Чеки и Отчеты": what printed documents hold, the tax percent, the three document printers and
// the template designer's buttons.
class TSettingsReceiptPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsReceiptPage(QWidget *parent = nullptr);

    void load();
    // The tab was chosen: the printer lists are filled anew.
    void fill_printer_lists();

signals:
    // A template was opened in the designer: the window closes so that the next print uses the edited file.
    void templateEdited();

public slots:
    void btn_save_taxClick();
    void btn_printer_listClick();

private:
    struct TPrinterList
    {
        QComboBox *list;
        QString setting;
        QString *inMemory;
    };

    QComboBox *add_printer_list(const char *name, const QString &caption, const QString &setting,
                                QString *inMemory);

    QList<QCheckBox *> registryBoxes;
    QCheckBox *chk_fr_like_printer;
    QCheckBox *chk_print_guest_count;
    QLineEdit *edt_tax;
    QList<TPrinterList> printerLists;   // bill, receipt, kitchen ticket
};
