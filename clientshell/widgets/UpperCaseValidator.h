#pragma once

#include <QValidator>

// Shows whatever is typed, pasted or set in upper case: host names are upper case.
class UpperCaseValidator : public QValidator
{
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override;
};
