#pragma once

#include <QString>

// The session values every window reads: the current application, project,
// category and situation, the application's development project, and the
// identified user.
struct Contexto {
    QString AplicativoCorrente;
    QString ProjetoCorrente;
    QString CategoriaCorrente;
    QString SituacaoCorrente;
    QString ProjetoDesenvolvimento;
    QString SituacaoDesenvolvimento;

    QString CodigoUsuario;
    QString NomeUsuario;
    QString NivelAcesso;
    QString SituacaoUsuario;
    QString PapelProjeto;
    QString EstadoAcesso;

    void limparProjeto()
    {
        AplicativoCorrente.clear();
        ProjetoCorrente.clear();
        CategoriaCorrente.clear();
        SituacaoCorrente.clear();
    }
    // The main window's title for the current project.
    QString titulo() const
    {
        return QStringLiteral("Análise de Pontos de Função- [") + AplicativoCorrente + QLatin1Char('/') +
               ProjetoCorrente + QLatin1Char('/') + CategoriaCorrente + QLatin1Char(']');
    }
};
