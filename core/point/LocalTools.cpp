/*
 * Fetches helper programs and libraries over HTTP on first use, checks their signatures and starts
 * the programs. run_local_exe maps the requested name to a local one and downloads it only when
 * program_dir does not hold it yet. A download is a pair, the file and its ".sig", and both stay
 * in memory until the signature has passed. A program then has its bytes on disk checked again
 * before it is started. Fetch and save errors are thrown to the caller, while a bad signature is
 * shown through refuse and ends the call without an exception.
 */
#include "core/point/LocalTools.h"

#include "core/base/RegistrySettings.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"
#include "core/cloud/HttpExchange.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/U_FM_INF_FORM.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "platform/SignatureCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSaveFile>

#include <stdexcept>

namespace {

constexpr int download_time_out = 30000;

// Must be given the requested Windows name: local_tool_name strips ".exe", so the local name would
// no longer be recognised.
bool is_program(const QString &file_name)
{
    return file_name.endsWith(".exe", Qt::CaseInsensitive);
}

QByteArray fetch(QNetworkAccessManager &manager, const QString &name)
{
    THttpRequest request;
    request.url = QUrl(local_tools_url() + "/front/local_exe/" + name);
    request.verb = "GET";
    request.time_out = download_time_out;
    request.shared_cookies = false;
    const THttpResult result = run_http_exchange(&manager, request);
    if (!result.ok())
        throw std::runtime_error(("Ошибка загрузки " + name + ": " + result.error_text).toStdString());
    return result.bytes;
}

bool signature_good(const QByteArray &data, const QByteArray &signature)
{
    // With no usable key the check fails, so nothing is saved or started until
    // "launcher_public_key" is set.
    const QByteArray key = SignatureCheck::publicKeyFromHex(get_registry_value("launcher_public_key", QString()));
    return !key.isEmpty() && SignatureCheck::verify(data, signature, key);
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    // An absent or unreadable file reads as empty bytes, so a missing ".sig" reaches the check as
    // an empty signature.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void save_file(const QString &path, const QByteArray &data, bool executable)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only at commit, so a failed write leaves no half-written file
    // under the final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(("Не удалось сохранить файл " + path).toStdString());
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

void refuse(const QString &name)
{
    const QString text = "Файл " + name + " не прошел проверку подписи и не будет сохранен или запущен.";
    write_screen_log(text);
    show_message(text);
}

void download(const QString &name, const QString &path, bool program)
{
    show_wait_form("Происходит загрузка " + name + ". Ожидайте.");
    QCoreApplication::processEvents();
    try {
        QNetworkAccessManager manager;
        const QByteArray data = fetch(manager, name);
        const QByteArray signature = fetch(manager, name + ".sig");
        close_wait_form();
        if (!signature_good(data, signature)) {
            refuse(name);
            return;
        }
        // The signature goes first. If saving the program then fails, the program is still missing
        // and the next call downloads it again; in the other order a program could stay without
        // its signature, be refused at each start and never be fetched again.
        save_file(path + ".sig", signature, false);
        save_file(path, data, program);
    } catch (...) {
        close_wait_form();
        throw;
    }
    QCoreApplication::processEvents();
}

}

QString local_tool_name(const QString &file_name)
{
    const QFileInfo info(file_name);
    if (is_program(file_name))
        return info.completeBaseName();
    if (info.suffix().compare("dll", Qt::CaseInsensitive) == 0)
        return info.completeBaseName() + ".so";
    return file_name;
}

QString local_tools_url()
{
    const QString configured = get_registry_value("local_exe_url", QString());
    return configured.isEmpty() ? default_cloud_base_url() : configured;
}

void run_local_exe(const QString &file_name)
{
    const QString name = local_tool_name(file_name);
    const QString path = program_dir + "/" + name;
    const bool program = is_program(file_name);
    if (!QFileInfo::exists(path) && DM_HTTP && DM_HTTP->check_internet_connection())
        download(name, path, program);
    // Libraries end here, and so does a program whose download was refused or not attempted,
    // because its path still does not exist.
    if (!program || !QFileInfo::exists(path))
        return;
    // The file may have changed since it was checked.
    if (!signature_good(read_file(path), read_file(path + ".sig"))) {
        refuse(name);
        return;
    }
    QProcess::startDetached(path, {}, program_dir);
}
