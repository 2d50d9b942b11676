#pragma once

#include "core/touch/TouchDialog.h"

#include <QString>

class QLabel;

// The waiting popup: a white panel filled by the centred label "Label1". It stays on top and does not block, so
// that it shows while the caller's long operation runs.
class TFM_INF_FORM : public TTouchDialog
{
    Q_OBJECT
public:
    explicit TFM_INF_FORM(QWidget *parent = nullptr);

    QLabel *Label1;
};

// The one waiting popup, kept hidden after close_wait_form until the next show_wait_form replaces it.
extern TFM_INF_FORM *FM_INF_FORM;

// Replaces the waiting popup by a new one showing text ("ПОЖАЛУЙСТА ПОДОЖДИТЕ..." when text is empty), painted
// before it returns. Errors are swallowed: then no popup shows.
void show_wait_form(const QString &text = QString());
// Hides the waiting popup when there is one; errors are swallowed.
void close_wait_form();
