/*
 * Builds the scales page and keeps three things in step: the registry, the run's variables and the
 * widgets. The two Massa-K boxes exclude each other; ticking either shows the shared connection
 * panel and emits portsWanted, and set_ports() takes the resulting list. load_devices() shows the
 * run's scales flags, while load() reads the remaining fields from the registry. The Massa-K test
 * opens a driver into the run's scale object and stores the connection once that succeeds.
 */
#include "core/mainwin/settings/SettingsScalesPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/base/RegistrySettings.h"
#include "core/mainwin/U_MAIN_SLOTS.h"
#include "core/mainwin/settings/SettingsControls.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "platform/DeviceDrivers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Each name is used twice, as its own box's setting and as the one the other box resets to "0", so
// both uses must stay the same.
const QString massaSetting = QStringLiteral("slim_massa");
const QString massa2Setting = QStringLiteral("slim_massa2");

// A value stored as empty counts as missing, so a field saved blank shows its fallback at the next
// load().
QString stored_or(const QString &setting, const QString &fallback)
{
    const QString stored = get_registry_value(setting, QString());
    return stored.isEmpty() ? fallback : stored;
}

// A new driver of the model range in place of the run's one, opened at the connection; answers its code.
int open_massa_k(std::unique_ptr<IScale> &scale, const QString &driver, const QString &connection)
{
    // The new driver is created before the old one is destroyed by the assignment. If creation
    // throws, the run keeps the driver it had.
    scale = DeviceDrivers::createMassaK(driver);
    scale->setConnection(connection);
    return scale->OpenConnection();
}

}

TSettingsScalesPage::TSettingsScalesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_scales");
    auto *layout = new QVBoxLayout(this);
    chk_search_by_plu = add_registry_box(layout, "chk_search_by_plu", "Поиск по PLU коду (при сканировании этикетки)",
                                         "search_by_plu", [](bool ticked) { search_by_plu = ticked ? 1 : 0; });
    layout->addWidget(build_prefixes());
    layout->addWidget(build_massa_k());
    layout->addWidget(build_slim());
    layout->addStretch();
}

// Defined here because the header only forward-declares IScale45, and std::unique_ptr needs the
// complete type to delete it.
TSettingsScalesPage::~TSettingsScalesPage() = default;

// Typing in these fields changes nothing by itself; btn_save_prefixClick() puts both into use.
QWidget *TSettingsScalesPage::build_prefixes()
{
    auto *group = new QGroupBox("Префикс для штрих-кодов");
    auto *layout = new QVBoxLayout(group);
    edt_prefix_w = add_keypad_field(layout, "edt_prefix_w", "btn_prefix_w_keypad", "Весовой:", "Префикс весовой");
    edt_prefix_c = add_keypad_field(layout, "edt_prefix_c", "btn_prefix_c_keypad", "Штучный:", "Префикс штучный");
    connect(add_button(layout, "btn_save_prefix", "Сохранить"), &QPushButton::clicked, this,
            &TSettingsScalesPage::btn_save_prefixClick);
    return group;
}

QWidget *TSettingsScalesPage::build_massa_k()
{
    auto *group = new QWidget;
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    // The lambda names chk_massa_k2 before that box exists. It captures this and reads the member
    // when it runs, so it must not run until both boxes are created.
    chk_massa_k = add_registry_box(layout, "chk_massa_k", "Электронные весы Масса-К (старый модельный ряд)",
                                   massaSetting, [this](bool ticked) {
                                       massa_box_changed(ticked, chk_massa_k2, massa2Setting, use_massa_k,
                                                         use_massa_k2);
                                   });
    // The mirror of the box above: own flag and other flag change places, and the other box and
    // setting are those of the old range.
    chk_massa_k2 = add_registry_box(layout, "chk_massa_k2", "Электронные весы Масса-К (новый модельный ряд)",
                                    massa2Setting, [this](bool ticked) {
                                        massa_box_changed(ticked, chk_massa_k, massaSetting, use_massa_k2,
                                                          use_massa_k);
                                    });

    pnl_massa_k = new QWidget;
    pnl_massa_k->setObjectName("pnl_massa_k");
    pnl_massa_k->hide();
    auto *connection = new QGridLayout(pnl_massa_k);
    rg_massa_k_connection = new QButtonGroup(pnl_massa_k);
    rg_massa_k_connection->setObjectName("rg_massa_k_connection");
    auto *byCom = new QRadioButton("Виртуальный COM порт");
    byCom->setObjectName("rb_massa_com");
    // Checked before idToggled is connected below, so building the page writes nothing to the
    // registry.
    byCom->setChecked(true);
    auto *byIp = new QRadioButton("IP адрес");
    byIp->setObjectName("rb_massa_ip");
    // These ids are stored under massa_k_com_or_ip, 0 for the COM port and 1 for the IP address,
    // and load() compares with "1". Renumbering them would misread saved settings.
    rg_massa_k_connection->addButton(byCom, 0);
    rg_massa_k_connection->addButton(byIp, 1);
    cb_massa_com = new QComboBox;
    cb_massa_com->setObjectName("cb_massa_com");
    edt_massa_ip = new QLineEdit;
    edt_massa_ip->setObjectName("edt_massa_ip");
    // Restricts typing to digits and dots; it does not check that the text forms a complete
    // address.
    edt_massa_ip->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edt_massa_ip));
    connection->addWidget(byCom, 0, 0);
    connection->addWidget(byIp, 0, 1);
    connection->addWidget(cb_massa_com, 1, 0);
    connection->addWidget(edt_massa_ip, 1, 1);
    auto *buttons = new QHBoxLayout;
    QPushButton *upload = add_button(buttons, "btn_massa_plu", "Прогрузить PLU");
    // Enabled according to whether the slot is set while the page is being built. The click tests
    // it again before calling.
    upload->setEnabled(bool(show_upload_massa_k_form_slot));
    connect(upload, &QPushButton::clicked, this, [] {
        if (show_upload_massa_k_form_slot)
            show_upload_massa_k_form_slot();
    });
    connect(add_button(buttons, "btn_massa_test", "Тест подключения"), &QPushButton::clicked, this,
            &TSettingsScalesPage::btn_massa_testClick);
    connection->addLayout(buttons, 2, 0, 1, 2);
    // A switch reports both buttons, the one turned off and the one turned on. Going from COM to
    // IP, id 0 is skipped as unchecked, then id 1 sets massa_k_by_ip to true and stores "1".
    connect(rg_massa_k_connection, &QButtonGroup::idToggled, this, [](int id, bool checked) {
        if (!checked)
            return;
        massa_k_by_ip = id == 1;
        set_registry_value("massa_k_com_or_ip", QString::number(id));
    });
    layout->addWidget(pnl_massa_k);
    return group;
}

QWidget *TSettingsScalesPage::build_slim()
{
    auto *group = new QWidget;
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    chk_slim = add_registry_box(layout, "chk_slim", "Использовать весы ШТРИХ-Slim", "slim",
                                [this](bool ticked) { slim_box_changed(ticked); });
    auto *buttons = new QHBoxLayout;
    btn_slim_test = add_button(buttons, "btn_slim_test", "Тест подключения");
    // Left open: these scales take no PLU upload from here.
    btn_slim_plu = add_button(buttons, "btn_slim_plu", "Прогрузить PLU");
    btn_slim_plu->setEnabled(false);
    // Both buttons stay hidden until slim_box_changed() sees a tick.
    btn_slim_test->hide();
    btn_slim_plu->hide();
    connect(btn_slim_test, &QPushButton::clicked, this, &TSettingsScalesPage::btn_slim_testClick);
    layout->addLayout(buttons);
    return group;
}

// Called with the changed box's own flag and the other box's widget, setting and flag. Unticking
// clears just its own flag and hides the panel, so it is possible for neither range to be in use.
void TSettingsScalesPage::massa_box_changed(bool ticked, QCheckBox *other, const QString &otherSetting, int &flag,
                                            int &otherFlag)
{
    flag = ticked ? 1 : 0;
    if (!ticked) {
        pnl_massa_k->hide();
        return;
    }
    // The other range is cleared in all three places: registry, run flag and box. Ticking the new
    // range while the old is on leaves use_massa_k2 at 1, use_massa_k at 0 and slim_massa at "0".
    set_registry_value(otherSetting, "0");
    otherFlag = 0;
    other->setChecked(false);
    // Shown after the other box is unticked: should that run the other box's handler, the handler
    // hides this same panel.
    pnl_massa_k->show();
    emit portsWanted();
}

void TSettingsScalesPage::slim_box_changed(bool ticked)
{
    use_slim_scale = ticked ? 1 : 0;
    btn_slim_test->setVisible(ticked);
    btn_slim_plu->setVisible(ticked);
    // The previous driver is released before another is made. If creation fails, the pointer stays
    // empty, and btn_slim_testClick() checks for that.
    slimScale.reset();
    if (!ticked)
        return;
    try {
        slimScale = DeviceDrivers::createScale45();
    } catch (const std::exception &error) {
        const QString text = "Не удалось загрузить драйвер весов Штрих-СЛИМ, Scale45! " + error_text(error);
        show_message(text);
        write_screen_log(text);
    }
}

void TSettingsScalesPage::load_devices()
{
    load_box(chk_slim, use_slim_scale == 1);
    load_box(chk_massa_k, use_massa_k == 1);
    load_box(chk_massa_k2, use_massa_k2 == 1);
}

// Checking the IP button fires idToggled, which also sets massa_k_by_ip. For a stored value other
// than "1" the radio buttons are left as they are.
void TSettingsScalesPage::load()
{
    load_box(chk_search_by_plu, registry_ticked("search_by_plu"));
    if (get_registry_value("massa_k_com_or_ip", QString()) == QLatin1String("1"))
        rg_massa_k_connection->button(1)->setChecked(true);
    edt_massa_ip->setText(stored_or("massa_k_ip", "192.168.0.132"));
    edt_prefix_w->setText(stored_or("prefix_w", "22"));
    edt_prefix_c->setText(stored_or("prefix_c", "21"));
}

void TSettingsScalesPage::set_ports(const QList<int> &ports)
{
    cb_massa_com->clear();
    for (int port : ports)
        cb_massa_com->addItem("COM" + QString::number(port));
    // Adding to an empty combo selects its first item, so the selection is taken back here. Until
    // the user picks a port, currentText() is empty.
    cb_massa_com->setCurrentIndex(-1);
}

bool TSettingsScalesPage::old_model_ticked() const
{
    return chk_massa_k->isChecked();
}

void TSettingsScalesPage::btn_save_prefixClick()
{
    // Both prefixes go to the registry and to the run together, so new ones apply without a
    // restart.
    set_registry_value("prefix_w", edt_prefix_w->text());
    set_registry_value("prefix_c", edt_prefix_c->text());
    prefix_w = edt_prefix_w->text();
    prefix_c = edt_prefix_c->text();
}

void TSettingsScalesPage::btn_massa_testClick()
{
    const QString port = cb_massa_com->currentText();
    const QString connection = massa_k_by_ip ? edt_massa_ip->text() : port;
    // Stays -1 when neither Massa-K flag is 1, which the check below treats as a failed
    // connection. An answer of 0 is success.
    int answer = -1;
    try {
        if (use_massa_k == 1)
            answer = open_massa_k(scale_massa_k, DeviceDrivers::massaK, connection);
        if (use_massa_k2 == 1)
            answer = open_massa_k(scale_massa_k2, DeviceDrivers::massaK2, connection);
    } catch (const std::exception &error) {
        // A scales driver that is not installed here.
        report_error("Ошибка при подключении к весам МАССА-К: ", error);
        return;
    }
    if (answer != 0) {
        show_message("Подключение к весам МАССА-К по порту " + port + " НЕ удалось!");
        return;
    }
    // Reached after a successful opening, so a failed test leaves the stored connection alone. The
    // key follows the kind of connection: with COM3 chosen, "COM3" goes under massa_k_com.
    set_registry_value(massa_k_by_ip ? "massa_k_ip" : "massa_k_com", connection);
    show_message("Подключение к весам МАССА-К по порту " + port + " успешно удалось! СОМ порт был сохранен!");
}

void TSettingsScalesPage::btn_slim_testClick()
{
    // Empty while the box is unticked or when its driver could not be created.
    if (slimScale)
        slimScale->ShowProperties();
}
