#pragma once

#include <QStringList>
#include <QTextStream>

// zelmora-cli: the command-line companion over the same data module as the
// program. Exit status 0 on success, 1 when the system refuses (its message on
// the error stream), 2 on a usage error.
class Cli
{
public:
    Cli(QTextStream &saida, QTextStream &erros) : m_saida(saida), m_erros(erros) {}

    // `argumentos` without the program name.
    int executar(QStringList argumentos);

    static constexpr int Sucesso = 0;
    static constexpr int Recusa = 1;
    static constexpr int Uso = 2;

private:
    int uso(const QString &detalhe = {});
    int recusa(const QString &mensagem);

    int init();
    int app(const QStringList &a);
    int project(const QStringList &a);
    int functions(const QStringList &a);
    int gsc(const QStringList &a);
    int count(const QStringList &a);

    QTextStream &m_saida;
    QTextStream &m_erros;
};
