#pragma once

#include "platform/library_texts.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

// A library of the program folder, loaded by its absolute path only (never searched for elsewhere).
// Callers name libraries by their Windows names ("X.dll"); the file is "X.so" in the same place. Unloaded when
// destroyed.
class ProgramLibrary
{
public:
    // The local file of a library named the Windows way, absolute or relative to folder:
    // ("/opt/kumbrex", "Loyalty_Plugins\\Bonus\\Index.dll") gives "/opt/kumbrex/Loyalty_Plugins/Bonus/Index.so".
    static QString localPath(const QString &folder, const QString &windowsPath);

    explicit ProgramLibrary(const QString &absolutePath);
    ~ProgramLibrary();
    ProgramLibrary(const ProgramLibrary &) = delete;
    ProgramLibrary &operator=(const ProgramLibrary &) = delete;

    bool load();
    bool isLoaded() const { return library.isLoaded(); }
    QString path() const { return filePath; }
    QString errorString() const { return error; }

    // The address of an exported entry of the loaded library; nullptr when absent.
    template <typename Function>
    Function *entry(const char *name)
    {
        return reinterpret_cast<Function *>(isLoaded() ? library.resolve(name) : nullptr);
    }

private:
    QString filePath;
    QString error;
    QLibrary library;
};

// A text list that a library fills through the C interface, read back as a QStringList.
class ProgramTextList
{
public:
    ProgramTextList();
    ProgramTextList(const ProgramTextList &) = delete;
    ProgramTextList &operator=(const ProgramTextList &) = delete;

    kumbrex_text_list *list() { return &handle; }
    QStringList texts;

private:
    kumbrex_text_list handle;
};
