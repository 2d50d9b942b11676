/*
 * Runs the keypad that asks for a number or a password, and reads the scales for it.
 * key_board_input uses the prompt seam when one is installed, otherwise the shared FM_KEY_BOARD
 * window, whose ask sets the mode and runs the dialog. Buttons go through runKey and hardware keys
 * through eventFilter; the characters they enter are judged by entryAllowed, which depends on
 * is_pwd and allow_fraction of the current question. An accepted entry becomes the answer in
 * okAnswer, while a cancel returns the default text with the flag true.
 */
#include "core/touch/U_KEY_BOARD.h"

#include "core/touch/PromptSeam.h"
#include "core/point/U_CONFIG.h"
#include "core/cloud/U_DM_HTTP.h"
#include "core/touch/U_FM_MESSAGE.h"
#include "core/touch/WindowPresentation.h"
#include "core/base/SessionState.h"
#include "core/base/kumbrexLogs.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include <functional>

// key_board_input does not create the window: while this is null it answers as for a cancel.
TFM_KEY_BOARD *FM_KEY_BOARD = nullptr;

namespace {

// Digit keys use 0 to 9 as their own codes, so the codes here must stay outside that range; runKey
// appends any code it has no case for as a number.
enum key_code {
    key_dot = 12, key_ok = 13, key_slash = 14, key_weigh = 15, key_minus = 16, key_plus = 17, key_clear = -2
};

// Characters a card reader sends besides digits, accepted in a number question.
const QString cardReaderCharacters = QStringLiteral("!#%&;=?@^");

// Typed and pasted text goes through the window's character rules.
class EntryRule : public QValidator
{
public:
    EntryRule(std::function<bool(const QString &)> rule, QObject *parent) : QValidator(parent), allowed(rule) {}

    // There is no intermediate state, so an edit that breaks the rule is refused at once. The rule
    // is called at each check and therefore follows the mode of the question being asked.
    State validate(QString &input, int &) const override { return allowed(input) ? Acceptable : Invalid; }

private:
    std::function<bool(const QString &)> allowed;
};

// The answer of an OK: a password as typed, a number with "." for ",", or the default for an empty number.
key_board_answer okAnswer(const QString &defaultText, bool is_pwd, const QString &entry)
{
    // Comes before the number handling: a password "1,5" keeps its comma, and an empty password is
    // answered as empty, not as the default.
    if (is_pwd)
        return {entry, false};
    // With the default "1", an empty entry gives "1" and "2,5" gives "2.5"; the default itself is
    // not converted.
    return {entry.isEmpty() ? defaultText : comma_to_dot(entry), false};
}

int separatorCount(const QString &text)
{
    return int(text.count('.') + text.count(','));
}

// One scale reading after another: a failure empties the result only while no scales gave a weight.
struct ScaleReading
{
    // Stays "0" when no scales are in use, as neither take nor fail is then called.
    QString text = QStringLiteral("0");
    bool weighed = false;

    void take(const QString &weight)
    {
        text = weight;
        weighed = true;
    }

    void fail(const QString &message)
    {
        show_message(message);
        if (!weighed)
            text.clear();
    }
};

// Answers false when the driver could not be created: the reading then ends.
bool readSlim(ScaleReading &reading)
{
    std::unique_ptr<IScale45> scale;
    try {
        scale = DeviceDrivers::createScale45();
    } catch (const std::exception &error) {
        reading.fail("Не удалось загрузить драйвер весов Штрих-СЛИМ, Scale45!" + error_text(error));
        return false;
    }
    try {
        scale->setDeviceEnabled(true);
        scale->ReadWeight();
        // The driver's weight is used undivided, unlike that of the other scales below; 'g' adds
        // no trailing zeros, so 1.25 gives "1.25".
        reading.take(QString::number(scale->Weight(), 'g', 10));
        // If this call throws, the weight is already taken: the message appears but the result is
        // kept.
        scale->setDeviceEnabled(false);
    } catch (const std::exception &error) {
        reading.fail("Весы Штрих-СЛИМ подключены " + error_text(error));
    }
    // A failed reading also answers true, so the remaining scales still get their turn.
    return true;
}

void readMassaK(IScale *scale, ScaleReading &reading)
{
    const QString connection = get_registry_value(massa_k_by_ip ? "massa_k_ip" : "massa_k_com", QString());
    try {
        // Thrown so that an unloaded driver is reported by the same handler as a driver error.
        if (!scale)
            throw DeviceError(QStringLiteral("драйвер весов не загружен"));
        scale->setConnection(connection);
        // Zero counts as success for opening and for reading.
        if (scale->OpenConnection() != 0)
            reading.fail("Не удалось подключиться к весам МАССА-К!");
        else if (scale->ReadWeight() == 0) {
            // Only a stable weight is taken. It is divided by 1000 and written with three
            // decimals, so 1250 gives "1.250".
            if (scale->Stable() != 1)
                reading.fail("Вес не стабилен!");
            else
                reading.take(QString::number(scale->Weight() / 1000.0, 'f', 3));
        }
    } catch (const std::exception &error) {
        reading.fail("Ошибка при попытке получить вес с весов МАССА-К... " + error_text(error));
    }
    if (!scale)
        return;
    try {
        // Runs after a failed opening or reading too. An error here only shows a message and does
        // not go through fail, so the result stays as it was.
        scale->CloseConnection();
    } catch (const std::exception &error) {
        show_message("Ошибка при попытке инициализации весов МАССА-К... " + error_text(error));
    }
}

}

TFM_KEY_BOARD::TFM_KEY_BOARD(QWidget *parentWidget) : QDialog(parentWidget)
{
    setObjectName("FM_KEY_BOARD");
    setWindowTitle("Клавиатура");
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    lbl_caption = new QLabel("Введите количество", this);
    lbl_caption->setObjectName("lbl_caption");
    // Keeps markup characters in a caller's caption from being interpreted as rich text.
    lbl_caption->setTextFormat(Qt::PlainText);
    lbl_caption->setAlignment(Qt::AlignCenter);
    lbl_caption->setWordWrap(true);
    QFont captionFont = lbl_caption->font();
    captionFont.setPointSize(16);
    lbl_caption->setFont(captionFont);
    layout->addWidget(lbl_caption);

    edt_input = new QLineEdit(this);
    edt_input->setObjectName("edt_input");
    edt_input->setAlignment(Qt::AlignCenter);
    edt_input->setContextMenuPolicy(Qt::NoContextMenu);
    edt_input->setValidator(new EntryRule([this](const QString &text) { return entryAllowed(text); }, edt_input));
    edt_input->installEventFilter(this);
    QFont entryFont = edt_input->font();
    entryFont.setPointSize(24);
    edt_input->setFont(entryFont);
    layout->addWidget(edt_input);

    auto *grid = new QGridLayout();
    const char *digitNames[] = {"btn_0", "btn_1", "btn_2", "btn_3", "btn_4",
                                "btn_5", "btn_6", "btn_7", "btn_8", "btn_9"};
    // Puts 7, 8 and 9 in the top row: 1 goes to row 2, column 0; 5 to row 1, column 1; 9 to row 0,
    // column 2.
    for (int digit = 1; digit <= 9; ++digit)
        grid->addWidget(addKey(digitNames[digit], QString::number(digit), digit), 2 - (digit - 1) / 3, (digit - 1) % 3);
    passwordKeys = {addKey("btn_slash", "/", key_slash), addKey("btn_minus", "-", key_minus),
                    addKey("btn_plus", "+", key_plus)};
    for (int row = 0; row < passwordKeys.size(); ++row)
        grid->addWidget(passwordKeys[row], row, 3);
    btn_dot = addKey("btn_dot", ".", key_dot);
    btn_weigh = addKey("btn_weigh", "Вес", key_weigh);
    grid->addWidget(btn_dot, 3, 0);
    grid->addWidget(addKey(digitNames[0], "0", 0), 3, 1);
    grid->addWidget(addKey("btn_clear", "C", key_clear), 3, 2);
    grid->addWidget(btn_weigh, 3, 3);
    grid->addWidget(addKey("btn_ok", "OK", key_ok), 4, 0, 1, 4);
    layout->addLayout(grid);
}

QPushButton *TFM_KEY_BOARD::addKey(const char *name, const QString &label, int code)
{
    auto *key = new QPushButton(label, this);
    key->setObjectName(name);
    key->setProperty("code", code);
    // A tap leaves the focus in the entry, and without autoDefault the dialog does not turn Enter
    // into a press of one of these keys.
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    key->setMinimumSize(80, 64);
    QFont font = key->font();
    font.setPointSize(22);
    key->setFont(font);
    connect(key, &QPushButton::clicked, this, &TFM_KEY_BOARD::btn_keyClick);
    keys.append(key);
    return key;
}

key_board_answer TFM_KEY_BOARD::ask(const QString &defaultText, bool pwd, const QString &caption, bool fraction)
{
    // The window is reused, so each question sets the mode and clears the entry before exec(); the
    // validator and the key filter read these flags while it runs. The default text is not shown
    // in the entry.
    is_pwd = pwd;
    allow_fraction = fraction;
    edt_input->clear();
    edt_input->setEchoMode(pwd ? QLineEdit::Password : QLineEdit::Normal);
    for (QPushButton *key : std::as_const(passwordKeys))
        key->setEnabled(pwd);
    // A whole-number question never answers a fraction, so its separator and weigh keys are off; a password may
    // hold a "." like any other of its characters.
    btn_dot->setEnabled(fraction || pwd);
    btn_weigh->setEnabled(fraction);
    applyColours();
    lbl_caption->setText(caption);
    if (exec() != QDialog::Accepted)
        return {defaultText, true};
    return okAnswer(defaultText, is_pwd, edt_input->text());
}

void TFM_KEY_BOARD::applyColours()
{
    // Red caption and keys mark a password question.
    const QString colour = is_pwd ? QStringLiteral("red") : QStringLiteral("rgb(68, 68, 68)");
    setStyleSheet(QString("#lbl_caption, QPushButton { color: %1; } QLineEdit { lineedit-password-character: 42; }")
                      .arg(colour));
}

bool TFM_KEY_BOARD::entryAllowed(const QString &text) const
{
    if (is_pwd)
        return true;
    // Without fractions "2.5" is refused at its separator. With them it passes, while "2.5," fails
    // the count below, which takes both separators together. Empty text passes, and a minus sign
    // does not.
    for (QChar character : text) {
        const bool separator = character == '.' || character == ',';
        if (!character.isDigit() && !cardReaderCharacters.contains(character) && !(separator && allow_fraction))
            return false;
    }
    return separatorCount(text) <= 1;
}

void TFM_KEY_BOARD::btn_keyClick()
{
    // sender() is the pressed key only while a signal runs this slot, so other code should call
    // runKey with a code instead.
    runKey(sender()->property("code").toInt());
}

void TFM_KEY_BOARD::runKey(int code)
{
    switch (code) {
    case key_ok:
        accept();
        // The dialog is closing, so the entry needs no focus.
        return;
    case key_dot:
        append(".");
        break;
    case key_slash:
        append("/");
        break;
    case key_minus:
        append("-");
        break;
    case key_plus:
        append("+");
        break;
    case key_weigh:
        showWeight();
        break;
    case key_clear:
        edt_input->clear();
        break;
    default:
        append(QString::number(code));
        break;
    }
    focusEntry();
}

void TFM_KEY_BOARD::append(const QString &text)
{
    const QString entry = edt_input->text() + text;
    // QLineEdit does not refuse text set by code even when its validator judges it invalid, so the
    // rule is applied here for the on-screen keys.
    if (entryAllowed(entry))
        edt_input->setText(entry);
}

void TFM_KEY_BOARD::showWeight()
{
    // Replaces the whole entry without asking entryAllowed. A failed reading leaves the entry
    // empty, and OK then answers the default.
    edt_input->setText(read_scales_weight());
}

void TFM_KEY_BOARD::focusEntry()
{
    edt_input->setFocus();
    // Puts the cursor at the end with nothing selected, so the next character is added and does
    // not replace the entry.
    edt_input->end(false);
}

bool TFM_KEY_BOARD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edt_input || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Backspace:
        return false;
    case Qt::Key_Escape:
        reject();
        // The key is used up here, so the dialog does not handle it again.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    default:
        break;
    }
    // "*" reads the scales on a question that takes a weight; every other character is judged by the entry's rule.
    if (!is_pwd && key->text() == "*") {
        // A question without fractions swallows the "*" and leaves the entry as it was; in a
        // password it is an ordinary character.
        if (allow_fraction) {
            showWeight();
            focusEntry();
        }
        return true;
    }
    return false;
}

void TFM_KEY_BOARD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    apply_plain_display(this, quality_visible == 0);
    focusEntry();
}

void TFM_KEY_BOARD::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // When another window gives the activation back, typing has to land in the entry again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        focusEntry();
}

void TFM_KEY_BOARD::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    focusEntry();
}

key_board_answer key_board_input(const QString &defaultText, bool is_pwd, const QString &caption,
                                 bool allow_fraction)
{
    if (TPromptSeam *seam = TPromptSeam::installed()) {
        const QString mode = is_pwd ? "pwd" : allow_fraction ? "fraction" : "number";
        const TPromptAnswer answer = seam->answer({"keypad", defaultText, mode, caption});
        if (!answer.accepted)
            return {defaultText, true};
        // Text from the seam gets the same default and comma handling as text typed in the window.
        return okAnswer(defaultText, is_pwd, answer.text);
    }
    if (!FM_KEY_BOARD)
        return {defaultText, true};
    return FM_KEY_BOARD->ask(defaultText, is_pwd, caption, allow_fraction);
}

QString read_scales_weight()
{
    // All scales in use share this one result: a later weight replaces an earlier one, a later
    // failure does not. If the first gives "1.25" and the next fails, the result is "1.25"; if
    // each one fails, it is empty.
    ScaleReading reading;
    if (use_slim_scale == 1 && !readSlim(reading))
        return reading.text;
    if (use_massa_k == 1)
        readMassaK(scale_massa_k.get(), reading);
    if (use_massa_k2 == 1)
        readMassaK(scale_massa_k2.get(), reading);
    return reading.text;
}

QString comma_to_dot(const QString &text)
{
    // replace() changes the string it is called on, so it works on a copy of the constant
    // argument.
    return QString(text).replace(',', '.');
}
