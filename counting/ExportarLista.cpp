#include "counting/ExportarLista.h"

#include "core/ErroBanco.h"
#include "counting/ExportacaoPlanilha.h"
#include "data/Conjunto.h"
#include "widgets/Dialogo.h"
#include "widgets/TfFormPadrao.h"

#include <QApplication>
#include <QDir>

void ExportarListaTela(TfFormPadrao &janela, Conjunto &lista, const Contexto &sessao, const QString &tipo)
{
    LinhasExportacao linhas;
    try {
        linhas = LinhasDoConjunto(lista);
    } catch (const ErroBanco &e) {
        QApplication::beep();
        Dialogo::mensagem(&janela, e.mensagem());
        return;
    }
    if (linhas.quantidade == 0) {
        Dialogo::mensagem(&janela, QStringLiteral("Não há dados para exportar!"));
        return;
    }
    const QString proposto =
        QDir(janela.pastaPerfis())
            .filePath(tipo.isEmpty() ? QStringLiteral("processos.xls") : QStringLiteral("funcoes.xls"));
    const QString arquivo = Dialogo::salvarArquivo(
        &janela, QStringLiteral("ZOR"), proposto,
        QStringLiteral("Planilhas (*.xls *.xlsx);;Texto separado por ponto e vírgula (*.csv)"));
    if (arquivo.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Planilha planilha =
        tipo.isEmpty() ? PlanilhaProcessos(linhas, sessao) : PlanilhaFuncoes(linhas, tipo, sessao);
    QByteArray csv;
    if (FormatoDoArquivo(arquivo) == FormatoPlanilha::Csv)
        csv = tipo.isEmpty() ? CsvProcessos(linhas, sessao) : CsvFuncoes(linhas, tipo);
    QString erro, aviso;
    const bool gravado = GravarPlanilha(arquivo, planilha, csv, &erro, &aviso);
    QApplication::restoreOverrideCursor();
    if (!gravado)
        Dialogo::mensagem(&janela, QStringLiteral("Erro no Excel\n") + erro);
    else if (!aviso.isEmpty())
        Dialogo::mensagem(&janela, aviso);
}
