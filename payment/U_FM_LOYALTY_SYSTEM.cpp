/*
 * Lets the cashier pick a loyalty plug-in for an order and turns the sum it answers into a whole
 * discount percent. show_loyalty_system copies the order into the dialog, runs it modally, saves
 * the order and copies it back. A tile carries a pair of library path and title; the click hands
 * the path to apply_plugin_discount, which zeroes the discount and recalculates before it asks the
 * plug-in. The chosen name, the loaded entry and the raw answer live in the globals
 * loyalty_plugin_name, loyalty_plugin_entry and loyalty_result, so they outlast the window.
 */
#include "payment/U_FM_LOYALTY_SYSTEM.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/point/ExtensionUnit.h"
#include "core/point/U_FRONT_RIGHTS.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "orders/OrderStoreSupport.h"
#include "orders/U_WORK_BASE.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

const QString no_discount = QStringLiteral("Без скидки");
// Stands in a tile's link where a library path would be; the click handler compares against it and
// then runs no plug-in.
const QString no_target = QStringLiteral("null");
const QSize picture_size(107, 79);
constexpr int silent = -1;           // a message without a beep

// The built-in picture of "Без скидки".
QPixmap built_in_picture()
{
    QPixmap picture(picture_size);
    picture.fill(QColor(249, 249, 249));
    QPainter painter(&picture);
    painter.setPen(QColor(120, 120, 120));
    QFont font = painter.font();
    font.setPixelSize(36);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("0 %"));
    return picture;
}

// The two lines of a plug-in's Index.txt; false when it cannot be read.
bool read_description(const QString &folder, QString &title, QString &description)
{
    // On failure title and description stay as the caller passed them. A file with a single line
    // still succeeds and gives an empty description, since readLine answers a null string at the
    // end.
    QFile file(folder + "/Index.txt");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    title = stream.readLine();
    description = stream.readLine();
    return true;
}

// Restores the cursor however the building ends.
struct wait_cursor
{
    wait_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~wait_cursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack, so a copy would pop one more than was pushed.
    wait_cursor(const wait_cursor &) = delete;
    wait_cursor &operator=(const wait_cursor &) = delete;
};

}

void list_plugin_folders(const QString &folder, QStringList &list)
{
    // Leaving out symbolic links also keeps a link to a parent folder from recursing without end.
    // A folder that does not exist gives no entries and adds nothing.
    const QFileInfoList children =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    QStringList found;
    for (const QFileInfo &child : children)
        found << folder + '/' + child.fileName();
    // The whole level is appended before the descent, and the descent walks found rather than
    // list, because list grows during the recursion.
    list << found;
    for (const QString &child : std::as_const(found))
        list_plugin_folders(child, list);
}

TFM_LOYALTY_SYSTEM::TFM_LOYALTY_SYSTEM(QWidget *parent)
    : QDialog(parent), TileList(new TTileList(this)), btn_close(new TBigButton(QStringLiteral("Закрыть"), this))
{
    setObjectName("FM_LOYALTY_SYSTEM");
    setWindowTitle(QStringLiteral("Система лояльности"));
    TileList->setObjectName("TileList");
    btn_close->setObjectName("btn_close");
    TileList->setTileSize(QSize(180, 140));
    TileList->setOrigin(QPoint(5, 5));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TileList, 1);
    layout->addWidget(btn_close);
    btn_close->setMinimumHeight(60);
    resize(3 * 183 + 40, 420);
    connect(TileList, &TTileList::tileClicked, this, &TFM_LOYALTY_SYSTEM::TileListAnchorClick);
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    // Closed without a choice, the receipt names no plug-in.
    loyalty_plugin_name = "0";
}

// Works in two passes, pictures and then descriptions, and fills the list at the end. Pictures,
// tiles and descriptions share one index, with 0 for the tile without a plug-in, so an entry added
// to one of them must be added to all three.
bool TFM_LOYALTY_SYSTEM::load_plugin_tiles()
{
    const wait_cursor cursor;
    try {
        TileList->setTiles({});
        QStringList folders;
        list_plugin_folders(program_dir + "/Loyalty_Plugins", folders);
        // Every picture first: one that does not load leaves the chooser without tiles.
        QList<QPixmap> pictures = {built_in_picture()};
        for (const QString &folder : std::as_const(folders)) {
            QPixmap picture(folder + "/Index.jpg");
            if (picture.isNull())
                throw std::runtime_error(("Не удалось загрузить картинку " + folder + "/Index.jpg").toStdString());
            pictures << picture;
        }
        QList<TTile> tiles = {{no_discount, QStringList{no_target, "0"}, QColor()}};
        QStringList descriptions = {no_discount};
        for (const QString &folder : std::as_const(folders)) {
            QString title, description;
            const bool readable = read_description(folder, title, description);
            // An invalid link marks a folder whose Index.txt could not be read; the loop below
            // tests it to disable the tile.
            const QVariant link = readable ? QVariant(QStringList{folder + "/Index.so", title}) : QVariant();
            tiles.append({data_caption(title), link, QColor()});
            descriptions << (readable ? title + "\n\n" + description : QString());
        }
        TileList->setTiles(tiles);
        for (int i = 0; i < TileList->count(); ++i) {
            TBigButton *tile = TileList->tile(i);
            const bool readable = i == 0 || tiles.at(i).id.isValid();
            // An unreadable description leaves an empty tile that leads nowhere.
            if (readable) {
                tile->setIcon(pictures.at(i).scaled(picture_size));
                tile->setIconSize(picture_size);
            }
            tile->setEnabled(readable);
            tile->setToolTip(descriptions.at(i));
        }
        return true;
    } catch (const std::exception &error) {
        report_error("Ошибка загрузки плагинов лояльности: ", error);
        // Drops whatever was set before the failure. The window can still be opened, with nothing
        // but the close button to press.
        TileList->setTiles({});
        return false;
    }
}

void TFM_LOYALTY_SYSTEM::TileListAnchorClick(const QVariant &tile)
{
    const QStringList link = tile.toStringList();
    // An invalid link converts to an empty list and ends here.
    if (link.size() != 2)
        return;
    if (link.at(0) != no_target && QFileInfo(link.at(0)).isFile()) {
        try {
            apply_plugin_discount(link.at(0));
        } catch (const std::exception &error) {
            // The exception skipped the enabling at the end of apply_plugin_discount. Without this
            // line the window would stay open with dead tiles.
            TileList->setEnabled(true);
            report_error("Ошибка применения скидки плагина лояльности: ", error);
            show_message("Ошибка применения скидки плагина лояльности: " + error_text(error));
            return;
        }
    }
    loyalty_plugin_name = link.at(1);
    // Closes with 1, while btn_close rejects with 0; show_loyalty_system goes by applied and not
    // by this code.
    done(1);
}

// Takes the sum to pay from the second item of the answer. With a total of 200 and an answer of
// 170, 170 * 100 / 200 is 85 and the discount is 15. An answer above the total gives a negative
// percent: 220 of 200 makes -10.
double TFM_LOYALTY_SYSTEM::answered_percent(const QStringList &answer) const
{
    bool ok = false;
    // The C locale expects a decimal point whatever the system settings are. A missing second item
    // reads as an empty string and fails like any other text.
    const double value = QLocale::c().toDouble(answer.value(1).trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        show_message("Ошибка генерирования скидки \n\r\"" + answer.value(1) + "\" не является числом", QString(),
                     false, 0, silent);
        return 0;
    }
    // Nothing to take a share of: the order stays without a discount.
    if (header.total_sum <= 0)
        return 0;
    // Halves go to the even neighbour in the default rounding mode: 70 of 80 leaves 12.5, which
    // becomes 12.
    return std::nearbyint(100 - value * 100 / header.total_sum);
}

// Expects the order to be recalculated already, since it records total_sum as it stands. An order
// without a positive id gets no journal entry, but the action is recorded either way.
void TFM_LOYALTY_SYSTEM::journal_discount(int old_percent, int new_percent)
{
    if (header.id > 0)
        write_journal("Изменение скидки\r\nСтарая: " + QString::number(old_percent) + "\r\nНовая: "
                          + QString::number(new_percent) + " Сумма: " + amount_text(header.total_sum),
                      jt_change);
    add_strange_action(sa_discount, header.id, 0, header.total_sum);
}

void TFM_LOYALTY_SYSTEM::apply_plugin_discount(const QString &path)
{
    TileList->setEnabled(false);
    load_loyalty_plugin(path);
    int old_percent = header.discount_percent;
    double new_percent = header.discount_percent;
    if (loyalty_plugin_entry) {
        // The lines follow the header from the percent they had, not keeping it as their own.
        header.old_discount = old_percent;
        // The plug-in must see the total recalculated at 0 percent, and answered_percent divides
        // by that same total. With the old discount left in, the new percent would be measured
        // against the wrong base.
        header.discount_percent = 0;
        header.discount_sum = 0;
        recalc_order(header, lines, false);
        journal_discount(old_percent, 0);
        loyalty_result = loyalty_int_main(header.total_sum, header.employee_id);
        // Stays 0 for an answer that starts with neither "OK" nor "Errors", and then without a
        // message.
        new_percent = 0;
        if (loyalty_result.value(0) == "OK")
            new_percent = answered_percent(loyalty_result);
        else if (loyalty_result.value(0) == "Errors")
            show_message("Ошибка генерирования скидки \n\r" + loyalty_result.value(1), QString(), false, 0, silent);
        // The clearing was journaled above, so the second entry starts from 0. An order going from
        // 10 to 15 percent is recorded as 10 to 0 and then 0 to 15.
        old_percent = header.discount_percent;
    }
    // A percent past the integer field (a sum far above the total) would wrap into a random discount.
    if (!(new_percent <= 100 && new_percent >= std::numeric_limits<int>::min())) {
        new_percent = 0;
        show_message(QStringLiteral("Неправильно ввели скидку..."));
    }
    header.old_discount = old_percent;
    header.discount_percent = int(new_percent);
    recalc_order(header, lines, false);
    journal_discount(old_percent, header.discount_percent);
    // Set after a run that did not throw, even when it ended in 0 percent.
    applied = true;
    TileList->setEnabled(true);
}

bool show_loyalty_system(order_header_struct &header, order_table_type &table)
{
    TFM_LOYALTY_SYSTEM form;
    form.load_plugin_tiles();
    form.header = header;
    form.lines = table;
    apply_window_mode(&form);
    // The order goes back to the caller as far as the chooser got, also when an error escapes.
    struct hand_back
    {
        TFM_LOYALTY_SYSTEM &form;
        order_header_struct &header;
        order_table_type &table;
        // back is declared after form and so destroyed before it, while the order is still there
        // to copy. On the normal path this happens after the save below.
        ~hand_back()
        {
            header = form.header;
            table = form.lines;
        }
    } back{form, header, table};
    form.exec();
    // Runs however the dialog was closed, also when no tile was chosen.
    DM_WORK_BASE->update_to_base(form.header, form.lines, 0, 0, QString());
    return form.applied;
}
