/*
 * Shows journal entries of one day and type in a grid backed by TJournalModel. Changes of the
 * type, the day or the search text all lead to show_log(), which runs the model's query anew. The
 * clear and keyboard buttons only edit the search box, whose textChanged signal does the rest. A
 * double click opens the entry in the FM_LOG_SHOW window.
 */
#include "core/mainwin/settings/SettingsLogPage.h"

#include "core/base/kumbrexLogs.h"
#include "core/mainwin/settings/SettingsQueries.h"
#include "core/mainwin/U_FM_LOG_SHOW.h"
#include "core/touch/TouchWidgets.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/U_FM_VIRTUAL_BOARD.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSettingsLogPage::TSettingsLogPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("tab_logs");
    auto *layout = new QVBoxLayout(this);
    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel("  На дату:"));
    dt_logs = new QDateEdit(QDate::currentDate());
    dt_logs->setObjectName("dt_logs");
    dt_logs->setCalendarPopup(true);
    filters->addWidget(dt_logs);
    auto *img_keyboard = new QPushButton(QStringLiteral("⌨"));
    img_keyboard->setObjectName("img_keyboard");
    filters->addWidget(img_keyboard);
    filters->addWidget(new QLabel("Поиск:"));
    edt_search = new QLineEdit;
    edt_search->setObjectName("edt_search");
    filters->addWidget(edt_search, 1);
    auto *btn_clear_search = new QPushButton("Х");
    btn_clear_search->setObjectName("btn_clear_search");
    filters->addWidget(btn_clear_search);
    filters->addWidget(new QLabel("Тип лога:"));
    cb_log_type = new QComboBox;
    cb_log_type->setObjectName("cb_log_type");
    // The position of a name in this list is the type number used in the query.
    cb_log_type->addItems(journal_type_names());
    // No type is chosen at first, so the query gets -1 until the user picks one. Set before the
    // signals are connected, so no query runs here.
    cb_log_type->setCurrentIndex(-1);
    filters->addWidget(cb_log_type);
    layout->addLayout(filters);

    q_logs = new TJournalModel(this);
    grid_logs = new TTouchGrid;
    grid_logs->setObjectName("grid_logs");
    grid_logs->setModel(q_logs);
    layout->addWidget(grid_logs, 1);

    // A new type or day lists its entries without the text in the search box; the filter applies
    // again when that text changes.
    connect(cb_log_type, &QComboBox::currentIndexChanged, this, [this] { show_log(QString()); });
    connect(dt_logs, &QDateEdit::dateChanged, this, [this] { show_log(QString()); });
    // Passes the text on with each change, so the query runs as the user types.
    connect(edt_search, &QLineEdit::textChanged, this, &TSettingsLogPage::show_log);
    connect(btn_clear_search, &QPushButton::clicked, this, &TSettingsLogPage::btn_clear_searchClick);
    connect(img_keyboard, &QPushButton::clicked, this, &TSettingsLogPage::img_keyboardClick);
    connect(grid_logs, &QAbstractItemView::doubleClicked, this, &TSettingsLogPage::grid_logsDblClick);
}

void TSettingsLogPage::open_today()
{
    dt_logs->setDate(QDate::currentDate());
    // Needed because setDate signals only a changed date: if the page already stands on today,
    // nothing else would refresh the list. When the date does change, the query runs twice.
    show_log(QString());
}

void TSettingsLogPage::show_log(const QString &search)
{
    try {
        q_logs->run(cb_log_type->currentIndex(), dt_logs->date(), search);
    } catch (const std::exception &error) {
        // The SQL text follows the error so that the message shows which query failed.
        show_message(error_text(error) + " " + TJournalModel::statement);
    }
}

void TSettingsLogPage::btn_clear_searchClick()
{
    // Emits textChanged with an empty text, which lists the entries unfiltered. If the box is
    // already empty, there is no signal and no query.
    edt_search->clear();
}

void TSettingsLogPage::img_keyboardClick()
{
    // Replaces the whole search text; the search follows through textChanged if the text differs.
    edt_search->setText(get_virtual_board_text());
}

void TSettingsLogPage::grid_logsDblClick()
{
    const int row = grid_logs->currentRow();
    // A row of -1 means that no entry is current.
    if (row < 0 || !FM_LOG_SHOW)
        return;
    // Column 0 is the time and column 1 the description, as the model's query orders them.
    FM_LOG_SHOW->show_entry(q_logs->index(row, 0).data().toString(), q_logs->index(row, 1).data().toString());
}
