#include "payment/U_DM_WEB_KASSA.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/point/ExtensionUnit.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "payment/UWeb_Kassa_type.h"
#include "payment/U_DM_REPORTS.h"
#include "platform/ProgramLibrary.h"
#include "platform/report/ReportPreview.h"

#include <QFileInfo>

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

TDM_WEB_KASSA *DM_WEB_KASSA = nullptr;

namespace {

// The page of the report text while the reports folder has no template for it: 80 mm of endless paper, one memo.
ReportTemplate built_in_xz_page()
{
    ReportCell memo;
    memo.name = QStringLiteral("MemoReport");
    memo.align = ReportCell::Align::Center;
    memo.family = QStringLiteral("Arial");
    memo.size = 13 * 0.75;   // 13 px
    ReportRow row;
    row.cells << memo;
    ReportBand band;
    band.rows << row;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    page.bands << band;
    ReportTemplate layout;
    layout.pages << page;
    return layout;
}

}

TDM_WEB_KASSA::TDM_WEB_KASSA(QObject *parent) : QObject(parent) {}

bool TDM_WEB_KASSA::moneyOperation_dll(const QString &type_, int value)
{
    if (!DM_HTTP || !DM_HTTP->check_internet_connection())
        show_message(QStringLiteral("Проверьте интернет соединение!"));
    TWebKassaEntries entries;
    const QString failure = load_web_kassa_dll(program_dir + "/" WEB_KASSA_FILE_NAME, entries);
    if (!failure.isEmpty()) {
        show_message(failure);
        return false;
    }
    if (!entries.money_operation)
        return false;
    ProgramTextList answer;
    entries.money_operation(answer.list(), main_window_handle(), type_ == "in" ? 1 : 0,
                            QString::number(value).toUtf8().constData());
    return answer.texts.value(0) != WEB_KASSA_ERROR;
}

QString TDM_WEB_KASSA::getXZReport_dll(const QString &report_type)
{
    if (!DM_HTTP || !DM_HTTP->check_internet_connection())
        return QStringLiteral("Проверьте интернет соединение!");
    TWebKassaEntries entries;
    const QString failure = load_web_kassa_dll(program_dir + "/" WEB_KASSA_FILE_NAME, entries);
    if (!failure.isEmpty())
        return failure;
    const bool z = report_type == "ZReport";
    const bool paper_58 = get_registry_value("paper_58", QString()) == "1";
    web_kassa_report_t *entry = z ? (paper_58 ? entries.z_report_58 : entries.z_report_80)
                                  : (paper_58 ? entries.x_report_58 : entries.x_report_80);
    const char *name = z ? (paper_58 ? WEB_KASSA_Z_REPORT_58_NAME : WEB_KASSA_Z_REPORT_80_NAME)
                         : (paper_58 ? WEB_KASSA_X_REPORT_58_NAME : WEB_KASSA_X_REPORT_80_NAME);
    if (!entry)
        return QStringLiteral("Функция не найдена... ") + name;
    ProgramTextList answer;
    entry(answer.list(), main_window_handle());
    QStringList result = answer.texts;
    while (result.size() < 3)
        result << QString();
    if (result[0] == WEB_KASSA_ERROR)
        return result[1];
    try {
        print_xz_report(result[0], result[1], result[2]);
        return QStringLiteral("ok");
    } catch (const std::exception &error) {
        return "Ошибка при печати XZ отчета из WebKassa\r\n" + error_text(error);
    }
}

void TDM_WEB_KASSA::print_xz_report(const QString &font, const QString &size, const QString &text)
{
    bool whole = false;
    const int points = size.toInt(&whole);
    if (!whole)
        throw std::runtime_error(("\"" + size + "\" не является целым числом").toStdString());
    const QString file = program_dir + "/reports/webKassaXZReport.fr3";
    if (QFileInfo(file).isFile())
        frxReport.load(file);
    else
        frxReport.setTemplate(built_in_xz_page());
    frxReport.setFont("MemoReport", font);
    frxReport.setSize("MemoReport", points);
    frxReport.setText("MemoReport", text);
    previewReport(frxReport, [file = frxReport.file()](const PreparedReport &prepared) {
        try {
            TDM_REPORTS::print_final(prepared, QStringLiteral("XZ отчет"), file);
        } catch (const std::exception &error) {
            show_message(error_text(error));
        }
    });
}

QString TDM_WEB_KASSA::getWebKassaErrorText(int code)
{
    static const QHash<int, QString> texts = {
        {1, QStringLiteral("Неверный логин и/или пароль")},
        {2, QStringLiteral("Срок действия сессии истек")},
        {3, QStringLiteral("Пользователь не авторизован")},
        {4, QStringLiteral("Нет доступа к операции")},
        {5, QStringLiteral("Нет доступа к кассе")},
        {6, QStringLiteral("Касса не найдена")},
        {7, QStringLiteral("Касса заблокирована")},
        {8, QStringLiteral("Недостаточно суммы для изъятия")},
        {9, QStringLiteral("Ошибка валидации данных (Некорректные данные введены)")},
        {10, QStringLiteral("Касса не активирована")},
        {11, QStringLiteral("Продолжительность смены превышает 24 часа. Для продолжения работы необходимо закрыть "
                            "смену.")},
        {12, QStringLiteral("Смена уже закрыта!")},
        {13, QStringLiteral("Не найдена открытая смена!")},
        {-1, QStringLiteral("Неизвестная ошибка =(")},
    };
    return texts.value(code, QStringLiteral("error"));
}

QString TDM_WEB_KASSA::showWebKassaErrors(const QJsonArray &errors, const QString &type_)
{
    constexpr int shift_closed_already = 12;
    QString answer;
    for (const QJsonValue &value : errors) {
        const QJsonObject error = value.toObject();
        if (!error.contains("Code") || !error.contains("Text")) {
            show_message(QStringLiteral("Не удалось распознать ошибку!"));
            break;
        }
        const int code = error.value("Code").toVariant().toInt();
        if (code == shift_closed_already)
            return QStringLiteral("ok");
        const QString text = error.value("Text").toString();
        const QString line = QString::number(code) + ":" + (text.isEmpty() ? getWebKassaErrorText(code) : text);
        if (type_ == "get")
            answer += line + "\r\n";
        else
            show_message(line);
    }
    return answer;
}
