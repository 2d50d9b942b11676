#include "payment/U_DM_WEB_KASSA.h"

#include "core/touch/U_FM_MESSAGE.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

TDM_WEB_KASSA *DM_WEB_KASSA = nullptr;

TDM_WEB_KASSA::TDM_WEB_KASSA(QObject *parent) : QObject(parent) {}

QString TDM_WEB_KASSA::getXZReport_dll(const QString &)
{
    // The online fiscal library is not in the program folder.
    return web_kassa_not_loaded;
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
