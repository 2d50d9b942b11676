/*
 * Prints an order's check on the fiscal print driver: the order is read from the database, laid
 * out as text lines, passed to the library as arrays of UTF-8 pointers, and the fiscal number it
 * answers is stored. Each public call loads the library for itself and holds it in a local until
 * the answer has been taken. Failures inside the printing are thrown as exceptions and become the
 * returned text at the outermost function.
 */
#include "payment/UPrintDriver_type.h"

#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/ExtensionUnit.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/OrderPrintQueries.h"
#include "payment/UWeb_Kassa_type.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <stdexcept>
#include <vector>

namespace {

const QString dashes(28, '-');
// The width in characters to which an amount line is filled with dots.
constexpr int amount_line_width = 32;

// The check's text lines in printing order: its header, each line group's name and amount line, its sums.
QStringList check_lines(const QSqlQuery &header, QSqlQuery &lines)
{
    // The header query must already stand on its row, as its values are read here without another
    // next().
    QStringList check{QStringLiteral(" "),
                      dashes,
                      "Счет №: " + header.value("id_out").toString(),
                      dashes,
                      "Дата: " + header.value("dt_open").toString(),
                      "Сотрудник: " + header.value("employee_name").toString(),
                      "Клиент: " + header.value("client_name").toString(),
                      dashes,
                      QStringLiteral("Товар"),
                      QStringLiteral("     Цена * Кол-во = Сумма"),
                      dashes};
    // This loop moves the lines query to its end, so it can be read only once; numbering starts at
    // 1.
    for (int n = 1; lines.next(); ++n) {
        check << QString::number(n) + ") " + lines.value("item_name").toString();
        const QString left = "     " + lines.value("price").toString() + " x "
                             + QString::fromUtf8(library_number(lines.value("count"))) + " = ";
        const QString right = QString::fromUtf8(library_number(lines.value("summa")));
        // Dots push the sum to the right edge. Price "500", count 2 and sum 1000 give a left part
        // of 15 characters and a right part of 4, so 13 dots fill the line to 32. When both parts
        // are already longer than that, qMax gives no dots and the line simply runs over.
        check << left + QString(qMax(0, amount_line_width - int(left.size() + right.size())), '.') + right;
    }
    check << dashes << "ВСЕГО: " + header.value("clear_sum").toString();
    // A missing or zero percent converts to 0, so the service line, like the discount line below,
    // is printed only when there is something to show.
    if (header.value("service_percent").toDouble() > 0)
        check << "Обслуживание: " + header.value("service_percent").toString() + "%:"
                     + header.value("service_sum").toString();
    if (header.value("discount_percent").toDouble() > 0)
        check << "Скидка: " + header.value("discount_percent").toString() + "%:"
                     + header.value("discount_sum").toString();
    check << "ИТОГ: " + header.value("total_sum").toString() << dashes << header.value("info_string").toString()
          << dashes;
    return check;
}

// The texts as the library takes them: UTF-8 copies and the pointers to them.
struct TUtf8Texts
{
    explicit TUtf8Texts(const QStringList &texts)
    {
        // Reserved in advance so that the vector does not reallocate while pointers to its
        // elements' text are being collected. The pointers hold only as long as this object lives.
        copies.reserve(texts.size());
        for (const QString &text : texts)
            pointers.push_back(copies.emplace_back(text.toUtf8()).constData());
    }
    std::vector<QByteArray> copies;
    std::vector<const char *> pointers;
};

QString registered_check(int order_id, const QString &operation, print_driver_operation_t *entry)
{
    // Errors before the library call are thrown; print_check_on_print_driver catches them and
    // turns them into its answer.
    if (!entry)
        throw std::runtime_error("Функция не найдена... " PRINT_DRIVER_OPERATION_NAME);
    const QSqlDatabase con = DM_BASE->dbConnect();
    QSqlQuery header = order_header_print_sql(order_id, con);
    if (!header.next())
        throw std::runtime_error("Счет " + std::to_string(order_id) + " не найден");
    QSqlQuery lines = order_lines_print_sql(order_id, con);
    const TUtf8Texts check(check_lines(header, lines));
    // The library takes these by position: "0" for a sale or "1" for any other operation, then
    // payment type, total, the client's sum and the info text. The header still stands on its row,
    // because the lines were read through a query of their own.
    const TUtf8Texts settings({operation == "sale" ? QStringLiteral("0") : QStringLiteral("1"),
                               header.value("type_pay").toString(), header.value("total_sum").toString(),
                               header.value("sum_from_client").toString(), header.value("info_string").toString()});
    ProgramTextList answer;
    // The entry gets bare pointers into check and settings, which is why both are named locals
    // that outlive the call.
    entry(answer.list(), main_window_handle(), 0, check.pointers.data(), int(check.pointers.size()),
          settings.pointers.data(), int(settings.pointers.size()));
    const QStringList result = answer.texts;
    // value() gives an empty string past the end of the list, so a short answer does not read out
    // of range.
    if (result.value(0) == PRINT_DRIVER_ERROR)
        return result.value(1);
    // This needs its own try: an exception passing on to the caller's handler would be answered as
    // a failed check.
    try {
        run_query(con, "INSERT INTO d_ofd_numbers (order_id,ofd_number,cash_type) VALUES (?,?,?)",
                  {order_id, result.value(1), QStringLiteral("PrintDriver_dt_DPG150")});
    } catch (const std::exception &error) {
        // The printer registered the check: the order is paid all the same.
        show_message("Ошибка при попытке сохранить номер ОФД в базе!\r\n" + error_text(error));
    }
    return QStringLiteral("ok");
}

}

TPrintDriverLibrary load_print_driver_dll(const QString &dll_path)
{
    TPrintDriverLibrary loaded;
    const QString path = ProgramLibrary::localPath(QString(), dll_path);
    // A missing file and one that does not load both give the empty struct, so callers test
    // library or the entry they need.
    if (!QFileInfo(path).isFile())
        return loaded;
    auto library = std::make_unique<ProgramLibrary>(path);
    if (!library->load())
        return loaded;
    loaded.print_driver_setting_op = library->entry<print_driver_setting_t>(PRINT_DRIVER_SETTING_NAME);
    loaded.print_driver_operation = library->entry<print_driver_operation_t>(PRINT_DRIVER_OPERATION_NAME);
    // Only ownership moves here; the library object stays where it is, so the entries resolved
    // above remain valid.
    loaded.library = std::move(library);
    return loaded;
}

QStringList print_driver_settings()
{
    const TPrintDriverLibrary driver = load_print_driver_dll(program_dir + "/" PRINT_DRIVER_FILE_NAME);
    if (!driver.print_driver_setting_op)
        return {};
    // Declared after driver and therefore destroyed before it, while the library is still loaded.
    ProgramTextList answer;
    driver.print_driver_setting_op(answer.list(), main_window_handle(), 0);
    return answer.texts;
}

QString print_check_on_print_driver(int order_id, const QString &operation)
{
    const TPrintDriverLibrary driver = load_print_driver_dll(program_dir + "/" PRINT_DRIVER_FILE_NAME);
    // Only the library is tested here; a missing print entry is reported by registered_check with
    // a text of its own.
    if (!driver.library)
        return QString();
    try {
        return registered_check(order_id, operation, driver.print_driver_operation);
    } catch (const std::exception &error) {
        return QStringLiteral(PRINT_DRIVER_LOAD_ERROR PRINT_DRIVER_FILE_NAME "\r\n") + error_text(error);
    }
}
