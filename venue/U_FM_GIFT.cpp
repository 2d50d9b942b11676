/*
 * Lets the operator pick gifts for a client and books them as a paid order with nothing received
 * from the client. show_gift_form refuses to start without a payment type for gifts, then
 * init_gift_form loads the levels and the window runs modally. A click on a level loads its gifts,
 * a click on a gift adds it to selected_gift_store and charges client_points or the level's entry
 * in gift_counts, and a deletion gives the charge back. These charges stay in memory until
 * btn_save_giftClick has save_gift_order write them in one transaction; the payment slip is
 * printed after the commit.
 */
#include "venue/U_FM_GIFT.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/database/ConnectionStatements.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_CONFIG.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_SELECT_EMPLOYEE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/U_ORDER_SLOTS.h"
#include "orders/U_WORK_BASE.h"
#include "venue/ClientQueries.h"
#include "venue/VenueGrids.h"

#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString not_saved = QStringLiteral("Не удалось сохранить счет попробуйте снова...");

QString quantity_text(double quantity)
{
    return QString::number(quantity, 'g', 15);
}

// A failed post of the points: the cloud client's substitute for a failed request, or no answer at all.
bool points_post_failed(bool answered, const QString &answer)
{
    return !answered || answer.trimmed().isEmpty() || answer == QLatin1String("empty");
}

// A post that timed out: the cloud client's "timeout", or its "Read timed out." once the request had gone, when the
// back office may have taken the points.
bool timed_out(const QString &answer)
{
    return answer == QLatin1String("timeout") || answer == QLatin1String("Read timed out.");
}

}

TFM_GIFT::TFM_GIFT(int client_id, int discount_id, int order_id, QWidget *parent)
    : QDialog(parent), gift_client_id(client_id), gift_discount_id(discount_id), order_id_g(order_id),
      grid_left(venue_grid("grid_left", {"Группа", "Стоимость"}, this)),
      grid_right(venue_grid("grid_right", {"Подарок", "Кол-во"}, this)),
      grid_selected_gifts(venue_grid("grid_selected_gifts", {"№", "Подарок", "Кол-во"}, this)),
      Label4(new QLabel(this)), btn_delete_selected_gift(new TBigButton("Удалить", this)),
      btn_close_gift(new TBigButton("Закрыть", this)), btn_save_gift(new TBigButton("Выбрать", this))
{
    setObjectName("FM_GIFT");
    setWindowTitle("Выберите подарки");
    Label4->setObjectName("Label4");
    btn_delete_selected_gift->setObjectName("btn_delete_selected_gift");
    btn_close_gift->setObjectName("btn_close_gift");
    btn_save_gift->setObjectName("btn_save_gift");
    // QDialog turns Enter into a click on an auto-default button; with the flag off, Enter cannot
    // delete, close or save by itself.
    for (TBigButton *button : {btn_delete_selected_gift, btn_close_gift, btn_save_gift})
        button->setAutoDefault(false);
    grid_selected_gifts->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid_selected_gifts->setColumnWidth(0, 30);
    grid_selected_gifts->setColumnWidth(2, 45);
    grid_selected_gifts->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The cost column has a meaning for points alone; in purchase mode each level is worth one
    // gift whatever its points_count.
    grid_left->setColumnHidden(1, !points_mode());

    const auto titled = [this](const QString &title, QWidget *content) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(title, this));
        column->addWidget(content, 1);
        return column;
    };
    auto *lists = new QHBoxLayout;
    lists->addLayout(titled("Уровень подарков", grid_left), 1);
    lists->addLayout(titled("Элементы уровня", grid_right), 1);
    lists->addLayout(titled("Выбранные подарки", grid_selected_gifts), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label4, 1);
    buttons->addWidget(btn_delete_selected_gift);
    buttons->addWidget(btn_close_gift);
    buttons->addWidget(btn_save_gift);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(grid_left, &QTableWidget::cellClicked, this, &TFM_GIFT::grid_leftCellClick);
    connect(grid_right, &QTableWidget::cellClicked, this, &TFM_GIFT::grid_rightCellClick);
    connect(btn_delete_selected_gift, &QPushButton::clicked, this, &TFM_GIFT::btn_delete_selected_giftClick);
    connect(btn_close_gift, &QPushButton::clicked, this, &TFM_GIFT::btn_close_giftClick);
    connect(btn_save_gift, &QPushButton::clicked, this, &TFM_GIFT::btn_save_giftClick);
}

void TFM_GIFT::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (quality_visible == 0)
        apply_plain_display(this);
}

bool TFM_GIFT::init_gift_form()
{
    try {
        bool number = false;
        // A setting that is not a positive number, such as "abc" or "0", falls back to 12 points.
        const int size = get_registry_value("sales_quantity_size", QString()).toInt(&number);
        QFont font = grid_left->font();
        font.setPointSize(number && size > 0 ? size : 12);
        for (QTableWidget *grid : {grid_left, grid_right, grid_selected_gifts})
            grid->setFont(font);
        client_points = get_client_points(gift_client_id);
        // The balance at opening stays here untouched while client_points falls with each pick;
        // save_gift_order takes their difference as the points spent.
        prot_client_points = client_points;
        select_gifts_level();
        if (levels.isEmpty()) {
            show_message("Нехватает баллов для выбора подарка...");
            return false;
        }
        selected_gift_store.clear();
        fill_selected_gifts_grid();
        return true;
    } catch (const std::exception &error) {
        show_message(error_text(error));
        return false;
    }
}

// Rebuilds the levels and, in purchase mode, the allowance of one gift per level, then opens the
// first level. It resets the allowances without looking at selected_gift_store, so init_gift_form
// empties the store right after it.
void TFM_GIFT::select_gifts_level()
{
    const QSqlDatabase con = DM_BASE->dbConnect();
    gift_counts.clear();
    levels = points_mode() ? points_levels(con, gift_discount_id, client_points) : purchase_levels(con, order_id_g);
    QList<QStringList> rows;
    for (const gift_level &level : levels) {
        rows.append({level.name, QString::number(level.points_count)});
        if (!points_mode())
            gift_counts.append({level.id, 1});
    }
    fill_striped_rows(grid_left, rows);
    // With -1 grid_rightCellClick takes no gift, which holds when there is no level to charge.
    current_level = -1;
    if (levels.isEmpty())
        return;
    // setCurrentCell does not emit cellClicked, so the level, the counter and the gift list are
    // set by hand below.
    grid_left->setCurrentCell(0, 0);
    current_level = 0;
    show_counter(0);
    select_gift_items(levels.first().id);
}

// The points balance is common to all levels, so the index matters in purchase mode alone; there
// an index out of range, such as -1, leaves the label as it was.
void TFM_GIFT::show_counter(int index)
{
    if (points_mode())
        Label4->setText("Осталось баллов: " + QString::number(client_points));
    else if (index >= 0 && index < levels.size())
        Label4->setText("Осталось подарков: " + QString::number(get_level_status(levels[index].id)));
}

void TFM_GIFT::select_gift_items(int level_id)
{
    gifts = level_gifts(DM_BASE->dbConnect(), level_id);
    QList<QStringList> rows;
    for (const gift_item &gift : gifts)
        rows.append({gift.item_name, quantity_text(gift.quantity)});
    fill_striped_rows(grid_right, rows);
}

// Rows follow the order of selected_gift_store, so a grid row is also the store index that the
// deletion uses; the number shown is one higher.
void TFM_GIFT::fill_selected_gifts_grid()
{
    QList<QStringList> rows;
    for (int i = 0; i < selected_gift_store.size(); ++i)
        rows.append({QString::number(i + 1), selected_gift_store[i].item_name,
                     quantity_text(selected_gift_store[i].count)});
    fill_striped_rows(grid_selected_gifts, rows);
}

int TFM_GIFT::get_level_status(int level_id) const
{
    for (const gift_count_struct &count : gift_counts)
        if (count.gift_level_id == level_id)
            return count.points_count;
    return 0;
}

// Takes quantity off the level's allowance, and a negative quantity gives it back: a pick turns 1
// into 0, and deleting that gift with -1 makes it 1 - 1 + 1 = 1 again.
void TFM_GIFT::set_status_gift_count(int level_id, double quantity)
{
    for (gift_count_struct &count : gift_counts)
        if (count.gift_level_id == level_id)
            count.points_count = qRound(count.points_count - quantity);
}

// Gives -1 for an id that is not among the levels, so test the result before indexing with it.
int TFM_GIFT::level_index(int level_id) const
{
    for (int i = 0; i < levels.size(); ++i)
        if (levels[i].id == level_id)
            return i;
    return -1;
}

void TFM_GIFT::grid_leftCellClick(int row, int)
{
    if (row < 0 || row >= levels.size())
        return;
    current_level = row;
    try {
        select_gift_items(levels[row].id);
    } catch (const std::exception &error) {
        show_message(error_text(error));
    }
    show_counter(row);
}

void TFM_GIFT::grid_rightCellClick(int row, int)
{
    if (row < 0 || row >= gifts.size() || current_level < 0)
        return;
    const gift_level &level = levels[current_level];
    // The charge must be covered before the gift is added, which keeps client_points from going
    // negative. With 50 points and a level costing 30, the first click leaves 20 and a second is
    // ignored because 20 < 30.
    if (points_mode() ? client_points < level.points_count : get_level_status(level.id) < 1)
        return;
    order_table_struct line;
    line.item_id = gifts[row].item_id;
    line.item_name = gifts[row].item_name;
    line.count = gifts[row].quantity;
    // The level travels with the line, so a deletion can credit the right level even when another
    // one is open by then.
    line.gift_level_id = gifts[row].level_id;
    selected_gift_store.append(line);
    if (points_mode())
        client_points -= level.points_count;
    else
        set_status_gift_count(level.id, 1);
    show_counter(current_level);
    fill_selected_gifts_grid();
}

void TFM_GIFT::btn_delete_selected_giftClick()
{
    const int row = grid_selected_gifts->currentRow();
    if (row < 0 || row >= selected_gift_store.size())
        return;
    const int level_id = selected_gift_store[row].gift_level_id;
    const int index = level_index(level_id);
    // Points mode also reopens the gift's level, so that the refund and the lists agree on screen.
    // The click handler is called directly because setCurrentCell does not trigger it.
    if (points_mode()) {
        if (index >= 0) {
            grid_left->setCurrentCell(index, 0);
            grid_leftCellClick(index, 0);
            client_points += levels[index].points_count;
        }
    } else {
        // The open level stays as it is here, so the counter shown below is that of the open
        // level, which may differ from the one credited.
        set_status_gift_count(level_id, -1);
    }
    selected_gift_store.removeAt(row);
    show_counter(current_level);
    fill_selected_gifts_grid();
}

void TFM_GIFT::btn_close_giftClick()
{
    if (show_message("Вы не выбрали подарки!\n\rДействительно выйти?", "dlg"))
        done(mr_close);
}

// Runs in a fixed order: employee, cloud sign-in, order, points post, local balance, payment,
// fiscal check, commit. Each return before the commit leaves the transaction to its guard, which
// rolls it back. order_id is set after the commit alone, and points_line stays empty in purchase
// mode.
bool TFM_GIFT::save_gift_order(QString &points_line, int &order_id)
{
    order_header_struct header;
    header.change_id = DM_BASE->get_change_id();
    header.employee_id = current_emp_id;
    header.client_id = gift_client_id;
    header.guest_count = 1;
    header.idap = point_id;
    header.wpid = workplace_id;
    // Without a signed-in employee the operator has to name one; this comes before the
    // transaction, so a refusal leaves nothing to undo.
    if (header.employee_id == 0) {
        QString name;
        if (!select_employee(header.employee_id, name)) {
            show_message("Вы не выбрали сотрудника за которым будет закреплен счет! Повторите попытку выдачи "
                         "подарков...");
            return false;
        }
    }
    const QSqlDatabase con = DM_BASE->dbConnect();
    // Signed in before the transaction: the sign-in records the account on the connection, which would end an
    // open MySQL transaction.
    if (points_mode() && !DM_HTTP->auth(con)) {
        show_message(not_saved);
        return false;
    }
    TTransaction transaction(con);
    header.id = DM_WORK_BASE->save_to_base(header, selected_gift_store, QString());
    // Id 0 counts as a failed save; the post, the payment and the fiscal check below all need a
    // real id.
    if (header.id == 0)
        return false;
    if (points_mode()) {
        // Opening with 100 points and picking two gifts at 30 leaves client_points at 40, so 100 -
        // 40 = 60 is posted and spent.
        const int spent = prot_client_points - client_points;
        // Read ahead of spend_client_points, because the receipt line starts with the balance
        // before the spending, as in "100-60=40".
        const int before = get_client_points(gift_client_id);
        const QString created = order_creation_text(con, header.id);
        bool answered = false;
        const QString answer = DM_HTTP->postQuery(
            "/front/php_local/set_gift_points.php",
            {"employee_id=" + QString::number(header.employee_id), "client_id=" + QString::number(gift_client_id),
             "orderid=0", "idlink=" + QString::number(header.id) + created, "value=" + QString::number(spent)},
            10000, answered);
        // The local balance is touched after the back office has answered, so a failed post leaves
        // it as it was.
        if (points_post_failed(answered, answer)) {
            show_message(not_saved
                         + (timed_out(answer) ? QStringLiteral("\r\nБаллы могли быть списаны, проверьте перед повтором!")
                                              : QString()));
            return false;
        }
        try {
            spend_client_points(con, gift_client_id, spent);
        } catch (const std::exception &error) {
            show_message(not_saved + error_text(error));
            return false;
        }
        points_line = QString::number(before) + "-" + QString::number(spent) + "=" + QString::number(client_points);
    }
    // The gift order is paid with the gift payment type and no money from the client;
    // show_gift_form has already made sure that the type is not 0.
    header.payment_id = giftpaytype;
    header.sum_from_client = 0;
    if (!DM_WORK_BASE->pay_order(header, 1))
        return false;
    // With use_FR at 1 the sum is checked first, and a failed check keeps the receipt from being
    // printed. An unset print slot counts as "ok", so the order can still be committed.
    if (use_FR == 1
        && (!DM_WORK_BASE->check_sum(header.id)
            || (print_fiscal_check_slot ? print_fiscal_check_slot(header.id, "sale") : QStringLiteral("ok"))
                   != QLatin1String("ok"))) {
        show_message("Ошибка сохранения счета! ");
        return false;
    }
    transaction.commit();
    order_id = header.id;
    return true;
}

// The cheap refusals come first, before the wait window opens. The internet is required in both
// modes, although the points post happens in points mode alone.
void TFM_GIFT::btn_save_giftClick()
{
    if (selected_gift_store.isEmpty()) {
        show_message("Вы не выбрали подарки...");
        return;
    }
    if (!DM_HTTP->check_internet_connection()) {
        show_message("Для выбора подарка необходим интернет...");
        return;
    }
    QString points_line;
    int order_id = 0;
    bool saved = false;
    show_wait_form();
    // Exceptions are caught inside the wait window's span, so close_wait_form runs whether the
    // save succeeds, is refused or throws.
    try {
        saved = save_gift_order(points_line, order_id);
    } catch (const std::exception &error) {
        // The guard has rolled back what the error left open.
        report_error(error);
        show_message(not_saved + error_text(error));
    }
    close_wait_form();
    if (!saved)
        return;
    if (printorderpay == 1 && print_ord_pay_slot) {
        // The order is committed by now, so a print failure is just reported and the window still
        // closes with mr_ok; staying open would invite saving the same gifts twice.
        try {
            print_ord_pay_slot(order_id, DM_BASE->dbConnect(), points_line, false);
        } catch (const std::exception &error) {
            show_message("Счет был сохранен! Но произошла ошибка при печати счета об оплате!\r\n"
                         + error_text(error));
        }
    }
    done(mr_ok);
}

bool show_gift_form(int client_id, int discount_id, int order_id)
{
    // save_gift_order pays with this type, so its absence is refused before the window is even
    // built.
    if (giftpaytype == 0) {
        show_message("Тип оплаты для подарков не выбран...");
        return false;
    }
    TFM_GIFT form(client_id, discount_id, order_id);
    if (!form.init_gift_form())
        return false;
    // A bare X server has no window manager to maximize it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        form.setGeometry(screen->availableGeometry());
    form.setWindowState(Qt::WindowMaximized);
    return form.exec() == mr_ok;
}

// Inside TFM_GIFT the name client_points means the int field and hides the query of the same name;
// the class reaches the query through this function.
int get_client_points(int client_id)
{
    return client_points(DM_BASE->dbConnect(), client_id);
}
