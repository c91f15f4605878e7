/*
 * Runs project-level operations on PROJETO: existence lookups, creating a project with its
 * enhancement preparation or development points, changing the title and guide, changing the
 * situation including finalization, deleting, and building a finalization summary. Writes run
 * inside m_banco.transacao. Steps that depend on the current situation read it through
 * LerProjetoTravado, which on Firebird first locks the PROJETO row with a no-op update so that
 * saves from different stations follow one another. ExigirEditavel adds the finalized and
 * suspended refusals and is the guard other operation classes call. VerificarAcao and
 * VerificarEditavel only inspect a situation string and return empty text when the step is
 * allowed.
 */
#include "core/OperacoesProjeto.h"

#include "core/GuiasMetricas.h"

#include "core/Banco.h"
#include "core/CicloProjeto.h"
#include "core/Contagem.h"
#include "core/FormatoNumero.h"
#include "core/PontosProjeto.h"
#include "core/Recusa.h"
#include "core/Texto.h"
#include "core/Utilitarios.h"
#include "core/Vocabulario.h"

#include <QElapsedTimer>
#include <QSqlError>

namespace {

// Column 0 feeds the category and column 1 the situation in BuscarProjeto, so the column order
// must match.
const QString SelectProjeto =
    QStringLiteral("select CATEGORIA, SITUACAO from PROJETO where CO_APLICATIVO = ? and CO_PROJETO = ?");

// Firebird: whether the running transaction has written no row yet.
bool semEscritas(Banco &banco)
{
    // Adds up the inserts, updates and deletes that the monitoring tables record for the current
    // transaction.
    const QVariant n = banco.valor(QStringLiteral(
        "select s.MON$RECORD_INSERTS + s.MON$RECORD_UPDATES + s.MON$RECORD_DELETES "
        "from MON$TRANSACTIONS t join MON$RECORD_STATS s on s.MON$STAT_ID = t.MON$STAT_ID "
        "where t.MON$TRANSACTION_ID = CURRENT_TRANSACTION"));
    // A missing or NULL result counts as "has written", so the lock loop gives up instead of
    // restarting.
    return n.isValid() && n.toLongLong() == 0;
}

// Locks the project's row in the running Firebird transaction. A station
// that wrote the row after this transaction began (another save of the same
// project, which this one waited for) makes the lock fail as an update
// conflict: a transaction that has written nothing yet then starts again, with
// a view of the row as it is now, until the configured wait is over.
void travarLinhaFirebird(Banco &banco, const QString &a, const QString &p)
{
    QElapsedTimer relogio;
    relogio.start();
    // The attempt number is the limit only when banco.espera() is not positive: 1000 attempts.
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Updating the situation to itself changes nothing but takes the row's write lock,
            // which is the lock other stations wait on.
            banco.executar(QStringLiteral("update PROJETO set SITUACAO = SITUACAO where CO_APLICATIVO = ? and "
                                          "CO_PROJETO = ?"),
                           {a, p});
            return;
        } catch (const ErroBanco &e) {
            // A conflict is recognised only by the text of the error message.
            const bool conflito = e.texto().contains(QLatin1String("update conflicts"), Qt::CaseInsensitive);
            // With a positive wait, elapsed() (milliseconds) is compared with banco.espera().
            const bool esgotada =
                banco.espera() > 0 ? relogio.elapsed() >= banco.espera() : tentativa >= 1000;
            // Restarting is allowed only when this transaction has written nothing, since a
            // rollback would otherwise discard its earlier writes. Any other error is rethrown as
            // it is.
            if (!conflito || esgotada || !semEscritas(banco))
                throw;
            QSqlDatabase db = banco.db();
            // Rolls back and begins again on the same connection, so the next attempt runs in a
            // new transaction that sees the other station's committed row.
            db.rollback();
            if (!db.transaction())
                throw ErroBanco::deQSqlError(db.lastError(), QStringLiteral("begin transaction"));
        }
    }
}

void avisar(const OperacoesProjeto::Progresso &progresso, const QString &etapa)
{
    // An empty callback is allowed and just skips the step message.
    if (progresso)
        progresso(etapa);
}

} // namespace

bool OperacoesProjeto::Projeto::melhoria() const
{
    return categoria == Vocabulario::Melhoria;
}

bool OperacoesProjeto::ExisteAplicativo(const QString &a)
{
    return m_banco.existeLinha(QStringLiteral("select CO_APLICATIVO from APLICATI where CO_APLICATIVO = ?"), {a});
}

std::optional<OperacoesProjeto::Projeto> OperacoesProjeto::BuscarProjeto(const QString &a, const QString &p)
{
    QSqlQuery q = m_banco.executar(SelectProjeto, {a, p});
    if (!q.next())
        return std::nullopt;
    return Projeto{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

OperacoesProjeto::Projeto OperacoesProjeto::LerProjeto(const QString &a, const QString &p)
{
    const std::optional<Projeto> projeto = BuscarProjeto(a, p);
    // When the project is missing, the refusal says whether the application or only the project is
    // unknown.
    if (projeto)
        return *projeto;
    if (!ExisteAplicativo(a))
        throw Recusa(QStringLiteral("Aplicativo não registrado!"));
    throw Recusa(QStringLiteral("Projeto não registrado!"));
}

void OperacoesProjeto::PrepararNovoProjeto(const QString &a, const QString &p, const QString &categoria)
{
    // An unknown category is refused before any transaction starts.
    if (categoria != Vocabulario::Desenvolvimento && categoria != Vocabulario::Melhoria)
        throw Recusa(QStringLiteral("Categoria de projeto desconhecida: \"%1\".").arg(categoria));
    m_banco.transacao([&] {
        // Writing the application row first takes its lock: a second station
        // creating a project of the same application waits here and then
        // sees this one, so both cannot pass the checks below.
        const int aplicativos =
            m_banco
                .executar(QStringLiteral("update APLICATI set CO_APLICATIVO = CO_APLICATIVO where CO_APLICATIVO = ?"),
                          {a})
                .numRowsAffected();
        // No affected row means the application does not exist.
        if (aplicativos < 1)
            throw Recusa(QStringLiteral("Aplicativo não registrado!"));
        // This check runs after the lock, so a project just created by another station is seen
        // here.
        if (BuscarProjeto(a, p))
            throw Recusa(QStringLiteral("Projeto já registrado!"));
        CicloProjeto ciclo(m_banco);
        const ProjetoDesenvolvimento d = LocalizarProjetoDesenvolvimento(a);
        const QString recusa = VerificarNovoProjeto(categoria, d);
        if (!recusa.isEmpty())
            throw Recusa(recusa);
        if (categoria == Vocabulario::Melhoria) {
            // An enhancement is prepared from the application's development project; a development
            // project gets its points rows and influence items instead.
            ciclo.PrepararProjetoMelhoria(a, p, d.projeto);
        } else {
            PontosProjeto pontos(m_banco);
            pontos.CriarPontosD(a, p);
            pontos.CriarItensInfluencia(a, p);
        }
    });
}

QString OperacoesProjeto::CategoriaNovoProjeto(const QString &a)
{
    // An empty or unknown application yields empty text. Otherwise the answer is development until
    // the application has a development project, and enhancement after that.
    if (a.isEmpty() || !ExisteAplicativo(a))
        return {};
    return LocalizarProjetoDesenvolvimento(a).projeto.isEmpty() ? Vocabulario::Desenvolvimento
                                                                : Vocabulario::Melhoria;
}

OperacoesProjeto::ProjetoDesenvolvimento OperacoesProjeto::LocalizarProjetoDesenvolvimento(const QString &a)
{
    return CicloProjeto(m_banco).LocalizarProjetoDesenvolvimento(a);
}

void OperacoesProjeto::ExigirCriacaoPermitida(const QString &a, const QString &categoria)
{
    // An empty application skips the existence check, but the category is still verified.
    if (!a.isEmpty() && !ExisteAplicativo(a))
        throw Recusa(QStringLiteral("Aplicativo não registrado!"), QStringLiteral("CO_APLICATIVO"));
    const QString recusa = VerificarNovoProjeto(categoria, LocalizarProjetoDesenvolvimento(a));
    if (!recusa.isEmpty())
        throw Recusa(recusa);
}

namespace {

// A title bound for the PROJETO row: required, no control character, no
// longer than its column.
void exigirTitulo(const QString &titulo)
{
    if (titulo.trimmed().isEmpty())
        throw Recusa(QStringLiteral("O campo deve conter valor"), QStringLiteral("TITULO"));
    const QString recusa = RecusaTexto(titulo.trimmed(), QStringLiteral("TITULO"), OperacoesProjeto::LarguraTitulo);
    if (!recusa.isEmpty())
        throw Recusa(recusa, QStringLiteral("TITULO"));
}

} // namespace

void OperacoesProjeto::CriarProjeto(const QString &a, const QString &p, const QString &titulo,
                                    const QString &categoria, const QDate &criacao,
                                    const std::optional<QString> &guiaEscolhido)
{
    // Codes are checked untrimmed against LarguraCodigo, while the title is checked trimmed by
    // exigirTitulo. All of these checks run before the transaction.
    if (a.isEmpty() || p.isEmpty() || titulo.trimmed().isEmpty())
        throw Recusa(QStringLiteral("O campo deve conter valor"));
    const struct {
        QString texto, campo;
        int largura;
    } textos[] = {{a, QStringLiteral("CO_APLICATIVO"), LarguraCodigo},
                  {p, QStringLiteral("CO_PROJETO"), LarguraCodigo}};
    for (const auto &t : textos) {
        const QString recusa = RecusaTexto(t.texto, t.campo, t.largura);
        if (!recusa.isEmpty())
            throw Recusa(recusa, t.campo);
    }
    exigirTitulo(titulo);
    m_banco.transacao([&] {
        // The preparation, which includes the duplicate and category checks, runs before the
        // PROJETO row is inserted, in the same transaction.
        PrepararNovoProjeto(a, p, categoria);
        // An enhancement starts with the metric guide of the development project.
        const QString guia = guiaEscolhido                          ? guiaEscolhido->trimmed()
                             : categoria == Vocabulario::Melhoria ? GuiasMetricas(m_banco).GuiaDoDesenvolvimento(a)
                                                                  : QString();
        m_banco.executar(QStringLiteral("insert into PROJETO (CO_APLICATIVO, CO_PROJETO, TITULO, CATEGORIA, "
                                        "DT_CRIACAO, SITUACAO, NO_GUIA) values (?, ?, ?, ?, ?, ?, ?)"),
                         {a, p, titulo.trimmed(), categoria, criacao, Vocabulario::Ativo,
                          guia.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(guia)});
    });
}

QString OperacoesProjeto::AlterarProjeto(const QString &a, const QString &p, const QString &titulo,
                                        const QString &guia)
{
    // The title is checked before the transaction.
    exigirTitulo(titulo);
    QString situacao;
    m_banco.transacao([&] {
        // The situation as stored now: another station may have finalized
        // or suspended the project since the window read it.
        situacao = LerProjetoTravado(m_banco, a, p).situacao;
        const QString guiaAtual =
            m_banco.valor(QStringLiteral("select NO_GUIA from PROJETO where CO_APLICATIVO = ? and CO_PROJETO = ?"),
                          {a, p})
                .toString()
                .trimmed();
        // The guide is changed only when its trimmed name differs from the stored one.
        if (guia.trimmed() != guiaAtual)
            GuiasMetricas(m_banco).DefinirGuiaProjeto(a, p, guia.trimmed());
        m_banco.executar(QStringLiteral("update PROJETO set TITULO = ? where CO_APLICATIVO = ? and CO_PROJETO = ?"),
                         {titulo.trimmed(), a, p});
    });
    return situacao;
}

QString OperacoesProjeto::VerificarAcao(Acao acao, const QString &situacao)
{
    // A finalized project refuses every action. Suspending needs an active project, and
    // reactivating refuses an active one. Finalizing is allowed from active or suspended. Example:
    // Suspender on a suspended project gives "O projeto está suspenso!".
    if (situacao == Vocabulario::Finalizado)
        return QStringLiteral("O projeto já foi finalizado!");
    if (acao == Acao::Suspender && situacao != Vocabulario::Ativo)
        return QStringLiteral("O projeto está suspenso!");
    if (acao == Acao::Reativar && situacao == Vocabulario::Ativo)
        return QStringLiteral("O projeto está ativo!");
    return {};
}

QString OperacoesProjeto::VerificarEditavel(const QString &situacao)
{
    if (situacao == Vocabulario::Finalizado)
        return QStringLiteral("O projeto já foi finalizado!");
    if (situacao == Vocabulario::Suspenso)
        return QStringLiteral("O projeto está suspenso!");
    return {};
}

OperacoesProjeto::Projeto OperacoesProjeto::LerProjetoTravado(Banco &banco, const QString &a, const QString &p)
{
    // The row lock is taken only inside a transaction and only on Firebird; otherwise the row is
    // just read.
    if (banco.emTransacao() && banco.motor() == Motor::Firebird)
        travarLinhaFirebird(banco, a, p);
    // A temporary OperacoesProjeto on the same Banco lets the static guard reuse LerProjeto and
    // its refusals.
    return OperacoesProjeto(banco).LerProjeto(a, p);
}

OperacoesProjeto::Projeto OperacoesProjeto::ExigirEditavel(Banco &banco, const QString &a, const QString &p)
{
    const Projeto projeto = LerProjetoTravado(banco, a, p);
    const QString recusa = VerificarEditavel(projeto.situacao);
    if (!recusa.isEmpty())
        throw Recusa(recusa);
    return projeto;
}

QString OperacoesProjeto::MudarSituacao(const QString &a, const QString &p, Acao acao, const Progresso &progresso)
{
    QString nova;
    QString concluido;
    m_banco.transacao([&] {
        if (acao == Acao::Suspender)
            avisar(progresso, QStringLiteral("Suspendendo Projeto..."));
        else if (acao == Acao::Reativar)
            avisar(progresso, QStringLiteral("Reativando Projeto..."));
        // The situation as it is now: another station may have changed it
        // since the window showed it.
        const Projeto projeto = LerProjetoTravado(m_banco, a, p);
        const QString recusa = VerificarAcao(acao, projeto.situacao);
        if (!recusa.isEmpty())
            throw Recusa(recusa);
        CicloProjeto ciclo(m_banco);
        switch (acao) {
        case Acao::Suspender:
            ciclo.SuspenderProjeto(a, p);
            nova = Vocabulario::Suspenso;
            concluido = QStringLiteral("Projeto suspenso!");
            break;
        case Acao::Reativar:
            ciclo.ReativarProjeto(a, p);
            nova = Vocabulario::Ativo;
            concluido = QStringLiteral("Projeto reativado!");
            break;
        case Acao::Finalizar:
            if (projeto.categoria == Vocabulario::Desenvolvimento) {
                // A development project loses its conversions and has its EEC points recalculated
                // before it is finalized.
                avisar(progresso, QStringLiteral("Atualizando Pontos de Conversão..."));
                ciclo.ExcluirConversoes(a, p);
                PontosProjeto(m_banco).RecalcularPontosTipo(a, p, Vocabulario::EEC);
                avisar(progresso, QStringLiteral("Finalizando projeto..."));
                ciclo.FinalizarProjeto(a, p);
            } else if (projeto.categoria == Vocabulario::Melhoria) {
                avisar(progresso, QStringLiteral("Atualizando Projeto de Desenvolvimento..."));
                const ProjetoDesenvolvimento d = LocalizarProjetoDesenvolvimento(a);
                // Without the development project the merged rows would belong to no project.
                if (d.projeto.isEmpty())
                    throw Recusa(QStringLiteral("Não existe projeto de desenvolvimento para o aplicativo!"));
                // The enhancement is merged into the development project before the enhancement
                // itself is finalized.
                ciclo.IncorporarMelhoria(a, p, d.projeto);
                avisar(progresso, QStringLiteral("Atualizando Projeto de Melhoria..."));
                ciclo.FinalizarProjeto(a, p);
            } else {
                throw Recusa(QStringLiteral("Categoria de projeto desconhecida: \"%1\".").arg(projeto.categoria));
            }
            nova = Vocabulario::Finalizado;
            concluido = QStringLiteral("Projeto finalizado!");
            break;
        }
    });
    // The completion message is sent only after the transaction has returned, so a refusal never
    // reports success.
    avisar(progresso, concluido);
    return nova;
}

void OperacoesProjeto::ExcluirProjeto(const QString &a, const QString &p)
{
    m_banco.transacao([&] {
        // The cycle's deletions run first. If no PROJETO row is then deleted, the Recusa is thrown
        // inside the transaction and those deletions are undone too.
        CicloProjeto(m_banco).ExcluirProjeto(a, p);
        if (m_banco
                .executar(QStringLiteral("delete from PROJETO where CO_APLICATIVO = ? and CO_PROJETO = ?"), {a, p})
                .numRowsAffected() < 1)
            throw Recusa(QStringLiteral("Projeto não registrado!"));
    });
}

QString OperacoesProjeto::ResumoFinalizacao(const QString &aplicativo, const QString &projeto)
{
    const Projeto p = LerProjeto(aplicativo, projeto);
    // A missing value is shown as 0 with two decimals.
    const auto n = [](const std::optional<double> &v) { return FormatoNumero::numero(v.value_or(0), 2); };
    QStringList linhas;
    linhas << QStringLiteral("Projeto %1 / %2 (%3)").arg(aplicativo, projeto, p.categoria);
    if (!p.melhoria()) {
        const ResultadoContagem r = Contagem(m_banco).DetalhadaD(aplicativo, projeto);
        linhas << QStringLiteral("ALI: %1   AIE: %2   EE: %3   SE: %4   CE: %5   EEC: %6")
                      .arg(n(r.pontosALI), n(r.pontosAIE), n(r.pontosEE), n(r.pontosSE), n(r.pontosCE),
                           n(r.pontosEEC))
               << QStringLiteral("Pontos não ajustados: %1").arg(n(r.naoAjustados))
               << QStringLiteral("Fator de ajuste: %1").arg(n(r.fatorAjuste))
               << QStringLiteral("Pontos ajustados: %1").arg(n(r.ajustados));
        // Counts this development project's EEC rows for the warning line below.
        const int conversoes =
            m_banco
                .valor(QStringLiteral("select count(*) from FUN_TT_D where CO_APLICATIVO = ? and CO_PROJETO = ? "
                                      "and FUNCAO = ?"),
                       {aplicativo, projeto, QStringLiteral("EEC")})
                .toInt();
        if (conversoes > 0)
            linhas << QStringLiteral("As %1 funções de conversão (EEC) serão excluídas.").arg(conversoes);
        return linhas.join(QLatin1Char('\n'));
    }
    // The enhancement's marks, data and transaction functions together.
    const auto marcadas = [&](const QString &marca) {
        int total = 0;
        for (const char *tabela : {"FUN_TD_M", "FUN_TT_M"})
            total += m_banco
                         .valor(QStringLiteral("select count(*) from %1 where CO_APLICATIVO = ? and CO_PROJETO = ? "
                                               "and MELHORIA = ?")
                                    .arg(QLatin1String(tabela)),
                                {aplicativo, projeto, marca})
                         .toInt();
        return total;
    };
    const int incluidas = marcadas(Vocabulario::Inclusao), alteradas = marcadas(Vocabulario::Alteracao),
              excluidas = marcadas(Vocabulario::Exclusao), convertidas = marcadas(Vocabulario::Conversao);
    linhas << QStringLiteral("Funções incluídas: %1   alteradas: %2   excluídas: %3   de conversão: %4")
                  .arg(incluidas)
                  .arg(alteradas)
                  .arg(excluidas)
                  .arg(convertidas);
    const ResultadoContagem r = Contagem(m_banco).DetalhadaM(aplicativo, projeto);
    linhas << QStringLiteral("Pontos ajustados da melhoria: %1").arg(n(r.ajustados));
    int base = 0;
    // The baseline is every function row of the application in the two development tables.
    for (const char *tabela : {"FUN_TD_D", "FUN_TT_D"})
        base += m_banco
                    .valor(QStringLiteral("select count(*) from %1 where CO_APLICATIVO = ?").arg(QLatin1String(tabela)),
                           {aplicativo})
                    .toInt();
    // The forecast is base + included − excluded; for example 40 + 5 − 2 = 43. Conversions and
    // alterations do not change the total.
    linhas << QStringLiteral("A base do aplicativo passa de %1 para %2 funções.")
                  .arg(base)
                  .arg(base + incluidas - excluidas);
    return linhas.join(QLatin1Char('\n'));
}
