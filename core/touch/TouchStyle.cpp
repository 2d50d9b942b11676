/*
 * Builds the look shared by the application's windows as one constant Qt style sheet. General
 * rules by widget class come first and set large type, padding and scroll bars; rules for
 * TFM_MESSAGE and TFM_MAIN then refine them by class and object name. A rule with an object name
 * outranks one by class alone, so label_msg gets 20pt although the first rule gives widgets 16pt.
 * Renaming a class or an object that a rule mentions makes that rule stop matching, with no error.
 */
#include "core/touch/TouchStyle.h"

// The text is laid down at compile time, so a call only hands out a QString over it; Qt parses the
// rules when the sheet is set.
QString touch_style_sheet()
{
    // The raw literal ends at the first closing parenthesis directly followed by a double quote,
    // so the rules must not contain that pair. Between rules of equal weight the later one wins,
    // so their order matters.
    return QStringLiteral(R"(
* { font-family: Arial; font-size: 16pt; }
/* Sizes come from padding, so that fixed-size buttons keep their size. */
QPushButton { padding: 16px 20px; border: 1px solid #5a6f8a;
              border-radius: 4px; background-color: #e6e9ee; color: black; }
QPushButton:pressed { background-color: #9bb7d6; }
QPushButton:disabled { color: #8a8a8a; background-color: #d6d6d6; }
QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { padding: 10px 6px; }
QCheckBox::indicator, QRadioButton::indicator { width: 32px; height: 32px; }
QScrollBar:vertical { width: 40px; }
QScrollBar:horizontal { height: 40px; }
QScrollBar::handle:vertical { min-height: 60px; background-color: #9bb7d6; }
QScrollBar::handle:horizontal { min-width: 60px; background-color: #9bb7d6; }
QTableView { font-size: 18pt; selection-background-color: #1c98cc; selection-color: white; }
QHeaderView::section { font-size: 16pt; font-weight: bold; padding: 6px; }
QLabel#smart_message { background-color: white; border: 2px solid #476d9a; border-radius: 8px; padding: 12px; }
TFM_MESSAGE { background-color: #f4f6f9; border: 5px solid #476d9a; }
TFM_MESSAGE QLabel#label_msg { font-size: 20pt; font-weight: bold; }
TFM_MESSAGE QLabel#LabelW { font-size: 11pt; color: #c0504d; }
TFM_MESSAGE QPushButton { font-size: 15pt; font-weight: bold; }
TFM_MESSAGE QPlainTextEdit#memoHelp { font-size: 14pt; }
TFM_MAIN { background-color: #eef1f5; }
TFM_MAIN QFrame#pnl_left { background-color: #476d9a; }
TFM_MAIN QFrame#pnl_left QLabel { color: white; font-size: 13pt; }
TFM_MAIN QLabel#img_logo { font-size: 30pt; font-weight: bold; }
TFM_MAIN QFrame#ContactPanel QLabel { font-size: 11pt; }
TFM_MAIN QLabel#lbl_ap_wp1, TFM_MAIN QLabel#lbl_ap_wp2 { font-size: 16pt; font-weight: bold; }
TFM_MAIN QFrame#pnl_calc { background-color: white; border: 1px solid #9aa7b8; border-radius: 6px; }
TFM_MAIN QFrame#pnl_calc QPushButton { font-size: 24pt; padding: 0px; border: none; background-color: #f4f6f9; }
TFM_MAIN QFrame#pnl_calc QPushButton:pressed { background-color: #9bb7d6; }
TFM_MAIN QFrame#pnl_calc QPushButton#btn_key_enter { background-color: #476d9a; color: white; }
TFM_MAIN QLineEdit#edit1 { font-size: 24pt; padding: 4px; }
TFM_MAIN QLabel#label2 { font-size: 13pt; color: #44546a; }
TFM_MAIN QLabel#lblNoInternet, TFM_MAIN QLabel#lblDiskSpace { color: #c0504d; font-size: 18pt; font-weight: bold; }
TFM_MAIN QLabel#LabelPreBetta { color: #c0504d; font-weight: bold; }
TFM_MAIN QLabel#imgEmpCode { background-color: #476d9a; color: white; border-radius: 26px; font-size: 22pt;
                             font-weight: bold; }
TFM_MAIN QLabel#btn_chat_main_badge { background-color: #c0504d; color: white; border-radius: 16px;
                                      font-size: 12pt; font-weight: bold; }
TFM_MAIN QPushButton#MainButton { background-color: #476d9a; color: white; font-weight: bold; }
TFM_MAIN QWidget#div_interface_btn QPushButton { padding: 0px; background-color: white; }
TFM_MAIN QWidget#div_interface_btn QPushButton:disabled { background-color: #d6d6d6; }
TFM_MAIN QLabel#lbl_interface_name { font-size: 12pt; }
)");
}
