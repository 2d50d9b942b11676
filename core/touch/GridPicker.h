#pragma once

#include "core/touch/TouchDialog.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QAbstractItemModel;
class QKeyEvent;
class TBigButton;
class TTouchGrid;

// The layout of the grid pickers: the touch grid "dbgrd1" filling the window and a bottom bar with the cancel
// button on its left half and the accept button on its right half, which reject and accept the dialog. Every key
// of the window reaches previewKey first, as the window's key preview.
class TGridPickerForm : public TTouchDialog
{
    Q_OBJECT
public:
    // A picker with a hot-key form name hands every key to the hot-key dispatcher under that name, and no further.
    TGridPickerForm(const QString &cancelName, const QString &cancelText, const QString &acceptName,
                    const QString &acceptText, const QString &hotKeyForm, QWidget *parent = nullptr);

    TTouchGrid *dbgrd1;
    TBigButton *cancelButton;
    TBigButton *acceptButton;

    // The grid's current row, or -1 when the grid is empty.
    int chosenRow() const;

protected:
    // True when the key was handled and goes no further.
    virtual bool previewKey(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString hotKeyForm;
};

// Shows the picker modally and answers the chosen row, -1 when it was cancelled or nothing could be chosen.
// Under the test seam nothing is shown: the picker is recorded (kind "picker", mode the routine's name, text its
// rows' texts of column `shownColumn`, one a line) and the answer's choice is the row (an answer without a choice
// takes the first row, where the grid starts).
int pick_row(TGridPickerForm &form, const QString &routine, int shownColumn);

// The seam's part of pick_row for a picker of other rows: the chosen row of `rows`, -1 for a cancel.
int seam_picked_row(const QString &routine, const QString &caption, const QStringList &rows);

// Prepares and runs a picker's statement on dbConnect with its values bound in order; throws the database's
// error text when it fails.
QSqlQuery picker_query(const QString &statement, const QVariantList &values = {});
