#pragma once

#include <QRegularExpression>
#include <QString>

// A file name mask with the wildcards "*" (any run of characters) and "?" (one
// character), matched case-sensitively as Linux names are. "*.*" matches every
// name, with or without an extension, as it always has on Windows.
class Curinga
{
public:
    explicit Curinga(const QString &mascara);
    bool corresponde(const QString &nome) const;

private:
    QRegularExpression m_expressao;
};
