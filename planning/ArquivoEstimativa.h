#pragma once

#include "planning/EstimativaCusto.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The texts of an estimation window that its text files ("Salvar em arquivo
// texto") and its reports carry, exactly as the window shows them.
struct TextosEstimativa {
    QString aplicativo;
    QString projeto;
    QString categoria;
    QString nomeAplicativo; // reports only, beside the codes
    QString tituloProjeto;
    QString pontos;    // lblTotalPontos ("%8.2n")
    QString definicao; // lblDefinicao
    QString ambiente;
    QString esforco;
    QString produtividade;
    int dias = 22;
    // "Simulado"
    QString tempoMeses;
    QString qtdRecursos;
    QString cargaHoraria;
    QString custoHora;
    QString custoSimulado;
    // "Estimado"
    QString custoEstimado; // the cost box: the amount without currency prefix
    QString tempoEstimado;
    QList<LinhaEquipe> equipe;
};

// The two text files of the estimation windows: lines ending in CR LF, in
// the Windows-1252 character set. The enhancement window writes a few lines
// with other spaces than the development one.
namespace ArquivoEstimativa
{

QStringList linhasSimulado(const TextosEstimativa &t, bool melhoria);
QStringList linhasEstimado(const TextosEstimativa &t, bool melhoria);

// Lines joined with CR LF after each, in Windows-1252 (a character the set
// lacks becomes "?").
QByteArray codificar(const QStringList &linhas);

// Writes the bytes to `arquivo` (created or replaced); false with the reason
// in `erro`.
bool gravar(const QString &arquivo, const QByteArray &conteudo, QString *erro);

// The default file names of the save dialog.
inline const QString NomeSimulado = QStringLiteral("CustoSimulado.txt");
inline const QString NomeEstimado = QStringLiteral("CustoEstimado.txt");

} // namespace ArquivoEstimativa
