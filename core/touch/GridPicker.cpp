/*
 * Runs a modal choice from a grid and turns it into a row number. A caller hands a form to
 * pick_row, which either shows it and reads the grid's current row after an accept, or, with the
 * test seam installed, lists the model's rows and lets the scripted answer choose. Key presses
 * come in by two ways, the grid's event filter and the dialog's own handler, and both ask
 * previewKey before the usual handling.
 */
#include "core/touch/GridPicker.h"

#include "core/touch/PromptSeam.h"
#include "core/touch/TouchWidgets.h"
#include "core/database/U_DM_BASE.h"
#include "core/point/U_HOT_KEYS.h"

#include <QKeyEvent>
#include <QSqlError>
#include <QVBoxLayout>

#include <stdexcept>

TGridPickerForm::TGridPickerForm(const QString &cancelName, const QString &cancelText, const QString &acceptName,
                                 const QString &acceptText, const QString &hotKeyForm, QWidget *parent)
    : TTouchDialog(parent), dbgrd1(new TTouchGrid(this)), cancelButton(new TBigButton(cancelText, this)),
      acceptButton(new TBigButton(acceptText, this)), hotKeyForm(hotKeyForm)
{
    dbgrd1->setObjectName("dbgrd1");
    dbgrd1->installEventFilter(this);
    cancelButton->setObjectName(cancelName);
    acceptButton->setObjectName(acceptName);
    for (TBigButton *button : {cancelButton, acceptButton})
        button->setFixedHeight(70);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(dbgrd1, 1);
    layout->addLayout(half_button_bar(cancelButton, acceptButton));

    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(acceptButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TGridPickerForm::chosenRow() const
{
    return dbgrd1->currentRow();
}

bool TGridPickerForm::previewKey(QKeyEvent *event)
{
    if (hotKeyForm.isEmpty())
        return false;
    // With a form name the key counts as handled whatever the binding does, so Escape and Enter do
    // not reach QDialog's own reject and accept.
    run_key_binding(hotKeyForm, windows_key_code(event));
    return true;
}

bool TGridPickerForm::eventFilter(QObject *watched, QEvent *event)
{
    // The grid holds the focus and would consume keys such as the arrows itself, so they are
    // caught here first. A key that previewKey declines and the grid ignores bubbles up to
    // keyPressEvent and is previewed a second time.
    if (watched == dbgrd1 && event->type() == QEvent::KeyPress && previewKey(static_cast<QKeyEvent *>(event)))
        return true;
    return TTouchDialog::eventFilter(watched, event);
}

void TGridPickerForm::keyPressEvent(QKeyEvent *event)
{
    if (!previewKey(event))
        TTouchDialog::keyPressEvent(event);
}

void TGridPickerForm::showEvent(QShowEvent *event)
{
    TTouchDialog::showEvent(event);
    // Row heights are fitted at show time, so rows filled in after construction are measured too.
    dbgrd1->resizeRowsToContents();
    dbgrd1->setFocus();
}

int seam_picked_row(const QString &routine, const QString &caption, const QStringList &rows)
{
    TPromptSeam *seam = TPromptSeam::installed();
    if (!seam)
        return -1;
    const TPromptAnswer answer = seam->answer({"picker", rows.join('\n'), routine, caption});
    // With three rows, an answer without a choice (-1) gives row 0, while choice 3 fails the range
    // check below and gives -1. An empty list also gives -1, as row 0 is not below size 0.
    const int row = answer.choice < 0 ? 0 : answer.choice;
    return answer.accepted && row < rows.size() ? row : -1;
}

int pick_row(TGridPickerForm &form, const QString &routine, int shownColumn)
{
    if (TPromptSeam::installed()) {
        const QAbstractItemModel *model = form.dbgrd1->model();
        QStringList rows;
        for (int row = 0; model && row < model->rowCount(); ++row)
            rows << model->index(row, shownColumn).data().toString();
        return seam_picked_row(routine, form.windowTitle(), rows);
    }
    return form.exec() == QDialog::Accepted ? form.chosenRow() : -1;
}

QSqlQuery picker_query(const QString &statement, const QVariantList &values)
{
    return run_query(DM_BASE->dbConnect(), statement, values);
}
