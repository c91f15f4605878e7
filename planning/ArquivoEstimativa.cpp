/*
 * Builds the lines of the two estimation text files from the texts a window shows, encodes them to
 * bytes and writes them to disk. `linhasSimulado` and `linhasEstimado` each start from the same
 * project block (`sobre`) and parameter block (`parametros`), then add their own result section.
 * `melhoria` changes only the spacing of a few labels. The caller passes the resulting list to
 * `codificar`, which gives Windows-1252 bytes with CR LF line ends, and then passes those bytes to
 * `gravar`.
 */
#include "planning/ArquivoEstimativa.h"

#include "core/FormatoNumero.h"

#include <QSaveFile>

namespace
{

// Characters of Windows-1252 at 0x80..0x9F (0 where the set has none).
constexpr char16_t Faixa80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are the same byte in Windows-1252 and are cast
// directly. Code points in 0x80 to 0x9F, and any others, are looked up in the table. A match at
// index i becomes byte 0x80 + i, and anything not found becomes '?'.
char byteWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (Faixa80[i] != 0 && Faixa80[i] == c)
            return char(0x80 + i);
    return '?';
}

// The development window's line starts with a space and the enhancement window's does not. The day
// count is written as a plain integer.
QString diasMes(const TextosEstimativa &t, bool melhoria)
{
    return (melhoria ? QStringLiteral("Qtd. Dias no Mês: ") : QStringLiteral(" Qtd. Dias no Mês: ")) +
           QString::number(t.dias);
}

// Lines 1 to 5: the project.
QStringList sobre(const TextosEstimativa &t)
{
    return {QStringLiteral("Sobre o Aplicativo"), QStringLiteral(" Aplicativo: ") + t.aplicativo,
            QStringLiteral(" Projeto: ") + t.projeto, QStringLiteral(" Categoria: ") + t.categoria,
            QString()};
}

// Ends with an empty line, so the next section starts after a blank line.
QStringList parametros(const TextosEstimativa &t, bool melhoria)
{
    return {QStringLiteral("Parâmetros para Estimativa"),
            QStringLiteral(" Ambiente: ") + t.ambiente,
            QStringLiteral(" Esforço (h/pf): ") + t.esforco,
            QStringLiteral(" Produtividade (pf/h): ") + t.produtividade,
            diasMes(t, melhoria),
            QString()};
}

} // namespace

// Sections in order: project, points, parameters, simulation, each closed by an empty line. In the
// development variant the cost-per-hour label has two trailing spaces and the simulated-cost label
// has no leading space.
QStringList ArquivoEstimativa::linhasSimulado(const TextosEstimativa &t, bool melhoria)
{
    QStringList l = sobre(t);
    l << QStringLiteral("Pontos de Função") << QStringLiteral(" Pontos de Função: ") + t.pontos
      << QStringLiteral(" Definição do Projeto: ") + t.definicao << QString();
    l << parametros(t, melhoria);
    l << QStringLiteral("Simulação") << QStringLiteral(" Tempo (meses): ") + t.tempoMeses
      << QStringLiteral(" Qtd. Recursos: ") + t.qtdRecursos
      << QStringLiteral(" Carga Horária/Dia: ") + t.cargaHoraria
      << (melhoria ? QStringLiteral(" Custo/Hora (R$): ") : QStringLiteral(" Custo/Hora (R$):  ")) +
             t.custoHora
      << (melhoria ? QStringLiteral(" Custo Simulado: ") : QStringLiteral("Custo Simulado: ")) +
             t.custoSimulado
      << QString();
    return l;
}

// Each team row adds six lines (code with description, quantity, description again, hours a day,
// cost per hour with two decimals, blank). With an empty team the "Recursos" heading is followed
// only by the final blank line.
QStringList ArquivoEstimativa::linhasEstimado(const TextosEstimativa &t, bool melhoria)
{
    QStringList l = sobre(t);
    l << QStringLiteral("Pontos de Função")
      << (melhoria ? QStringLiteral(" Pontos de Função: ") : QStringLiteral(" Pontos de Função:")) + t.pontos
      << (melhoria ? QStringLiteral(" Definição do Projeto: ") : QStringLiteral(" Definição do Projeto:")) +
             t.definicao
      << QString();
    l << parametros(t, melhoria);
    l << QStringLiteral("Estimado") << QStringLiteral(" Custo Estimado: ") + t.custoEstimado
      << QStringLiteral(" Tempo Estimado (meses): ") + t.tempoEstimado << QString()
      << QStringLiteral("Recursos");
    for (const LinhaEquipe &e : t.equipe) {
        l << (melhoria ? QStringLiteral(" Cód. Recurso: ") : QStringLiteral("Cód. Recurso: ")) +
                 QString::number(e.coRecurso) + QStringLiteral(" -> ") + e.descRecurso
          << QStringLiteral(" Qtd. Recursos: ") + QString::number(e.qtRecurso)
          << QStringLiteral(" Recurso: ") + e.descRecurso
          << QStringLiteral(" Carga Horária/Dia: ") + QString::number(e.cargaHoraria)
          << QStringLiteral(" Custo/Hora (R$): ") + FormatoNumero::fixo(e.custoHora, 2) << QString();
    }
    l << QString();
    return l;
}

// `toUcs4` joins surrogate pairs, so a character outside the BMP becomes one '?' rather than two.
// Every line, including the last, gets CR LF, and an empty list gives an empty array.
QByteArray ArquivoEstimativa::codificar(const QStringList &linhas)
{
    QByteArray saida;
    for (const QString &linha : linhas) {
        for (const char32_t c : linha.toUcs4())
            saida += byteWindows1252(c);
        saida += "\r\n";
    }
    return saida;
}

// `QSaveFile` writes to a temporary file and replaces the target only on `commit`, so a failed
// open, short write or commit leaves any earlier file in place.
bool ArquivoEstimativa::gravar(const QString &arquivo, const QByteArray &conteudo, QString *erro)
{
    QSaveFile f(arquivo);
    // The checks short-circuit: `commit` runs only after a full write. The error text comes from
    // `f` whichever step failed.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit()) {
        // `erro` may be null when the caller does not want the reason.
        if (erro)
            *erro =
                QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString());
        return false;
    }
    return true;
}
