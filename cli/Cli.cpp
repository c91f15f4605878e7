/*
 * Turns one argument list into one command run and an exit status. Leading --home pairs are
 * consumed first, then the command word picks a handler. init, app, project, functions import, gsc
 * and count are handled here; contract, export, planning, report, maintenance and security
 * commands are passed to their own handlers with the remaining arguments. Each local handler
 * checks its arguments before it builds a Sessao, which connects on construction, so malformed
 * input opens no database. Refusals and database failures thrown by any handler are caught in
 * executar and become a message on the error stream with status 1.
 */
#include "cli/Cli.h"

#include "cli/ComandoCli.h"
#include "cli/ComandoEstimativa.h"
#include "cli/ComandosExportacao.h"
#include "cli/ComandoRelatorio.h"
#include "cli/ComandosContrato.h"

#include "cli/ComandosManutencao.h"
#include "cli/ComandosSeguranca.h"
#include "core/Contagem.h"
#include "core/Contexto.h"
#include "core/ImportarFuncoes.h"
#include "core/ItensInfluencia.h"
#include "core/LeituraNumero.h"
#include "core/OperacoesAplicativo.h"
#include "core/OperacoesProjeto.h"
#include "core/Recusa.h"
#include "core/RegrasContagem.h"
#include "core/Texto.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"
#include "data/Esquema.h"
#include "data/GravadorFuncoesSQLite.h"
#include "data/Instalacao.h"
#include "data/TfDMZor.h"
#include "reports/FigurasContagem.h"
#include "settings/Configuracao.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QJsonDocument>
#include <QJsonArray>

#include <memory>

namespace {

// Printed after every usage error and by help; it also lists commands that executar passes to
// other handlers.
const char *const TextoUso =
    "Uso: zelmora-cli [--home PASTA] COMANDO ...\n"
    "  init\n"
    "  app add CODIGO NOME RESPONSAVEL\n"
    "  app delete CODIGO\n"
    "  project add APLICATIVO CODIGO TITULO DESENVOLVIMENTO|MELHORIA\n"
    "  project finalize|suspend|reactivate|delete APLICATIVO CODIGO\n"
    "  functions import APLICATIVO PROJETO ARQUIVO.csv|ARQUIVO.xlsx\n"
    "    (colunas: FUNCAO;DESCRICAO;CONTAGEM1;ITENS_DADOS[;MELHORIA[;FATOR_IMPACTO]])\n"
    "  gsc set APLICATIVO PROJETO G1,G2,...,G14\n"
    "  count APLICATIVO PROJETO [--estimated|--indicative] [--json]\n"
    "  count APLICATIVO PROJETO --contract [--json]\n"
    "  guide list | guide show NOME\n"
    "  project guide APLICATIVO PROJETO NOME|--none\n"
    "  inm add APLICATIVO PROJETO ITEM QUANTIDADE [DESCRICAO] | inm list APLICATIVO PROJETO\n"
    "  report --list | NOME APLICATIVO PROJETO --pdf ARQUIVO | all APLICATIVO PROJETO --dir PASTA\n"
    "  estimate APLICATIVO PROJETO --environment CODIGO [...] (--people N | --months M | --team)\n"
    "  environment|resource|team add ...; apportion APLICATIVO PROJETO VALOR [--replace]\n"
    "  schema sqlite|firebird\n"
    "  backup --database ARQUIVO [--level 0..3]\n"
    "  backup ARQUIVO ARQUIVO_OU_MASCARA... [--level 0..3] [--append] [--volume-size BYTES]\n"
    "  verify ARQUIVO\n"
    "  restore ARQUIVO [--original|--relative PASTA|--absolute PASTA] [--update]\n"
    "  contents ARQUIVO\n"
    "  security create [--password-stdin]\n"
    "  user add CODIGO NOME NIVEL --password-stdin | user passwd CODIGO --password-stdin\n"
    "  user disable CODIGO | user list\n"
    "  role add APLICATIVO PROJETO USUARIO PAPEL\n";

using ComandoCli::Sessao;

// The two project columns that lerProjeto keeps; count uses the category to choose the kind of
// count.
struct Projeto {
    QString categoria;
    QString situacao;
};

// Every application and project code typed here passes through this before use, so " app1 " and
// "APP1" name the same record.
QString codigo(const QString &texto) { return ComandoCli::Codigo(texto); }

// A text bound for a column: no control character, no more than the column holds.
void exigirTexto(const QString &valor, const QString &tabela, const QString &coluna)
{
    const QString recusa = Esquema::recusaTexto(tabela, coluna, valor);
    if (!recusa.isEmpty())
        throw ::Recusa{recusa};
}

// A code must be non-empty before the column check; an empty code is refused with the same message
// as an empty title in project add.
void exigirCodigo(const QString &valor, const QString &tabela, const QString &coluna)
{
    if (valor.isEmpty())
        throw ::Recusa{QStringLiteral("O campo deve conter valor")};
    exigirTexto(valor, tabela, coluna);
}

// Builds its own OperacoesProjeto on the given database and keeps only the category and situation
// of the project named by application and project code.
Projeto lerProjeto(Banco &banco, const QString &a, const QString &p)
{
    const OperacoesProjeto::Projeto projeto = OperacoesProjeto(banco).LerProjeto(a, p);
    return {projeto.categoria, projeto.situacao};
}

// A number as the count screens show it: "%8.0f" or "%8.2n" without the padding.
QString numeroJson(const std::optional<double> &v, int decimais)
{
    // A missing figure becomes the JSON literal null rather than a number.
    if (!v)
        return QStringLiteral("null");
    // The precision comes from decimais, so 0 gives whole points and 2 gives two places.
    QString s = QString::asprintf("%.*f", decimais, *v);
    // A negative value that rounds to zero would print as -0 or -0.00; the sign is dropped, so
    // -0.004 with 2 decimals gives 0.00.
    if (s.startsWith(QLatin1Char('-')) && s.toDouble() == 0)
        s.remove(0, 1);
    return s;
}


} // namespace

// Writes the optional detail line, then the whole usage text, to the error stream and returns
// status 2.
int Cli::uso(const QString &detalhe)
{
    if (!detalhe.isEmpty())
        m_erros << detalhe << '\n';
    m_erros << TextoUso;
    return Uso;
}

// A refusal always ends with a newline on the error stream and returns status 1.
int Cli::recusa(const QString &mensagem)
{
    m_erros << mensagem << '\n';
    return Recusa;
}

int Cli::executar(QStringList a)
{
    // Each leading --home pair is removed before the command word; with several, the last folder
    // is the one left in ZELMORA_HOME. The variable is set before any session opens, and a
    // relative folder is made absolute against the current directory.
    while (!a.isEmpty() && a.first() == QLatin1String("--home")) {
        // --home as the last argument has no folder, which is a usage error.
        if (a.size() < 2)
            return uso(QStringLiteral("--home precisa de uma pasta."));
        const QString pasta = QDir(a.at(1)).absolutePath();
        qputenv("ZELMORA_HOME", pasta.toLocal8Bit());
        a.remove(0, 2);
    }
    if (a.isEmpty())
        return uso();
    // The command word is removed, so every handler receives only its own arguments.
    const QString comando = a.takeFirst();
    try {
        // Contract commands are tested first, with the remaining arguments; output written so far
        // is flushed before they run.
        if (ehComandoContrato(comando, a)) {
            m_saida.flush();
            return executarComandoContrato(comando, a, m_saida, m_erros);
        }
        // init takes no arguments; init followed by other words falls through to the
        // unknown-command usage error.
        if (comando == QLatin1String("init") && a.isEmpty())
            return init();
        if (comando == QLatin1String("app"))
            return app(a);
        if (comando == QLatin1String("project"))
            return project(a);
        // The export subcommand is checked before the local functions handler, which accepts only
        // import.
        if ((comando == QLatin1String("functions") || comando == QLatin1String("structure")) && a.value(0) == QLatin1String("export"))
            return executarComandoExportacao(comando, a, m_saida, m_erros);
        if (comando == QLatin1String("functions"))
            return functions(a);
        if (comando == QLatin1String("gsc"))
            return gsc(a);
        if (comando == QLatin1String("count"))
            return count(a);
        if (ehComandoPlanejamento(comando))
            return executarComandoPlanejamento(comando, a, m_saida, m_erros);
        if (comando == QLatin1String("report"))
            return executarComandoRelatorio(a, m_saida, m_erros);
        // Maintenance commands receive no streams, so both streams are flushed first to keep
        // buffered text ahead of theirs; the comma expression returns the command's status.
        if (comando == QLatin1String("backup") || comando == QLatin1String("verify") ||
            comando == QLatin1String("restore") || comando == QLatin1String("contents"))
            return m_saida.flush(), m_erros.flush(), executarComandoManutencao(comando, a);
        // Security commands also get standard input as a text stream, which the --password-stdin
        // forms in the usage text rely on.
        if (comando == QLatin1String("security") || comando == QLatin1String("user") || comando == QLatin1String("role")) {
            QTextStream entrada(stdin);
            return executarComandoSeguranca(comando, a, entrada, m_saida, m_erros);
        }
        // Only schema sqlite or schema firebird prints a script, and it opens no session; any
        // other schema form reaches the unknown-command message.
        if (comando == QLatin1String("schema") && a.size() == 1 &&
            (a.first() == QLatin1String("sqlite") || a.first() == QLatin1String("firebird"))) {
            // The creation script of a new database on either engine.
            for (const QString &sql :
                 Esquema::scriptCriacao(a.first() == QLatin1String("sqlite") ? Motor::SQLite : Motor::Firebird)) {
                // A trigger's body holds semicolons: isql needs another terminator around it.
                if (sql.startsWith(QLatin1String("CREATE TRIGGER")))
                    m_saida << "SET TERM ^ ;\n" << sql << "^\nSET TERM ; ^\n";
                else
                    m_saida << sql << ";\n";
            }
            return Sucesso;
        }
        // help writes to the output stream with status 0, while usage errors write to the error
        // stream with status 2.
        if (comando == QLatin1String("help") || comando == QLatin1String("--help")) {
            m_saida << TextoUso;
            return Sucesso;
        }
        return uso(QStringLiteral("Comando desconhecido: %1").arg(comando));
    } catch (const ::Recusa &r) {
        // A refusal thrown by any handler, including a session that could not connect, becomes its
        // message and status 1.
        return recusa(r.mensagem());
    } catch (const ErroBanco &e) {
        // With ZELMORA_DEPURAR set, the failing statement and the engine's text are written before
        // the message.
        if (qEnvironmentVariableIsSet("ZELMORA_DEPURAR"))
            m_erros << e.sql() << "\n" << e.texto() << "\n";
        return recusa(e.mensagem());
    }
}

int Cli::init()
{
    QString erro;
    bool criada = false;
    // The installation is ensured before any session; criada tells whether it was created by this
    // call or already existed.
    if (!Instalacao::garantir(PastaPrograma(), &erro, &criada))
        return recusa(erro);
    // Constructing the session connects to the database; if that fails, the refusal comes before
    // the message is printed.
    Sessao s;
    m_saida << (criada ? QStringLiteral("Instalação criada em %1\n") : QStringLiteral("Instalação existente em %1\n"))
                   .arg(PastaPrograma());
    return Sucesso;
}

int Cli::app(const QStringList &a)
{
    // app add takes exactly code, name and responsible; the two trailing fields stay empty. The
    // code is normalized, but name and responsible are passed as typed.
    if (a.size() == 4 && a.at(0) == QLatin1String("add")) {
        Sessao s;
        OperacoesAplicativo(s.dm.banco()).Incluir({codigo(a.at(1)), a.at(2), a.at(3), {}, {}});
        return Sucesso;
    }
    if (a.size() == 2 && a.at(0) == QLatin1String("delete")) {
        // The code is normalized before the session opens.
        const QString co = codigo(a.at(1));
        Sessao s;
        OperacoesAplicativo(s.dm.banco()).Excluir(co);
        // After the commit: the session forgets the deleted application's project.
        s.dm.ProjetoCorrenteExcluido();
        return Sucesso;
    }
    return uso();
}

int Cli::project(const QStringList &a)
{
    // All validation runs before the session opens, so a bad code, category or empty title opens
    // no database.
    if (a.size() == 5 && a.at(0) == QLatin1String("add")) {
        const QString ap = codigo(a.at(1)), pr = codigo(a.at(2)), titulo = a.at(3).trimmed(),
                      categoria = a.at(4).trimmed().toUpper();
        exigirCodigo(ap, QStringLiteral("PROJETO"), QStringLiteral("CO_APLICATIVO"));
        exigirCodigo(pr, QStringLiteral("PROJETO"), QStringLiteral("CO_PROJETO"));
        // The category was trimmed and upper-cased, so case and surrounding blanks do not matter.
        if (categoria != Vocabulario::Desenvolvimento && categoria != Vocabulario::Melhoria)
            return uso(QStringLiteral("A categoria deve ser DESENVOLVIMENTO ou MELHORIA."));
        if (titulo.isEmpty())
            throw ::Recusa{QStringLiteral("O campo deve conter valor")};
        Sessao s;
        OperacoesProjeto(s.dm.banco()).CriarProjeto(ap, pr, titulo, categoria);
        // The saved project becomes the current one.
        s.contexto.AplicativoCorrente = ap;
        s.contexto.ProjetoCorrente = pr;
        s.contexto.CategoriaCorrente = categoria;
        s.contexto.SituacaoCorrente = Vocabulario::Ativo;
        // A context that cannot be saved is reported on the error stream, but the project was
        // already created, so the status stays 0.
        if (!s.dm.GravarContexto())
            m_erros << s.configuracao.erro() << '\n';
        return Sucesso;
    }
    // Every other project form is action, application and project.
    if (a.size() != 3)
        return uso();
    const QString acao = a.at(0), ap = codigo(a.at(1)), pr = codigo(a.at(2));
    if (acao != QLatin1String("finalize") && acao != QLatin1String("suspend") &&
        acao != QLatin1String("reactivate") && acao != QLatin1String("delete"))
        return uso(QStringLiteral("Ação desconhecida: %1").arg(acao));
    Sessao s;
    OperacoesProjeto operacoes(s.dm.banco());
    // Deleting also clears the saved current project through ProjetoCorrenteExcluido, as app
    // delete does.
    if (acao == QLatin1String("delete")) {
        operacoes.LerProjeto(ap, pr);
        operacoes.ExcluirProjeto(ap, pr);
        s.dm.ProjetoCorrenteExcluido();
        return Sucesso;
    }
    using Acao = OperacoesProjeto::Acao;
    // Any action other than suspend or reactivate is finalize here, because unknown actions were
    // already rejected.
    const Acao qual = acao == QLatin1String("suspend")      ? Acao::Suspender
                      : acao == QLatin1String("reactivate") ? Acao::Reativar
                                                            : Acao::Finalizar;
    const QString novaSituacao = operacoes.MudarSituacao(ap, pr, qual);
    // The saved context changes only when the changed project is the current one; the result of
    // the save is not checked here.
    if (s.contexto.AplicativoCorrente == ap && s.contexto.ProjetoCorrente == pr) {
        s.contexto.SituacaoCorrente = novaSituacao;
        s.dm.GravarContexto();
    }
    return Sucesso;
}

int Cli::functions(const QStringList &a)
{
    // Only functions import with application, project and file is accepted.
    if (a.size() != 4 || a.at(0) != QLatin1String("import"))
        return uso();
    const QString ap = codigo(a.at(1)), pr = codigo(a.at(2));
    QFile arquivo(a.at(3));
    // The file is opened before the session, so an unreadable path is refused without touching the
    // database.
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ::Recusa{QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(a.at(3), arquivo.errorString())};
    Sessao s;
    // New identifiers come from this session's ProximosIds, by type and quantity; the lambda holds
    // the session by reference and is used only while s is alive.
    ImportarFuncoes importacao(
        s.dm.banco(), [&s](const QString &tipo, int quantidade) { return s.dm.ProximosIds(tipo, quantidade); },
        CriarGravadorFuncoes);
    OpcoesImportacao opcoes;
    // The format is chosen from the file name, matching the .csv and .xlsx forms in the usage
    // text.
    opcoes.formato = ImportarFuncoes::FormatoPeloNome(a.at(3));
    const ResultadoImportacao r = importacao.Importar({ap, pr}, arquivo, opcoes);
    // Only the number of imported functions is reported.
    m_saida << QStringLiteral("%1 funções importadas.\n").arg(r.importadas);
    return Sucesso;
}

int Cli::gsc(const QStringList &a)
{
    if (a.size() != 4 || a.at(0) != QLatin1String("set"))
        return uso();
    const QString ap = codigo(a.at(1)), pr = codigo(a.at(2));
    // The degrees arrive as one comma-separated argument, for example 3,3,0,1,5,2,4,0,0,1,2,3,5,4;
    // any count other than 14 is a usage error that states how many were given.
    const QStringList partes = a.at(3).split(QLatin1Char(','));
    if (partes.size() != 14)
        return uso(QStringLiteral("Informe os 14 graus de influência separados por vírgula (%1 informados).")
                       .arg(partes.size()));
    ItensInfluencia itens;
    for (int i = 0; i < 14; ++i) {
        // Each part must read as an integer from 0 to 5; the error names the characteristic at
        // that position and the trimmed text that was given.
        const std::optional<qint64> g = LerInteiro(partes.at(i));
        if (!g || *g < 0 || *g > 5)
            return uso(QStringLiteral("O grau de \"%1\" deve ser um número de 0 a 5: \"%2\".")
                           .arg(QString::fromUtf8(Vocabulario::Caracteristicas[i].legenda), partes.at(i).trimmed()));
        itens.graus[i] = int(*g);
    }
    // The patterns are derived from the degrees so that both are saved together.
    itens.padroes = ItensInfluencia::padroesDosGraus(itens.graus);
    // The session opens only after all 14 degrees are valid.
    Sessao s;
    itens.gravar(s.dm.banco(), ap, pr);
    return Sucesso;
}

int Cli::count(const QStringList &a)
{
    // count needs application and project; its flags follow them in any order.
    if (a.size() < 2)
        return uso();
    const QString ap = codigo(a.at(0)), pr = codigo(a.at(1));
    bool json = false, estimada = false, indicativa = false;
    for (int i = 2; i < a.size(); ++i) {
        if (a.at(i) == QLatin1String("--json"))
            json = true;
        else if (a.at(i) == QLatin1String("--estimated"))
            estimada = true;
        else if (a.at(i) == QLatin1String("--indicative"))
            indicativa = true;
        else
            return uso(QStringLiteral("Opção desconhecida: %1").arg(a.at(i)));
    }
    // The estimated and indicative requests exclude each other; with neither, the detailed count
    // is requested.
    if (estimada && indicativa)
        return uso(QStringLiteral("Escolha --estimated ou --indicative, não ambos."));
    Sessao s;
    // The project's category decides how Contagem counts it.
    const Projeto projeto = lerProjeto(s.dm.banco(), ap, pr);
    const ResultadoContagem r = Contagem(s.dm.banco()).DoProjeto(
        ap, pr, projeto.categoria,
        estimada     ? Contagem::Pedido::Estimada
        : indicativa ? Contagem::Pedido::Indicativa
                     : Contagem::Pedido::Detalhada);

    // Only the detailed enhancement result uses the enhancement fields; every other type,
    // estimated and indicative included, uses the development fields.
    const bool desenvolvimento = r.tipo != ResultadoContagem::Tipo::DetalhadaM;
    // Key, value, decimals, caption on screen, the screen's label.
    struct Campo {
        const char *chave;
        std::optional<double> valor;
        int decimais;
        const char *legenda;
        const char *rotulo;
    };
    QList<Campo> campos;
    if (desenvolvimento) {
        campos = {{"PONTOS_ALI", r.pontosALI, 0, "Arquivos Lógicos Internos", "lblALI"},
                  {"PONTOS_AIE", r.pontosAIE, 0, "Arquivos de Interface Externa", "lblAIE"},
                  {"PONTOS_EE", r.pontosEE, 0, "Entradas Externas", "lblEE"},
                  {"PONTOS_SE", r.pontosSE, 0, "Saídas Externas", "lblSE"},
                  {"PONTOS_CE", r.pontosCE, 0, "Consultas Externas", "lblCE"},
                  {"PONTOS_EEC", r.pontosEEC, 0, "Conversão", "lblEEC"},
                  {"NAO_AJUSTADOS", r.naoAjustados, 2, "Não Ajustados", "lblPontosBrutos"},
                  {"FATOR_AJUSTE", r.fatorAjuste, 2, "Fator de Ajuste", "lblFatorAjuste"},
                  {"AJUSTADOS", r.ajustados, 2, "Total de Pontos", "lblAjustados"}};
    } else {
        campos = {{"PONTOS_INC_M", r.pontosInc, 0, "Pontos Incluídos", "lblInc"},
                  {"PONTOS_ALT_M", r.pontosAlt, 0, "Pontos Alterados", "lblAlt"},
                  {"PONTOS_CON_M", r.pontosCon, 0, "Pontos Convertidos", "lblCon"},
                  {"PONTOS_EXC_M", r.pontosExc, 0, "Pontos Excluídos", "lblExc"},
                  {"FATOR_AJUSTE_D", r.fatorAjusteD, 2, "Fator de Ajuste Anterior", "lblFatAjusteAnt"},
                  {"FATOR_AJUSTE_M", r.fatorAjusteM, 2, "Fator de Ajuste Atual", "lblFatAjusteAtu"},
                  {"AJUSTADOS", r.ajustados, 2, "Pontos Ajustados", "lblPontosAjustados"}};
    }
    // The JSON object is built by hand so that each figure keeps its screen decimals; keys follow
    // the order of campos, then size, items and total.
    if (json) {
        QStringList pares;
        for (const Campo &c : campos)
            pares << QStringLiteral("\"%1\": %2").arg(QLatin1String(c.chave), numeroJson(c.valor, c.decimais));
        // The size is serialized as the single element of a compact array and the brackets are cut
        // off, leaving only its JSON form, so a text value comes out quoted and escaped.
        pares << QStringLiteral("\"TAMANHO\": ") +
                     QString::fromUtf8(QJsonDocument(QJsonArray{r.tamanho}).toJson(QJsonDocument::Compact))
                         .mid(1)
                         .chopped(1);
        QStringList itens;
        // Every item is listed, with null where an item has no value.
        for (const auto &i : r.itens)
            itens << (i ? QString::number(*i) : QStringLiteral("null"));
        pares << QStringLiteral("\"ITENS\": [") + itens.join(QStringLiteral(", ")) + QLatin1Char(']');
        pares << QStringLiteral("\"TOTAL_ITENS\": ") +
                     (r.totalItens ? QString::number(*r.totalItens) : QStringLiteral("null"));
        m_saida << QLatin1Char('{') << pares.join(QStringLiteral(", ")) << QStringLiteral("}\n");
        return Sucesso;
    }
    // Each figure in the form the count window shows it.
    const FigurasContagem figuras = FigurasContagem::de(r);
    // Each line is the caption padded with dots to 32 characters, a space, and the value
    // right-aligned in 10; a missing value prints as dots.
    for (const Campo &c : campos)
        m_saida << QString::fromUtf8(c.legenda).leftJustified(32, QLatin1Char('.')) << ' '
                << (c.valor ? figuras.texto(QString::fromLatin1(c.rotulo)).trimmed() : QStringLiteral(".........."))
                       .rightJustified(10)
                << '\n';
    m_saida << QStringLiteral("Tamanho do Aplicativo").leftJustified(32, QLatin1Char('.')) << ' ' << r.tamanho << '\n';
    // The text form reads the first 14 entries of r.itens by index and takes each caption from the
    // vocabulary.
    for (int i = 0; i < 14; ++i)
        m_saida << QString::fromUtf8(Vocabulario::Caracteristicas[i].legenda).leftJustified(32, QLatin1Char('.'))
                << ' ' << (r.itens[i] ? QString::number(*r.itens[i]) : QStringLiteral(".....")).rightJustified(10)
                << '\n';
    // The total line uses the same layout, with dots when there is no total.
    m_saida << QStringLiteral("Total").leftJustified(32, QLatin1Char('.')) << ' '
            << (r.totalItens ? QString::number(*r.totalItens) : QStringLiteral(".....")).rightJustified(10) << '\n';
    return Sucesso;
}
