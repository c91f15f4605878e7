#pragma once

#include "core/Contexto.h"

#include <QList>
#include <QString>

#include <functional>

class TfDMZor;
class TfFormPadrao;

// What a command needs before its window opens: nothing, a current project,
// a current project (with the transaction screens' message), a current
// development project.
enum class RequisitoJanela { Nenhum, Projeto, ProjetoTransacao, ProjetoDesenvolvimento };

// One window a feature folder offers to the main window. Each folder declares
// its windows in one table (JanelasCadastros(), ...) and the main window reads
// them all: the main window's command table names the commands, the
// catalogue says which window each opens.
struct DescricaoJanela {
    // The main window's command that opens the window ("mnuFuncoesTipoDados").
    QString comando;
    // Empty: any project. "DESENVOLVIMENTO" or "MELHORIA": this row only when
    // the current project is of that category (a command with one window per
    // category has two rows).
    QString categoria;
    // One instance per class: a second command brings the open one to the front.
    QString classe;
    RequisitoJanela requisito = RequisitoJanela::Projeto;
    // Shown modally (exibirModal) instead of as a child window of the frame.
    bool modal = false;
    // Creates the window. `sessao` is a copy of the session values when the
    // command ran: a window that shows or writes a project's data keeps that
    // project for its whole life. The main window closes the windows bound to
    // a project (requisito other than Nenhum) when the current project changes.
    std::function<TfFormPadrao *(TfDMZor &dm, const Contexto &sessao)> criar;
};

using CatalogoJanelas = QList<DescricaoJanela>;

// The row for `comando` and the current `categoria`: the row of that category,
// else the row for any category; null when the catalogue has none.
inline const DescricaoJanela *LocalizarJanela(const CatalogoJanelas &catalogo, const QString &comando,
                                              const QString &categoria)
{
    const DescricaoJanela *qualquer = nullptr;
    for (const DescricaoJanela &d : catalogo) {
        if (d.comando != comando)
            continue;
        if (d.categoria == categoria && !categoria.isEmpty())
            return &d;
        if (d.categoria.isEmpty())
            qualquer = &d;
    }
    return qualquer;
}

// What the command's windows need (every row of a command states the same):
// Nenhum when the catalogue has no row for it.
inline RequisitoJanela RequisitoDoComando(const CatalogoJanelas &catalogo, const QString &comando)
{
    for (const DescricaoJanela &d : catalogo)
        if (d.comando == comando)
            return d.requisito;
    return RequisitoJanela::Nenhum;
}
