// The order screen's deferred orders: one tab per order, a last tab "   +" for a new one. The order of the tab being
// left goes to d_order_temp / t_order_temp, and the order of the tab entered comes back from there.
#include "orders/U_SALES.h"

#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "orders/DeferredOrders.h"
#include "orders/U_WORK_BASE.h"

#include <QFrame>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace {

const QString new_order_caption = QStringLiteral("Новый счет");
const QString plus_caption = QStringLiteral("   +");
constexpr int plus_tag = -1;

// A changed order goes to the deferred tables unless it is a new one without lines.
bool deferred_save_needed(const TFM_SALES &form)
{
    return (form.was_modyfied_h || form.was_modyfied_t) && (form.order_header.id != 0 || !form.order_table.isEmpty());
}

}

int TFM_SALES::tab_tag(int index) const
{
    return index >= 0 && index < div_tab->count() ? div_tab->tabBar()->tabData(index).toInt() : 0;
}

void TFM_SALES::set_tab(int index, int tag, const QString &caption)
{
    if (index < 0 || index >= div_tab->count())
        return;
    div_tab->tabBar()->setTabData(index, tag);
    div_tab->setTabText(index, caption);
}

int TFM_SALES::deferred_tab_id() const
{
    return std::max(0, tab_tag(div_tab->currentIndex()));
}

void TFM_SALES::show_tab(int index)
{
    const QSignalBlocker silent(div_tab);
    div_tab->setCurrentIndex(index);
    tab_index_shown = div_tab->currentIndex();
}

void TFM_SALES::remove_tab(int index)
{
    const QSignalBlocker silent(div_tab);
    QWidget *page = div_tab->widget(index);
    div_tab->removeTab(index);
    delete page;
    tab_index_shown = div_tab->currentIndex();
}

void TFM_SALES::add_new_tab(int temp_order_id, bool use_init_form)
{
    int index = 0;
    {
        const QSignalBlocker silent(div_tab);
        index = div_tab->addTab(new QWidget(div_tab), new_order_caption);
    }
    set_tab(index, temp_order_id, new_order_caption);
    show_tab(index);
    if (temp_order_id == 0)
        add_new_tab_plus();
    if (use_init_form)
        init_form(true, false);
}

void TFM_SALES::add_new_tab_plus()
{
    int index = 0;
    {
        const QSignalBlocker silent(div_tab);
        index = div_tab->addTab(new QWidget(div_tab), plus_caption);
    }
    set_tab(index, plus_tag, plus_caption);
    div_tab->setProperty("Tag", index);
}

void TFM_SALES::restoreTempOrders()
{
    while (div_tab->count() > 0)
        remove_tab(0);
    div_tab->show();
    QVector<deferred_order> orders;
    try {
        orders = deferred_orders();
        for (qsizetype i = 0; i < orders.size(); ++i) {
            add_new_tab(orders[i].id, i == 0);
            set_tab(int(i), orders[i].id, deferred_order_caption(orders[i].id));
        }
    } catch (const std::exception &error) {
        report_error("Ошибка при загрузке отложенных счетов: ", error);
        show_message("Ошибка при загрузке отложенных счетов! " + error_text(error));
    }
    if (div_tab->count() == 0) {
        add_new_tab(0, false);
        return;
    }
    add_new_tab_plus();
    show_tab(0);
    div_tabChange();
}

void TFM_SALES::tab_switched(int index)
{
    // While a save or payment runs the order on the screen is in use: the tab it belongs to stays.
    if (!div_order_header->isVisibleTo(this)) {
        show_tab(tab_index_shown);
        return;
    }
    const int left = tab_index_shown;
    if (left >= 0 && left != index && !div_tabChanging(left)) {
        show_tab(left);
        return;
    }
    tab_index_shown = index;
    div_tabChange();
}

bool TFM_SALES::div_tabChanging(int index)
{
    const bool to_save = deferred_save_needed(*this);
    const int id = save_order_to_temp();
    if (id <= 0)
        return !to_save;
    try {
        set_tab(index, id, deferred_order_caption(id));
    } catch (const std::exception &error) {
        report_error(error);
        set_tab(index, id, deferred_order_caption(0));
    }
    return true;
}

void TFM_SALES::div_tabChange()
{
    init_form(true, false);
    const int index = div_tab->currentIndex();
    const int tag = tab_tag(index);
    if (tag == plus_tag) {
        if (index == 0 || tab_tag(index - 1) != 0) {
            remove_tab(index);
            add_new_tab(0, true);
        } else {
            show_tab(index - 1);
        }
    } else if (tag > 0) {
        bool loaded = false;
        try {
            loaded = init_form_show(tag, 0, "temp");
        } catch (const std::exception &error) {
            report_error(error);
        }
        if (!loaded) {
            show_message(deferred_order_gone);
            set_tab(index, 0, new_order_caption);
            init_form(true, false);
        }
    }
    repaint_header();
}

void TFM_SALES::drop_active_tab()
{
    remove_tab(div_tab->currentIndex());
    const int count = div_tab->count();
    show_tab(count - 2);
    div_tab->setProperty("Tag", count - 1);
    div_tabChange();
}

void TFM_SALES::next_order_on_tabs()
{
    if (div_tab->count() > 2) {
        drop_active_tab();
        return;
    }
    set_tab(div_tab->currentIndex(), 0, new_order_caption);
    init_form(true, false);
}

void TFM_SALES::close_active_tab()
{
    const int tag = tab_tag(div_tab->currentIndex());
    if (tag > 0 && !show_message("Вы действительно хотите закрыть отложенный счет? Данные будут потеряны!", "dlg")) {
        enable_btn();
        return;
    }
    if (tag > 0)
        Delete_temp_order(tag);
    if (div_tab->count() > 2) {
        drop_active_tab();
        enable_btn();
        return;
    }
    close_form(8);
}

int TFM_SALES::save_order_to_temp()
{
    if (!deferred_save_needed(*this))
        return 0;
    const bool lines_changed = was_modyfied_t;
    try {
        TTransaction transaction(DM_BASE->dbConnect());
        int id = 0;
        if (order_header.id != 0) {
            // Every line is written again: an edited restored line would otherwise keep its old stored row.
            if (lines_changed)
                delete_deferred_lines(order_header.id);
            id = DM_WORK_BASE->update_to_base(order_header, order_table, 0, lines_changed ? 1 : 0, "temp");
        } else {
            id = DM_WORK_BASE->save_to_base(order_header, order_table, "d_order_temp");
        }
        if (id == 0 || !DM_WORK_BASE->check_sum(id, "temp"))
            return 0;
        transaction.commit();
        return id;
    } catch (const std::exception &error) {
        report_error("Ошибка при сохранении отложенного счета: ", error);
        show_message("Ошибка при сохранении отложенного счета! " + error_text(error));
        return 0;
    }
}

void TFM_SALES::Delete_temp_order(int order_id)
{
    try {
        TTransaction transaction(DM_BASE->dbConnect());
        remove_deferred_order(order_id);
        transaction.commit();
    } catch (const std::exception &error) {
        report_error("Ошибка при удалении отложенного счета: ", error);
    }
}

void TFM_SALES::Delete_item_row(int temp_order_id, int item_id)
{
    try {
        delete_deferred_item_rows(temp_order_id, item_id);
    } catch (const std::exception &error) {
        show_message("Произошла ошибка при удалении позиции в отложенном счете... " + error_text(error));
    }
}
