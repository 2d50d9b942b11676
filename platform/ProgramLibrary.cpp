/*
 * Maps Windows-style library names to local files, loads one by its full path, and gathers the
 * texts a library returns through a C callback.
 */
#include "platform/ProgramLibrary.h"

#include <QDir>
#include <QFileInfo>

QString ProgramLibrary::localPath(const QString &folder, const QString &windowsPath)
{
    QString path = QString(windowsPath).replace('\\', '/');
    // The ending matches in any case, so "X.DLL" gives "X.so"; other names keep theirs.
    if (path.endsWith(".dll", Qt::CaseInsensitive))
        path = path.left(path.size() - 4) + ".so";
    if (QDir::isRelativePath(path))
        path = folder + '/' + path;
    return QDir::cleanPath(path);
}

ProgramLibrary::ProgramLibrary(const QString &absolutePath) : filePath(absolutePath) {}

ProgramLibrary::~ProgramLibrary()
{
    if (library.isLoaded())
        library.unload();
}

bool ProgramLibrary::load()
{
    if (library.isLoaded())
        return true;
    // QLibrary would try other names and the system's folders for a file that is missing: only this file counts.
    const QFileInfo file(filePath);
    if (!file.isAbsolute() || !file.isFile()) {
        error = "Файл не найден: " + filePath;
        return false;
    }
    library.setFileName(file.absoluteFilePath());
    if (!library.load()) {
        error = library.errorString();
        return false;
    }
    error.clear();
    return true;
}

namespace {

void appendText(kumbrex_text_list *list, const char *text)
{
    // A null text still adds an empty entry.
    static_cast<QStringList *>(list->owner)->append(QString::fromUtf8(text ? text : ""));
}

}

// The handle points at this object's own list, so a copied handle would keep filling the original;
// hence copying is deleted.
ProgramTextList::ProgramTextList() : handle{appendText, &texts} {}
