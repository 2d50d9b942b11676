#pragma once

#include <QString>

class QWidget;

// What the modules below the main window show on it. The main window implements it; a module reaches it through
// main_window_view and never includes the window's header. Every operation runs on the main thread.
class TMainWindowView
{
public:
    // The window itself: the parent of a pop-up, the area a dialog centres on, the handle a plug-in gets.
    virtual QWidget *widget() = 0;
    // The point's and the workplace's names under their captions.
    virtual void show_identity(const QString &point_name, const QString &workplace_name) = 0;
    // "ОШИБКА АВТОРИЗАЦИИ!" and "ПРОВЕРЬТЕ ИНТЕРНЕТ!" in place of the names, the captions hidden.
    virtual void show_identity_failed() = 0;
    // The "no connection to the cloud" warning shown or hidden.
    virtual void show_internet_lost(bool lost) = 0;
    // The HTTPS and pre-release marks of the cloud connection.
    virtual void show_connection_marks(bool https, bool pre_beta) = 0;
    // The synchronisation indicator (caption, progress bar and its timer) switched on when off and off when on.
    virtual void toggle_sync_indicator() = 0;
    // The step of the running synchronisation, in the indicator's caption.
    virtual void show_sync_step(const QString &text) = 0;
    // The times of the last download and upload.
    virtual void show_last_sync(const QString &received, const QString &sent) = 0;
    // The synchronisation timer's interval from now on.
    virtual void set_sync_interval(int interval_ms) = 0;

protected:
    ~TMainWindowView() = default;
};

// The first main window created, until it is destroyed; nullptr without one (a module then shows nothing).
extern TMainWindowView *main_window_view;
