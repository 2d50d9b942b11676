#pragma once

#include <QWidget>

#include <memory>

class IScale45;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The equipment page "Весы": the label-barcode search and prefixes, the Massa-K scales of both model ranges with
// their connection and test, and the Shtrih-SLIM scales.
class TSettingsScalesPage : public QWidget
{
    Q_OBJECT
public:
    explicit TSettingsScalesPage(QWidget *parent = nullptr);
    ~TSettingsScalesPage() override;

    // The scales boxes from the run's values.
    void load_devices();
    void load();
    // The Massa-K port list as a scan found it, no port chosen.
    void set_ports(const QList<int> &ports);
    bool old_model_ticked() const;

signals:
    // A Massa-K box became ticked: its port list wants a scan.
    void portsWanted();

public slots:
    void btn_save_prefixClick();
    void btn_massa_testClick();
    void btn_slim_testClick();

private:
    QWidget *build_prefixes();
    QWidget *build_massa_k();
    QWidget *build_slim();
    // A Massa-K box's change: its own value and run flag, and, when ticked, the other box cleared.
    void massa_box_changed(bool ticked, QCheckBox *other, const QString &otherSetting, int &flag, int &otherFlag);
    void slim_box_changed(bool ticked);

    QCheckBox *chk_search_by_plu;
    QLineEdit *edt_prefix_w;
    QLineEdit *edt_prefix_c;
    QCheckBox *chk_massa_k;
    QCheckBox *chk_massa_k2;
    QWidget *pnl_massa_k;
    QButtonGroup *rg_massa_k_connection;
    QLineEdit *edt_massa_ip;
    QComboBox *cb_massa_com;
    QCheckBox *chk_slim;
    QPushButton *btn_slim_test;
    QPushButton *btn_slim_plu;
    // The Shtrih-SLIM driver made for the test while its box is ticked.
    std::unique_ptr<IScale45> slimScale;
};
