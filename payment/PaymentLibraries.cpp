/*
 * Finds, loads and keeps payment libraries by path, and passes text lists to their entry functions
 * as UTF-8 pointers.
 */
#include "payment/PaymentLibraries.h"

#include "core/point/ExtensionUnit.h"

#include <QFileInfo>

#include <map>
#include <memory>
#include <vector>

namespace {

std::map<QString, std::unique_ptr<ProgramLibrary>> &kept_libraries()
{
    static std::map<QString, std::unique_ptr<ProgramLibrary>> libraries;
    return libraries;
}

}

ProgramLibrary *load_payment_library(const QString &dll_path, QString &error)
{
    error.clear();
    const QString path = ProgramLibrary::localPath(QString(), dll_path);
    // A missing file returns before a map slot is made, with error still empty.
    if (!QFileInfo(path).isFile())
        return nullptr;
    // A library that fails to load stays in the map, so the next call tries load() again on the
    // same object.
    std::unique_ptr<ProgramLibrary> &library = kept_libraries()[path];
    if (!library)
        library = std::make_unique<ProgramLibrary>(path);
    if (library->load())
        return library.get();
    error = library->errorString();
    return nullptr;
}

QString payment_library_error(const QString &dll_name, const QString &error)
{
    return "Ошибка загрузки \"" + dll_name + "\"...\r\n" + error;
}

QStringList call_payment_entry(payment_entry_t *entry, const char *name, const QStringList &params,
                               QStringList &last_params, QStringList &last_result)
{
    last_params = params;
    if (!entry)
        return last_result = {"Error", QString("Функция не найдена... ") + name};
    // Owns the bytes that pointers refers to, so it must live until the entry returns.
    std::vector<QByteArray> texts;
    std::vector<const char *> pointers;
    texts.reserve(params.size());
    for (const QString &param : params)
        pointers.push_back(texts.emplace_back(param.toUtf8()).constData());
    ProgramTextList answer;
    entry(answer.list(), main_window_handle(), pointers.data(), int(pointers.size()));
    // Callers read elements 0 and 1 directly, so a shorter answer is padded with empty texts.
    while (answer.texts.size() < 2)
        answer.texts.append(QString());
    return last_result = answer.texts;
}
