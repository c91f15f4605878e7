#pragma once

#include <QValidator>

// What a number box lets the user type: digits, the dots that separate
// thousands, the decimal comma and a sign in front. Any other character is
// refused as it is typed. Whether the text is a number of the field's kind
// ("1.50" is not; an integer has no decimals) is judged where the value is
// used, by the one number reader (LeituraNumero), whose refusal names the
// field: a text of these characters is never changed behind the user's back.
class ValidadorNumero : public QValidator
{
    Q_OBJECT
public:
    explicit ValidadorNumero(QObject *parent = nullptr);

    State validate(QString &texto, int &posicao) const override;
};
