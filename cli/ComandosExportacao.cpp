/*
 * Exports a project's function or structure list as a spreadsheet. It checks the words, opens the
 * configured database, loads the project's session, runs the matching query and passes the rows to
 * ExportarLista. A database error anywhere in the try block, a project that is not registered, or
 * a failed write gives status 1; usage errors give 2.
 */
#include "cli/ComandosExportacao.h"

#include "core/ErroBanco.h"
#include "core/Vocabulario.h"
#include "counting/ConsultasContagem.h"
#include "counting/ExportacaoPlanilha.h"
#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "settings/Configuracao.h"

int executarComandoExportacao(const QString &comando, const QStringList &a, QTextStream &saida,
                              QTextStream &erros)
{
    const bool funcoes = comando == QLatin1String("functions");
    // functions needs export, the two codes, the type and the file; structure has no type.
    const int esperados = funcoes ? 5 : 4;
    if (a.size() != esperados || a.at(0) != QLatin1String("export")) {
        erros << "Uso: zelmora-cli functions export APLICATIVO PROJETO DADOS|TRANSACAO ARQUIVO\n"
                 "     zelmora-cli structure export APLICATIVO PROJETO ARQUIVO\n";
        return 2;
    }
    QString tipo;
    if (funcoes) {
        // The type ignores case and surrounding spaces: " dados " becomes DADOS.
        tipo = a.at(3).trimmed().toUpper();
        if (tipo != QLatin1String("DADOS") && tipo != QLatin1String("TRANSACAO")) {
            erros << "O tipo deve ser DADOS ou TRANSACAO.\n";
            return 2;
        }
    }
    const QString arquivo = a.last();
    try {
        Configuracao configuracao;
        Contexto contexto;
        TfDMZor dm(configuracao, contexto);
        if (!dm.db_ZorBeforeConnect()) {
            erros << dm.erro() << '\n';
            return 1;
        }
        Contexto sessao;
        // Codes are trimmed and upper-cased in the same way before the lookup.
        if (!LerSessaoProjeto(dm.banco(), a.at(1).trimmed().toUpper(), a.at(2).trimmed().toUpper(), sessao)) {
            erros << "Projeto não registrado!\n";
            return 1;
        }
        // Projects in the Melhoria category get the enhancement form of each query.
        const bool melhoria = sessao.CategoriaCorrente == Vocabulario::Melhoria;
        Conjunto lista(dm.banco());
        AbrirConsulta(lista, funcoes ? ConsultaFuncoes(tipo == QLatin1String("DADOS"), melhoria, sessao)
                                     : ConsultaEstrutura(melhoria, sessao));
        const ResultadoExportacao r =
            ExportarLista(arquivo, LinhasDoConjunto(lista), funcoes ? tipo : QString(), sessao);
        if (!r.gravado) {
            erros << "Erro no Excel: " << r.erro << '\n';
            return 1;
        }
        // A warning does not fail the export: it goes to erros and the status stays 0.
        if (!r.aviso.isEmpty())
            erros << r.aviso << '\n';
        saida << QStringLiteral("%1 linhas exportadas.\n").arg(r.linhas);
        return 0;
    } catch (const ErroBanco &e) {
        erros << e.mensagem() << '\n';
        return 1;
    }
}
