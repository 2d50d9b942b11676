#pragma once

#include <QString>

// A JSON object of text members written in the order they are added (the back office reads some documents by
// position), every value escaped as a JSON string.
class TJsonTextObject
{
public:
    TJsonTextObject &add(const QString &name, const QString &value);
    // A member whose value is another object of text members.
    TJsonTextObject &add(const QString &name, const TJsonTextObject &value);
    QString text() const { return body + '}'; }

private:
    QString body = QStringLiteral("{");
};

// The text as a quoted JSON string: quotes, backslashes and control characters escaped.
QString json_quoted(const QString &text);

// Every line break (CR LF, CR or LF) of the text replaced by the given text.
QString replace_line_breaks(const QString &text, const QString &replacement);
