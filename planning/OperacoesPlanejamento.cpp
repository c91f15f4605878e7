/*
 * Validates and stores the planning registers: environments, resources, phases, a project's team,
 * its phases and its cost items. It also reads them back for the windows. Input is checked by the
 * helpers at the top before any database access, and each failure throws `Recusa` naming the
 * column to focus. Each write runs in a transaction that first checks whether the row exists.
 * Writes to project rows call `travarProjeto` first. Inclusion refuses a duplicate and alteration
 * refuses a row that has disappeared.
 */
#include "planning/OperacoesPlanejamento.h"

#include "core/Banco.h"
#include "core/LeituraNumero.h"
#include "core/OperacoesProjeto.h"
#include "core/Texto.h"
#include "core/Utilitarios.h"
#include "planning/EstimativaCusto.h"

#include <cmath>

namespace
{

const QString CampoObrigatorio = QStringLiteral("O campo deve conter valor");

QVariant dataOuNula(const QDate &d)
{
    // An invalid date becomes a null value of date type, so the column is written as NULL.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// A required description: trimmed, no control characters, within the column.
QString descricao(const QString &texto, int largura, const QString &campo)
{
    // Checks run in order: empty, control characters, then `RecusaTexto` with the column width.
    // The trimmed text is what gets stored.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        throw Recusa(CampoObrigatorio, campo);
    if (TemCaractereControle(t))
        throw Recusa(MensagemValorInvalido, campo);
    if (const QString recusa = RecusaTexto(t, campo, largura); !recusa.isEmpty())
        throw Recusa(recusa, campo);
    return t;
}

// A required code: a whole number greater than zero.
qint64 codigo(const QString &texto, const QString &campo)
{
    if (texto.trimmed().isEmpty())
        throw Recusa(CampoObrigatorio, campo);
    const auto v = LerInteiro(texto);
    // The range 1 to 2147483647 is the range of a 32-bit signed integer.
    if (!v || *v <= 0 || *v > 2147483647)
        throw Recusa(QStringLiteral("Valor inválido para o campo! Informe um número inteiro maior que zero."),
                     campo);
    return *v;
}

// A typed amount: empty is 0 when `vazioZero`, else required; negative refused.
double valor(const QString &texto, const QString &rotulo, const QString &campo, bool vazioZero)
{
    // Optional amounts use `vazioZero` = true, so an empty box is stored as 0.
    if (texto.trimmed().isEmpty()) {
        if (vazioZero)
            return 0;
        throw Recusa(CampoObrigatorio, campo);
    }
    const auto v = LerDecimal(texto);
    if (!v || !std::isfinite(*v) || *v < 0 || *v > 1e13)
        throw Recusa(QStringLiteral("Valor inválido para o campo \"%1\"!").arg(rotulo), campo);
    // The stored value is passed through `ValorCortado` to 2 decimals.
    return ValorCortado(*v, 2);
}

} // namespace

double OperacoesPlanejamento::SalvarAmbiente(bool inclusao, const QString &cod, const QString &desc,
                                             const QString &esforco)
{
    // All input is validated before the transaction, so a refusal there touches no data.
    const qint64 c = codigo(cod, QStringLiteral("CO_AMBIENTE"));
    const QString d = descricao(desc, LarguraDescricaoAmbiente, QStringLiteral("DESCRICAO"));
    if (esforco.trimmed().isEmpty())
        throw Recusa(CampoObrigatorio, QStringLiteral("ESFORCO"));
    const auto produtividade = EstimativaCusto::ProdutividadeDoEsforco(esforco);
    if (!produtividade)
        throw Recusa(
            QStringLiteral("Valor inválido para o campo \"Esforço (h/pf)\": informe um número maior que "
                           "zero."),
            QStringLiteral("ESFORCO"));
    // The dereference is always valid, because `ProdutividadeDoEsforco` has already read the same
    // text successfully.
    const double e = *LerDecimal(esforco);
    m_banco.transacao([&] {
        const bool existe = m_banco.existeLinha(
            QStringLiteral("select CO_AMBIENTE from Ambiente where CO_AMBIENTE = ?"), {c});
        // Existence is checked inside the transaction so the check and the write see the same
        // state. Inclusion refuses a taken code and alteration refuses a vanished one.
        if (inclusao && existe)
            throw Recusa(QStringLiteral("Já existe um ambiente com o código %1!").arg(c),
                         QStringLiteral("CO_AMBIENTE"));
        if (!inclusao && !existe)
            throw Recusa(QStringLiteral("Ambiente não registrado!"));
        if (inclusao)
            m_banco.executar(
                QStringLiteral("insert into Ambiente (CO_AMBIENTE, DESCRICAO, ESFORCO, PRODUTIVIDADE) "
                               "values (?, ?, ?, ?)"),
                {c, d, e, *produtividade});
        else
            m_banco.executar(
                QStringLiteral("update Ambiente set DESCRICAO = ?, ESFORCO = ?, PRODUTIVIDADE = ? "
                               "where CO_AMBIENTE = ?"),
                {d, e, *produtividade, c});
    });
    // Returns the derived productivity, 1 / effort rounded to 4 decimals, which is what was
    // stored.
    return *produtividade;
}

void OperacoesPlanejamento::ExcluirAmbiente(qint64 c)
{
    m_banco.transacao([&] {
        // Team rows that use the environment are removed first, in the same transaction, so no
        // team row is left pointing to a deleted environment.
        m_banco.executar(QStringLiteral("delete from Equipe where CO_AMBIENTE = ?"), {c});
        m_banco.executar(QStringLiteral("delete from Ambiente where CO_AMBIENTE = ?"), {c});
    });
}

void OperacoesPlanejamento::SalvarRecurso(bool inclusao, const QString &cod, const QString &desc,
                                          const QString &cargaHoraria, const QString &custoHora)
{
    const qint64 c = codigo(cod, QStringLiteral("CO_RECURSO"));
    const QString d = descricao(desc, LarguraDescricaoAmbiente, QStringLiteral("DESCRICAO"));
    if (cargaHoraria.trimmed().isEmpty())
        throw Recusa(CampoObrigatorio, QStringLiteral("CARGA_HORARIA"));
    const auto carga = LerInteiro(cargaHoraria);
    // Hours a day must be a whole number from 1 to 24.
    if (!carga || *carga < 1 || *carga > 24)
        throw Recusa(
            QStringLiteral("Valor inválido para o campo \"Carga Horária/Dia\": informe as horas de 1 a 24."),
            QStringLiteral("CARGA_HORARIA"));
    // Unlike cost items, a resource must have a cost per hour; zero is accepted but empty is not.
    const double custo = valor(custoHora, QStringLiteral("Custo/Hora"), QStringLiteral("CUSTO_HORA"), false);
    m_banco.transacao([&] {
        const bool existe =
            m_banco.existeLinha(QStringLiteral("select CO_RECURSO from Recurso where CO_RECURSO = ?"), {c});
        if (inclusao && existe)
            throw Recusa(QStringLiteral("Já existe um recurso com o código %1!").arg(c),
                         QStringLiteral("CO_RECURSO"));
        if (!inclusao && !existe)
            throw Recusa(QStringLiteral("Recurso não registrado!"));
        if (inclusao)
            m_banco.executar(
                QStringLiteral("insert into Recurso (CO_RECURSO, DESCRICAO, CARGA_HORARIA, CUSTO_HORA) "
                               "values (?, ?, ?, ?)"),
                {c, d, *carga, custo});
        else
            m_banco.executar(
                QStringLiteral("update Recurso set DESCRICAO = ?, CARGA_HORARIA = ?, CUSTO_HORA = ? "
                               "where CO_RECURSO = ?"),
                {d, *carga, custo, c});
    });
}

void OperacoesPlanejamento::ExcluirRecurso(qint64 c)
{
    m_banco.transacao([&] {
        // As with environments, team rows go first, in one transaction with the resource.
        m_banco.executar(QStringLiteral("delete from Equipe where CO_RECURSO = ?"), {c});
        m_banco.executar(QStringLiteral("delete from Recurso where CO_RECURSO = ?"), {c});
    });
}

void OperacoesPlanejamento::SalvarFase(bool inclusao, const QString &numero, const QString &desc)
{
    const qint64 n = codigo(numero, QStringLiteral("NU_FASE"));
    const QString d = descricao(desc, LarguraDescricaoFase, QStringLiteral("DESCRICAO"));
    m_banco.transacao([&] {
        const bool existe =
            m_banco.existeLinha(QStringLiteral("select NU_FASE from Fase where NU_FASE = ?"), {n});
        if (inclusao && existe)
            throw Recusa(QStringLiteral("Já existe uma fase com o número %1!").arg(n),
                         QStringLiteral("NU_FASE"));
        if (!inclusao && !existe)
            throw Recusa(QStringLiteral("Fase não registrada!"));
        if (inclusao)
            m_banco.executar(QStringLiteral("insert into Fase (NU_FASE, DESCRICAO) values (?, ?)"), {n, d});
        else
            m_banco.executar(QStringLiteral("update Fase set DESCRICAO = ? where NU_FASE = ?"), {d, n});
    });
}

void OperacoesPlanejamento::VerificarExclusaoFase(qint64 n)
{
    // Numbers up to 6 (and anything below 1) are refused. Phases 1 to 6 are the ones
    // `CriarFasesProjeto` and the apportioning write.
    if (n <= 6)
        throw Recusa(QStringLiteral("Não é possível eliminar uma fase padrão!"));
}

void OperacoesPlanejamento::ExcluirFase(qint64 n)
{
    VerificarExclusaoFase(n);
    m_banco.transacao([&] {
        // Deletes the phase's cost items and project phases in every project before removing the
        // phase itself.
        m_banco.executar(QStringLiteral("delete from Custo where NU_FASE = ?"), {n});
        m_banco.executar(QStringLiteral("delete from Fase_Prj where NU_FASE = ?"), {n});
        m_banco.executar(QStringLiteral("delete from Fase where NU_FASE = ?"), {n});
    });
}

QString OperacoesPlanejamento::descricaoCadastro(bool ambiente, qint64 codigo)
{
    const QVariant d =
        m_banco.valor(ambiente ? QStringLiteral("select DESCRICAO from Ambiente where CO_AMBIENTE = ?")
                               : QStringLiteral("select DESCRICAO from Recurso where CO_RECURSO = ?"),
                      {codigo});
    // The code treats an invalid value from `valor` as "no such row". The refusal is built by the
    // ternary and thrown by value.
    if (!d.isValid())
        throw ambiente ? Recusa(QStringLiteral("Ambiente não registrado!"), QStringLiteral("CO_AMBIENTE"))
                       : Recusa(QStringLiteral("Recurso não registrado!"), QStringLiteral("CO_RECURSO"));
    return d.toString().trimmed();
}

QString OperacoesPlanejamento::DescricaoAmbiente(const QString &codigo)
{
    // A text that is no code names no environment.
    const auto n = LerInteiro(codigo);
    if (!n)
        throw Recusa(QStringLiteral("Ambiente não registrado!"), QStringLiteral("CO_AMBIENTE"));
    return descricaoCadastro(true, *n);
}

QString OperacoesPlanejamento::DescricaoRecurso(const QString &codigo)
{
    const auto n = LerInteiro(codigo);
    if (!n)
        throw Recusa(QStringLiteral("Recurso não registrado!"), QStringLiteral("CO_RECURSO"));
    return descricaoCadastro(false, *n);
}

QString OperacoesPlanejamento::DescricaoFase(const QString &numero)
{
    if (numero.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Indique uma fase!"), QStringLiteral("NU_FASE"));
    const auto n = LerInteiro(numero);
    // Zero, negatives and values beyond 32 bits are reported as an unregistered phase rather than
    // as invalid input.
    if (!n || *n <= 0 || *n > 2147483647)
        throw Recusa(QStringLiteral("Fase não registrada!"), QStringLiteral("NU_FASE"));
    const QVariant d = m_banco.valor(QStringLiteral("select DESCRICAO from Fase where NU_FASE = ?"), {*n});
    if (!d.isValid())
        throw Recusa(QStringLiteral("Fase não registrada!"), QStringLiteral("NU_FASE"));
    return d.toString().trimmed();
}

void OperacoesPlanejamento::SalvarEquipe(bool inclusao, const ProjetoPlanejamento &alvo,
                                         const QString &ambiente, const QString &recurso,
                                         const QString &quantidade)
{
    // Checks run in order: project fields, environment and resource codes, quantity. The first
    // failure decides the message.
    if (alvo.aplicativo.trimmed().isEmpty())
        throw Recusa(CampoObrigatorio, QStringLiteral("CO_APLICATIVO"));
    if (alvo.projeto.trimmed().isEmpty())
        throw Recusa(CampoObrigatorio, QStringLiteral("CO_PROJETO"));
    const qint64 a = codigo(ambiente, QStringLiteral("CO_AMBIENTE"));
    const qint64 r = codigo(recurso, QStringLiteral("CO_RECURSO"));
    if (quantidade.trimmed().isEmpty())
        throw Recusa(CampoObrigatorio, QStringLiteral("QT_RECURSO"));
    const auto q = LerInteiro(quantidade);
    if (!q || *q <= 0 || *q > 2147483647)
        throw Recusa(
            QStringLiteral("Valor inválido para o campo \"Qtd. Recursos\": informe um número inteiro maior "
                           "que zero."),
            QStringLiteral("QT_RECURSO"));
    m_banco.transacao([&] {
        if (!m_banco.existeLinha(
                QStringLiteral("select CO_PROJETO from PROJETO where CO_APLICATIVO = ? and CO_PROJETO = ?"),
                {alvo.aplicativo, alvo.projeto}))
            throw Recusa(QStringLiteral("Projeto não registrado!"), QStringLiteral("CO_PROJETO"));
        // Called only for its refusal when the environment or resource is not registered. The
        // returned description is discarded.
        descricaoCadastro(true, a);
        descricaoCadastro(false, r);
        const QString chave = QStringLiteral(
            " where CO_APLICATIVO = ? and CO_PROJETO = ? and CO_AMBIENTE = ? and CO_RECURSO = ?");
        const QVariantList valores{alvo.aplicativo, alvo.projeto, a, r};
        const bool existe =
            m_banco.existeLinha(QStringLiteral("select QT_RECURSO from Equipe") + chave, valores);
        if (inclusao && existe)
            throw Recusa(QStringLiteral("Este recurso já está na equipe do projeto neste ambiente!"),
                         QStringLiteral("CO_RECURSO"));
        if (!inclusao && !existe)
            throw Recusa(QStringLiteral("Este recurso não está mais na equipe do projeto neste ambiente!"));
        if (inclusao)
            m_banco.executar(
                QStringLiteral("insert into Equipe (CO_APLICATIVO, CO_PROJETO, CO_AMBIENTE, CO_RECURSO, "
                               "QT_RECURSO) values (?, ?, ?, ?, ?)"),
                {alvo.aplicativo, alvo.projeto, a, r, *q});
        else
            m_banco.executar(QStringLiteral("update Equipe set QT_RECURSO = ?") + chave,
                             QVariantList{*q} + valores);
    });
}

void OperacoesPlanejamento::ExcluirEquipe(const ProjetoPlanejamento &alvo, qint64 ambiente, qint64 recurso)
{
    // A single statement, run without a transaction or project lock. A missing row is not
    // reported.
    m_banco.executar(QStringLiteral("delete from Equipe where CO_APLICATIVO = ? and CO_PROJETO = ? and "
                                    "CO_AMBIENTE = ? and CO_RECURSO = ?"),
                     {alvo.aplicativo, alvo.projeto, ambiente, recurso});
}

bool OperacoesPlanejamento::CriarFasesProjeto(const ProjetoPlanejamento &alvo)
{
    bool criadas = false;
    m_banco.transacao([&] {
        travarProjeto(alvo);
        // A project that already has any phase is left as it is, and the call returns false.
        if (m_banco.existeLinha(
                QStringLiteral("select NU_FASE from Fase_Prj where CO_APLICATIVO = ? and CO_PROJETO = ?"),
                {alvo.aplicativo, alvo.projeto}))
            return;
        // Same shares as the development apportioning, stored as percentages of phases 1 to 6.
        const int percentuais[] = {5, 15, 30, 30, 15, 5};
        for (int n = 1; n <= 6; ++n)
            m_banco.executar(
                QStringLiteral("insert into Fase_Prj (CO_APLICATIVO, CO_PROJETO, NU_FASE, PERCENTUAL) "
                               "values (?, ?, ?, ?)"),
                {alvo.aplicativo, alvo.projeto, n, double(percentuais[n - 1])});
        criadas = true;
    });
    return criadas;
}

QList<FaseProjeto> OperacoesPlanejamento::FasesProjeto(const ProjetoPlanejamento &alvo)
{
    QSqlQuery q = m_banco.executar(
        QStringLiteral(
            "select p.NU_FASE, f.DESCRICAO, p.PERCENTUAL, p.DT_INICIO, p.DT_FIM, p.DT_INI_EFETIVA, "
            "p.DT_FIM_EFETIVA from Fase f, Fase_Prj p where f.NU_FASE = p.NU_FASE "
            "and p.CO_APLICATIVO = ? and p.CO_PROJETO = ? order by p.NU_FASE"),
        {alvo.aplicativo, alvo.projeto});
    QList<FaseProjeto> fases;
    while (q.next())
        fases.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toDouble(),
                      q.value(3).toDate(), q.value(4).toDate(), q.value(5).toDate(), q.value(6).toDate()});
    return fases;
}

QDate OperacoesPlanejamento::LerData(const QString &texto, const QString &rotulo, const QString &campo)
{
    const QString t = texto.trimmed();
    // Also treats the empty masks of a date box as no date, which `dataOuNula` later stores as
    // NULL.
    if (t.isEmpty() || t == QLatin1String("/  /") || t == QLatin1String("__/__/____"))
        return {};
    // Accepts both "15/03/2004" and "5/3/2004". An impossible day such as 31/02/2004 matches
    // neither format and is refused.
    for (const char *formato : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(formato));
        if (d.isValid())
            return d;
    }
    throw Recusa(
        QStringLiteral("Data inválida no campo \"%1\": use dia/mês/ano, como 15/03/2004.").arg(rotulo),
        campo);
}

void OperacoesPlanejamento::SalvarFaseProjeto(bool inclusao, const ProjetoPlanejamento &alvo,
                                              const EntradaFaseProjeto &e)
{
    if (e.fase.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Indique uma fase!"), QStringLiteral("NU_FASE"));
    // Refuses an empty, malformed or unregistered phase, so the dereference on the next line
    // always has a value.
    DescricaoFase(e.fase);
    const int fase = int(*LerInteiro(e.fase));
    const auto percentual = LerDecimal(e.percentual);
    // The range check applies to the typed value before it is cut to 2 decimals.
    if (!percentual || *percentual < 1 || *percentual > 100)
        throw Recusa(QStringLiteral("O percentual deve estar entre 1 e 100!"), QStringLiteral("PERCENTUAL"));
    const QDate inicio =
        LerData(e.inicio, QStringLiteral("Dt. Início Prevista"), QStringLiteral("DT_INICIO"));
    const QDate fim = LerData(e.fim, QStringLiteral("Dt. Fim Prevista"), QStringLiteral("DT_FIM"));
    const QDate inicioEf =
        LerData(e.inicioEfetivo, QStringLiteral("Dt. Início Efetiva"), QStringLiteral("DT_INI_EFETIVA"));
    const QDate fimEf =
        LerData(e.fimEfetivo, QStringLiteral("Dt. Fim Efetiva"), QStringLiteral("DT_FIM_EFETIVA"));
    const QVariantList datas{ValorCortado(*percentual, 2), dataOuNula(inicio), dataOuNula(fim),
                             dataOuNula(inicioEf), dataOuNula(fimEf)};
    const QVariantList chave{alvo.aplicativo, alvo.projeto, fase};
    m_banco.transacao([&] {
        travarProjeto(alvo);
        const bool existe = m_banco.existeLinha(
            QStringLiteral(
                "select NU_FASE from Fase_Prj where CO_APLICATIVO = ? and CO_PROJETO = ? and NU_FASE = ?"),
            chave);
        if (inclusao && existe)
            throw Recusa(QStringLiteral("A fase %1 já faz parte do projeto!").arg(fase),
                         QStringLiteral("NU_FASE"));
        if (!inclusao && !existe)
            throw Recusa(QStringLiteral("A fase %1 não faz mais parte do projeto!").arg(fase));
        if (inclusao)
            m_banco.executar(
                QStringLiteral("insert into Fase_Prj (CO_APLICATIVO, CO_PROJETO, NU_FASE, PERCENTUAL, "
                               "DT_INICIO, DT_FIM, DT_INI_EFETIVA, DT_FIM_EFETIVA) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                chave + datas);
        else
            m_banco.executar(QStringLiteral("update Fase_Prj set PERCENTUAL = ?, DT_INICIO = ?, DT_FIM = ?, "
                                            "DT_INI_EFETIVA = ?, DT_FIM_EFETIVA = ? "
                                            "where CO_APLICATIVO = ? and CO_PROJETO = ? and NU_FASE = ?"),
                             datas + chave);
    });
}

void OperacoesPlanejamento::ExcluirFaseProjeto(const ProjetoPlanejamento &alvo, int fase)
{
    m_banco.transacao([&] {
        travarProjeto(alvo);
        m_banco.executar(
            QStringLiteral("delete from Fase_Prj where CO_APLICATIVO = ? and CO_PROJETO = ? and NU_FASE = ?"),
            {alvo.aplicativo, alvo.projeto, fase});
    });
}

QStringList OperacoesPlanejamento::AvisosFases(const QList<FaseProjeto> &fases)
{
    QStringList avisos;
    if (fases.isEmpty())
        return avisos;
    // Percentages are summed in hundredths so that floating-point drift does not trigger the
    // warning. For example, 33.33 + 33.33 + 33.34 gives 3333 + 3333 + 3334 = 10000.
    qint64 centesimos = 0;
    for (const FaseProjeto &f : fases) {
        centesimos += std::llround(f.percentual * 100);
        const auto antes = [&](const QDate &inicio, const QDate &fim, const char *qual) {
            // A pair is compared only when both dates are set.
            if (inicio.isValid() && fim.isValid() && fim < inicio)
                avisos << QStringLiteral("Fase %1 (%2): a data de fim %3 é anterior à de início.")
                              .arg(f.fase)
                              .arg(f.descricao, QString::fromUtf8(qual));
        };
        antes(f.inicio, f.fim, "prevista");
        antes(f.inicioEfetivo, f.fimEfetivo, "efetiva");
    }
    if (centesimos != 10000)
        avisos.prepend(
            QStringLiteral("Os percentuais das fases somam %1%, não 100%.")
                .arg(
                    QString::number(centesimos / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
    return avisos;
}

std::optional<int> OperacoesPlanejamento::LerFiltroFase(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return std::nullopt;
    const auto n = LerInteiro(texto);
    // Zero is accepted as a filter, unlike phase codes elsewhere. Empty text means no filter.
    if (!n || *n < 0 || *n > 2147483647)
        throw Recusa(QStringLiteral("Valor inválido para o campo! Informe o número da fase."),
                     QStringLiteral("NU_FASE"));
    return int(*n);
}

QList<ItemCusto> OperacoesPlanejamento::Custos(const ProjetoPlanejamento &alvo, const QString &filtroFase)
{
    const auto filtro = LerFiltroFase(filtroFase);
    QVariantList valores{alvo.aplicativo, alvo.projeto};
    QString sql =
        QStringLiteral("select c.NU_FASE, f.DESCRICAO, c.ITEM, c.DESCRICAO, c.VALOR, c.VALOR_EFETIVO "
                       "from Fase f, Custo c where f.NU_FASE = c.NU_FASE "
                       "and c.CO_APLICATIVO = ? and c.CO_PROJETO = ?");
    if (filtro) {
        sql += QStringLiteral(" and c.NU_FASE = ?");
        valores << *filtro;
    }
    QSqlQuery q = m_banco.executar(sql + QStringLiteral(" order by c.NU_FASE, c.ITEM"), valores);
    QList<ItemCusto> itens;
    while (q.next())
        itens.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toInt(),
                      q.value(3).toString().trimmed(), q.value(4).toDouble(), q.value(5).toDouble()});
    return itens;
}

std::optional<double> OperacoesPlanejamento::TotalCustos(const ProjetoPlanejamento &alvo,
                                                         const QString &filtroFase)
{
    const auto filtro = LerFiltroFase(filtroFase);
    QVariantList valores{alvo.aplicativo, alvo.projeto};
    QString sql = QStringLiteral("select sum(VALOR) from Custo where CO_APLICATIVO = ? and CO_PROJETO = ?");
    if (filtro) {
        sql += QStringLiteral(" and NU_FASE = ?");
        valores << *filtro;
    }
    const QVariant v = m_banco.valor(sql, valores);
    // `sum` over no rows is NULL, so a project or phase without items gives no total rather than
    // 0.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toDouble();
}

int OperacoesPlanejamento::SalvarCusto(bool inclusao, const ProjetoPlanejamento &alvo, const EntradaCusto &e)
{
    if (e.fase.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Indique uma fase!"), QStringLiteral("NU_FASE"));
    // Refuses an empty, malformed or unregistered phase before the number is read on the next
    // line.
    DescricaoFase(e.fase);
    const int fase = int(*LerInteiro(e.fase));
    if (e.descricao.trimmed().isEmpty())
        throw Recusa(QStringLiteral("Preencha o campo!"), QStringLiteral("DESCRICAO"));
    const QString d = descricao(e.descricao, LarguraDescricaoFase, QStringLiteral("DESCRICAO"));
    const double previsto = valor(e.valor, QStringLiteral("Valor Previsto"), QStringLiteral("VALOR"), true);
    const double efetivo =
        valor(e.valorEfetivo, QStringLiteral("Valor Efetivo"), QStringLiteral("VALOR_EFETIVO"), true);
    int item = e.item;
    m_banco.transacao([&] {
        travarProjeto(alvo);
        if (inclusao) {
            // A new item takes the phase's highest item plus 1. With no items, `max` is NULL,
            // which `toInt` turns into 0, giving item 1. If only the apportioned item 0 exists,
            // the next item is also 1.
            item = m_banco
                       .valor(QStringLiteral(
                                  "select max(ITEM) from Custo where CO_APLICATIVO = ? and CO_PROJETO = ? "
                                  "and NU_FASE = ?"),
                              {alvo.aplicativo, alvo.projeto, fase})
                       .toInt() +
                   1;
            m_banco.executar(
                QStringLiteral("insert into Custo (CO_APLICATIVO, CO_PROJETO, NU_FASE, ITEM, DESCRICAO, "
                               "VALOR, VALOR_EFETIVO) values (?, ?, ?, ?, ?, ?, ?)"),
                {alvo.aplicativo, alvo.projeto, fase, item, d, previsto, efetivo});
            return;
        }
        const QVariantList chave{alvo.aplicativo, alvo.projeto, fase, item};
        const QString onde =
            QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ? and NU_FASE = ? and ITEM = ?");
        if (!m_banco.existeLinha(QStringLiteral("select ITEM from Custo") + onde, chave))
            throw Recusa(
                QStringLiteral("O item %1 da fase %2 não está mais registrado!").arg(item).arg(fase));
        m_banco.executar(QStringLiteral("update Custo set DESCRICAO = ?, VALOR = ?, VALOR_EFETIVO = ?") +
                             onde,
                         QVariantList{d, previsto, efetivo} + chave);
    });
    // Returns the item written: the new number on inclusion, or the caller's number on alteration.
    return item;
}

void OperacoesPlanejamento::ExcluirCusto(const ProjetoPlanejamento &alvo, int fase, int item)
{
    m_banco.transacao([&] {
        // The project is locked before the delete, as for every other write to the project's rows.
        travarProjeto(alvo);
        m_banco.executar(
            QStringLiteral("delete from Custo where CO_APLICATIVO = ? and CO_PROJETO = ? and NU_FASE = ? "
                           "and ITEM = ?"),
            {alvo.aplicativo, alvo.projeto, fase, item});
    });
}

void OperacoesPlanejamento::travarProjeto(const ProjetoPlanejamento &alvo)
{
    // Rows of a project another station deleted would belong to nothing.
    // The planning of a project is kept in any situation.
    OperacoesProjeto::LerProjetoTravado(m_banco, alvo.aplicativo, alvo.projeto);
}
