#pragma once

#include "core/database/U_DM_BASE.h"
#include "core/mainwin/settings/U_LOCAL_SETTINGS.h"

#include <QFile>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// The settings window as its tests drive it: opened (and so loaded), its components found by object name.

template <typename T> T *part(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("settings window has no component %s", name);
    return found;
}

// An open settings window, showing the tab of that caption when one is given.
inline std::unique_ptr<TFM_LOCAL_SETTINGS> open_settings(const QString &tabCaption = QString())
{
    auto window = std::make_unique<TFM_LOCAL_SETTINGS>();
    window->show();
    auto *tabs = part<QTabWidget>(window.get(), "PageControl1");
    for (int index = 0; index < tabs->count(); ++index)
        if (tabs->tabText(index) == tabCaption)
            tabs->setCurrentIndex(index);
    return window;
}

// A c_base option of the main connection, "<missing>" when absent.
inline QString stored_option(const QString &name)
{
    return DM_BASE->get_option(name, "<missing>", DM_BASE->dbConnect());
}

inline void write_test_file(const QString &path, const QByteArray &content, bool executable = false)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}
