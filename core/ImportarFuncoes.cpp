#include "core/ImportarFuncoes.h"

#include "core/Banco.h"
#include "core/ErroBanco.h"
#include "core/Estatisticas.h"
#include "core/FormatoNumero.h"
#include "core/GuiasMetricas.h"
#include "core/LeituraNumero.h"
#include "core/PlanilhaXlsx.h"
#include "core/Texto.h"
#include "core/Vocabulario.h"

#include <QHash>
#include <QIODevice>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace
{

constexpr int LinhasPorAviso = 4096;
constexpr int IdsPorBloco = 65536;

// Lines of a device, read through one fixed buffer. A line longer than the
// buffer is skipped to its end and reported as too long.
class LeitorLinhas
{
public:
    explicit LeitorLinhas(QIODevice &d) : m_d(d), m_buf(256 * 1024, Qt::Uninitialized) {}

    // The next line without its "\n" (and "\r"); false at the end.
    bool proxima(QByteArrayView &linha, bool &longa)
    {
        for (;;) {
            const char *inicio = m_buf.constData() + m_pos;
            const auto *fim = static_cast<const char *>(std::memchr(inicio, '\n', size_t(m_fim - m_pos)));
            if (fim || (m_eof && (m_pos < m_fim || m_descartando))) {
                const qsizetype tamanho = fim ? fim - inicio : m_fim - m_pos;
                m_pos += tamanho + (fim ? 1 : 0);
                ++m_numero;
                longa = m_descartando || tamanho > ImportarFuncoes::TamanhoMaximoLinha;
                m_descartando = false;
                linha = longa ? QByteArrayView() : QByteArrayView(inicio, tamanho);
                if (linha.endsWith('\r'))
                    linha.chop(1);
                return true;
            }
            if (m_eof)
                return false;
            if (m_pos > 0) {
                std::memmove(m_buf.data(), m_buf.constData() + m_pos, size_t(m_fim - m_pos));
                m_fim -= m_pos;
                m_pos = 0;
            }
            if (m_fim == m_buf.size()) { // no end of line in the whole buffer
                m_descartando = true;
                m_fim = 0;
            }
            const qint64 n = m_d.read(m_buf.data() + m_fim, m_buf.size() - m_fim);
            if (n < 0)
                throw Recusa(QStringLiteral("Não foi possível ler o arquivo: %1").arg(m_d.errorString()));
            if (n == 0)
                m_eof = true;
            m_fim += n;
            m_lidos += n;
        }
    }
    qint64 numero() const { return m_numero; }
    qint64 lidos() const { return m_lidos; }

private:
    QIODevice &m_d;
    QByteArray m_buf;
    qsizetype m_pos = 0, m_fim = 0;
    qint64 m_numero = 0, m_lidos = 0;
    bool m_eof = false, m_descartando = false;
};

// A value as a reason shows it: control characters written as \xNN.
QString mostrar(const QString &valor)
{
    QString s;
    for (const QChar c : valor) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            s += QStringLiteral("\\x") +
                 QString::number(int(u), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            s += c;
    }
    return s;
}

bool espaco(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView aparar(QByteArrayView v)
{
    while (!v.isEmpty() && espaco(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && espaco(v.back()))
        v.chop(1);
    return v;
}

// The four fields of every line and, in an enhancement project's file, the
// optional MELHORIA and FATOR_IMPACTO.
constexpr int CamposMaximos = 6;

struct Campos {
    int quantidade = 0;
    QByteArrayView valor[CamposMaximos];
    QByteArray copia[CamposMaximos]; // a quoted field with doubled quotes, undoubled
};

// Splits a line on ";"; returns the reason when the quotes are wrong.
QString separar(QByteArrayView linha, Campos &c)
{
    c.quantidade = 0;
    qsizetype i = 0;
    const qsizetype n = linha.size();
    for (;;) {
        const int k = c.quantidade++;
        qsizetype j = i;
        while (j < n && espaco(linha[j]))
            ++j;
        QByteArrayView valor;
        if (j < n && linha[j] == '"') {
            qsizetype inicio = j + 1, p = inicio;
            bool dobradas = false;
            for (;;) {
                const auto *aspa =
                    static_cast<const char *>(std::memchr(linha.data() + p, '"', size_t(n - p)));
                if (!aspa)
                    return QStringLiteral("aspas sem fechamento no campo %1.").arg(k + 1);
                p = aspa - linha.data();
                if (p + 1 < n && linha[p + 1] == '"') {
                    dobradas = true;
                    p += 2;
                    continue;
                }
                break;
            }
            valor = linha.sliced(inicio, p - inicio);
            if (dobradas && k < CamposMaximos) {
                c.copia[k] = valor.toByteArray().replace("\"\"", "\"");
                valor = c.copia[k];
            }
            i = p + 1;
            while (i < n && espaco(linha[i]))
                ++i;
            if (i < n && linha[i] != ';')
                return QStringLiteral("texto depois das aspas no campo %1.").arg(k + 1);
        } else {
            const auto *sep = static_cast<const char *>(std::memchr(linha.data() + i, ';', size_t(n - i)));
            const qsizetype fim = sep ? sep - linha.data() : n;
            valor = linha.sliced(i, fim - i);
            if (valor.contains('"'))
                return QStringLiteral(
                           "aspas no meio do campo %1 (um campo com aspas começa e termina com elas).")
                    .arg(k + 1);
            i = fim;
        }
        if (k < CamposMaximos)
            c.valor[k] = valor;
        if (i >= n)
            return {};
        ++i; // the ";"
    }
}

// A count: decimal digits only, spaces around allowed.
bool lerContagem(QByteArrayView v, qint64 &valor)
{
    v = aparar(v);
    if (v.isEmpty() || v.size() > 10)
        return false;
    qint64 r = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return false;
        r = r * 10 + (c - '0');
    }
    if (r > OperacoesFuncao::ContagemMaxima)
        return false;
    valor = r;
    return true;
}

// The counting rules' result for one kind and pair of counts, in the forms
// the preview (QString) and the writers (UTF-8) use.
struct Avaliacao {
    GrupoFuncao grupo = GrupoFuncao::Dados;
    QString funcao, melhoria, complexidade;
    QByteArray funcaoUtf8, melhoriaUtf8, complexidadeUtf8;
    double pontos = 0;
};

// A null text stays null (NULL in the table); any other as UTF-8.
QByteArrayView vista(const QString &texto, const QByteArray &utf8)
{
    return texto.isNull() ? QByteArrayView() : QByteArrayView(utf8.constData(), utf8.size());
}

// The evaluations of one import. A line's evaluation depends on its kind and
// counts alone, and the distinct results are a handful: each is built once
// and shared; small counts find theirs in a table without running the rules.
class Avaliacoes
{
public:
    explicit Avaliacoes(bool melhoria) : m_melhoria(melhoria) { m_indice.fill(-1); }

    // `tipo`: position in Vocabulario::TiposFuncao.
    const Avaliacao &de(int tipo, qint64 contagem1, qint64 contagem2)
    {
        if (contagem1 < Contagens1 && contagem2 < Contagens2) {
            qint8 &i = m_indice[size_t((tipo * Contagens1 + contagem1) * Contagens2 + contagem2)];
            if (i >= 0)
                return *m_lista[size_t(i)];
            const size_t novo = guardar(avaliar(tipo, contagem1, contagem2));
            if (novo <= 127)
                i = qint8(novo);
            return *m_lista[novo];
        }
        return *m_lista[guardar(avaliar(tipo, contagem1, contagem2))];
    }

private:
    static constexpr int Contagens1 = 16, Contagens2 = 128;

    Avaliacao avaliar(int tipo, qint64 contagem1, qint64 contagem2) const
    {
        const QString &funcao = Vocabulario::TiposFuncao[size_t(tipo)];
        const FuncaoAvaliada a = AvaliarFuncaoSalva(funcao, m_melhoria ? Vocabulario::Inclusao : QString(),
                                                    m_melhoria, contagem1, contagem2);
        Avaliacao r;
        r.grupo = *OperacoesFuncao::GrupoDe(funcao);
        r.funcao = a.funcao;
        r.melhoria = a.melhoria;
        r.complexidade = a.complexidade.nome;
        r.pontos = a.complexidade.peso.toDouble();
        r.funcaoUtf8 = r.funcao.toUtf8();
        r.melhoriaUtf8 = r.melhoria.toUtf8();
        r.complexidadeUtf8 = r.complexidade.toUtf8();
        return r;
    }

    size_t guardar(Avaliacao a)
    {
        const auto igual = [](const QString &x, const QString &y) {
            return x.isNull() == y.isNull() && x == y;
        };
        for (size_t i = 0; i < m_lista.size(); ++i) {
            const Avaliacao &b = *m_lista[i];
            if (a.grupo == b.grupo && igual(a.funcao, b.funcao) && igual(a.melhoria, b.melhoria) &&
                igual(a.complexidade, b.complexidade) && a.pontos == b.pontos)
                return i;
        }
        m_lista.push_back(std::make_unique<Avaliacao>(std::move(a)));
        return m_lista.size() - 1;
    }

    bool m_melhoria;
    std::array<qint8, size_t(6 * Contagens1 * Contagens2)> m_indice;
    std::vector<std::unique_ptr<Avaliacao>> m_lista;
};

// A valid function line as both passes see it; views valid until the next line.
struct LinhaLida {
    qint64 numero = 0;
    const Avaliacao *avaliacao = nullptr;
    QByteArrayView descricao; // trimmed, UTF-8
    qint64 contagem1 = 0;
    qint64 contagem2 = 0;
    const QString *celula = nullptr; // in a workbook, the description's cell as read
    // A line that alters or deletes a function of the baseline: its mark,
    // the function's id and the impact factor typed (none: the default).
    QString marca;
    qint64 id = 0;
    std::optional<double> fator;
};

// What the import reads beside the lines: the columns of the header and,
// in an enhancement project, the functions of its baseline by kind and
// description, and those already named by a line.
struct ContextoLeitura {
    bool melhoria = false;
    int colunas = 4;
    std::optional<Guia> guia;
    QHash<QString, QList<qint64>> base; // "D|ALI|chave" -> ids
    QHash<QString, qint64> usadas;      // "D|id" -> the line that named it
    void limparUsadas() { usadas.clear(); }
};

QString chaveBase(GrupoFuncao grupo, const QString &funcao, const QString &descricao)
{
    return (grupo == GrupoFuncao::Dados ? QStringLiteral("D|") : QStringLiteral("T|")) + funcao + QLatin1Char('|') +
           ChaveSemAcento(descricao);
}

// A valid line of a workbook kept from the reading to the inserts. The
// description is the cell as read: a shared string stays shared with the
// workbook's table instead of being copied for every row that uses it.
struct LinhaGuardada {
    const Avaliacao *avaliacao = nullptr;
    QString celula;
    qint64 contagem1 = 0;
    qint64 contagem2 = 0;
    QString marca;
    qint64 id = 0;
    std::optional<double> fator;
};

// Marks the lines whose kind and description repeat a function of the
// project or an earlier line of the file.
void marcarRepetidas(Banco &banco, const ProjetoAlvo &alvo, bool melhoria, QList<LinhaImportada> &linhas)
{
    QSet<QString> vistas;
    for (GrupoFuncao g : {GrupoFuncao::Dados, GrupoFuncao::Transacao}) {
        QSqlQuery q = banco.executar(
            QStringLiteral("select FUNCAO, DESCRICAO from %1 where CO_APLICATIVO = ? and CO_PROJETO = ?")
                .arg(OperacoesFuncao::Tabela(g, melhoria)),
            {alvo.aplicativo, alvo.projeto});
        while (q.next())
            vistas.insert(q.value(0).toString().trimmed() + QLatin1Char('\t') +
                          OperacoesFuncao::ChaveDescricao(q.value(1).toString()));
    }
    for (LinhaImportada &l : linhas) {
        const QString chave = l.funcao + QLatin1Char('\t') + OperacoesFuncao::ChaveDescricao(l.descricao);
        l.repetida = vistas.contains(chave);
        vistas.insert(chave);
    }
}

LinhaImportada paraPrevia(const LinhaLida &l)
{
    LinhaImportada r;
    r.numero = l.numero;
    r.grupo = l.avaliacao->grupo;
    r.funcao = l.avaliacao->funcao;
    r.melhoria = l.marca.isEmpty() ? l.avaliacao->melhoria : l.marca;
    r.descricao = QString::fromUtf8(l.descricao);
    r.contagem1 = l.contagem1;
    r.contagem2 = l.contagem2;
    r.complexidade = l.avaliacao->complexidade;
    r.pontos = l.avaliacao->pontos;
    return r;
}

// The kind of a field already trimmed of spaces, when it is one of the kinds
// in ASCII letters of any case: its position in Vocabulario::TiposFuncao;
// otherwise -1 (the checks on QString decide).
int tipoAscii(QByteArrayView v)
{
    if (v.size() < 2 || v.size() > 3)
        return -1;
    char maiusculas[3];
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        maiusculas[i] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    }
    const QByteArrayView tipo(maiusculas, v.size());
    static const char *const Tipos[] = {"ALI", "AIE", "EE", "EEC", "SE", "CE"};
    for (int i = 0; i < 6; ++i)
        if (tipo == QByteArrayView(Tipos[i]))
            return i;
    return -1;
}

int posicaoTipo(const QString &funcao)
{
    for (size_t i = 0; i < Vocabulario::TiposFuncao.size(); ++i)
        if (Vocabulario::TiposFuncao[i] == funcao)
            return int(i);
    return -1;
}

// The code point of the valid UTF-8 sequence at `p` and its length.
char32_t pontoCodigo(const uchar *p, int &tamanho)
{
    const uchar b = p[0];
    if (b < 0x80) {
        tamanho = 1;
        return b;
    }
    if (b < 0xE0) {
        tamanho = 2;
        return char32_t(b & 0x1F) << 6 | (p[1] & 0x3F);
    }
    if (b < 0xF0) {
        tamanho = 3;
        return char32_t(b & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    }
    tamanho = 4;
    return char32_t(b & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 |
           (p[3] & 0x3F);
}

// The description checks on valid UTF-8 bytes, as QString::trimmed(),
// TemCaractereControle and ContarCaracteres would decide them: true with the
// trimmed text in `saida` when the description is valid. False leaves the
// decision (and the wording of the refusal) to the checks on QString.
bool descricaoValida(QByteArrayView v, QByteArrayView &saida)
{
    const auto *p = reinterpret_cast<const uchar *>(v.data());
    const auto *fim = p + v.size();
    int tamanho = 0;
    while (p < fim && QChar::isSpace(pontoCodigo(p, tamanho)))
        p += tamanho;
    while (fim > p) {
        const uchar *q = fim - 1;
        while (q > p && (*q & 0xC0) == 0x80)
            --q;
        if (!QChar::isSpace(pontoCodigo(q, tamanho)))
            break;
        fim = q;
    }
    if (p == fim)
        return false;
    qsizetype caracteres = 0;
    for (const uchar *q = p; q < fim; ++q) {
        const uchar b = *q;
        if (b < 0x20 || b == 0x7F || (b == 0xC2 && q[1] <= 0x9F)) // C0, DEL, C1 (U+0080 to U+009F)
            return false;
        caracteres += (b & 0xC0) != 0x80;
    }
    if (caracteres > OperacoesFuncao::LarguraDescricao)
        return false;
    saida = QByteArrayView(reinterpret_cast<const char *>(p), fim - p);
    return true;
}

// The MELHORIA and FATOR_IMPACTO fields of a line: an empty mark or
// "INCLUSÃO" adds the function; "ALTERAÇÃO" and "EXCLUSÃO" name one
// function of the enhancement project's baseline by kind and description
// (case and accents ignored), which `l` gets with the mark and the factor.
// False when the line was refused.
template <typename Recusar>
bool marcaDaLinha(qint64 numero, const Campos &c, int tipo, const QString &descricao, ContextoLeitura &ctx,
                  LinhaLida &l, Recusar &recusar)
{
    const QString marca = c.quantidade > 4 ? QString::fromUtf8(aparar(c.valor[4])) : QString();
    const QString fator = c.quantidade > 5 ? QString::fromUtf8(aparar(c.valor[5])) : QString();
    if (marca.isEmpty() && fator.isEmpty())
        return true;
    const QString chave = ChaveSemAcento(marca);
    QString lida;
    for (const QString &m : {Vocabulario::Inclusao, Vocabulario::Alteracao, Vocabulario::Exclusao})
        if (chave == ChaveSemAcento(m))
            lida = m;
    if (!marca.isEmpty() && lida.isEmpty()) {
        recusar(numero, QStringLiteral("MELHORIA \"%1\" desconhecida (use INCLUSÃO, ALTERAÇÃO ou EXCLUSÃO).")
                            .arg(mostrar(marca)));
        return false;
    }
    if (!fator.isEmpty() && lida != Vocabulario::Alteracao) {
        recusar(numero, QStringLiteral("FATOR_IMPACTO vale só para uma linha de ALTERAÇÃO."));
        return false;
    }
    if (lida.isEmpty() || lida == Vocabulario::Inclusao)
        return true;
    if (!ctx.melhoria) {
        recusar(numero, QStringLiteral("%1 vale só num projeto de melhoria.").arg(lida));
        return false;
    }
    if (!fator.isEmpty()) {
        QString texto = fator;
        if (texto.endsWith(QLatin1Char('%')))
            texto = texto.chopped(1).trimmed();
        const std::optional<double> v = LerDecimal(texto);
        if (!v) {
            recusar(numero, QStringLiteral("FATOR_IMPACTO deve ser um percentual: \"%1\".").arg(mostrar(fator)));
            return false;
        }
        if (!ctx.guia) {
            recusar(numero, QStringLiteral("o projeto não tem guia de métricas para o FATOR_IMPACTO."));
            return false;
        }
        if (!ctx.guia->temFator(*v)) {
            recusar(numero, QStringLiteral("o fator de impacto %1 % não está na lista do guia %2.")
                                .arg(FormatoNumero::numero(*v, 2), ctx.guia->nome));
            return false;
        }
        l.fator = *v;
    }
    const QString &funcao = Vocabulario::TiposFuncao[size_t(tipo)];
    const GrupoFuncao grupo = *OperacoesFuncao::GrupoDe(funcao);
    const QList<qint64> ids = ctx.base.value(chaveBase(grupo, funcao, descricao));
    if (ids.isEmpty()) {
        recusar(numero, QStringLiteral("nenhuma função %1 \"%2\" na base do projeto.").arg(funcao, mostrar(descricao)));
        return false;
    }
    if (ids.size() > 1) {
        recusar(numero, QStringLiteral("%1 funções %2 \"%3\" na base do projeto: a linha não diz qual.")
                            .arg(ids.size())
                            .arg(funcao, mostrar(descricao)));
        return false;
    }
    const QString usada = (grupo == GrupoFuncao::Dados ? QStringLiteral("D|") : QStringLiteral("T|")) +
                          QString::number(ids.first());
    if (const qint64 anterior = ctx.usadas.value(usada); anterior > 0 && anterior != numero) {
        recusar(numero, QStringLiteral("a função %1 \"%2\" já foi indicada na linha %3.")
                            .arg(funcao, mostrar(descricao))
                            .arg(anterior));
        return false;
    }
    ctx.usadas.insert(usada, numero);
    l.marca = lida;
    l.id = ids.first();
    return true;
}

// Checks the fields of one line (the header while `cabecalho` is false):
// `aceitar` gets a valid function line, `recusar` a refused one. Returns
// false when a wrong header ends the reading. The common line is checked on
// its bytes; anything unusual goes through the same checks on QString that
// word the refusals. `descricaoLida` holds a description that went through
// QString, for `l` to view.
template <typename Aceitar, typename Recusar>
bool avaliar(qint64 numero, const QString &erro, const Campos &c, bool &cabecalho, Avaliacoes &avaliacoes,
             LinhaLida &l, QByteArray &descricaoLida, ContextoLeitura &ctx, Aceitar &aceitar, Recusar &recusar)
{
    if (!cabecalho) {
        cabecalho = true;
        bool certo = erro.isEmpty() && c.quantidade >= 4 && c.quantidade <= CamposMaximos;
        const char *nomes[CamposMaximos] = {"FUNCAO", "DESCRICAO", "CONTAGEM1", "CONTAGEM2", "MELHORIA",
                                            "FATOR_IMPACTO"};
        for (int i = 0; certo && i < c.quantidade; ++i)
            certo = aparar(c.valor[i]).compare(QByteArrayView(nomes[i]), Qt::CaseInsensitive) == 0;
        if (!certo) {
            // The optional MELHORIA and FATOR_IMPACTO are told by the usage text and the manual.
            recusar(numero, QStringLiteral("o cabeçalho deve ser FUNCAO;DESCRICAO;CONTAGEM1;CONTAGEM2."));
            return false;
        }
        ctx.colunas = c.quantidade;
        return true;
    }
    if (!erro.isEmpty()) {
        recusar(numero, erro);
        return true;
    }
    if (c.quantidade < 4 || c.quantidade > ctx.colunas) {
        recusar(numero, QStringLiteral("esperados %1 campos separados por \";\", encontrados %2.")
                            .arg(ctx.colunas)
                            .arg(c.quantidade));
        return true;
    }
    int tipo = tipoAscii(aparar(c.valor[0]));
    if (tipo < 0) {
        const QString funcaoLida = QString::fromUtf8(aparar(c.valor[0]));
        if (TemCaractereControle(funcaoLida)) {
            recusar(numero,
                    QStringLiteral("a função \"%1\" contém caractere de controle.").arg(mostrar(funcaoLida)));
            return true;
        }
        tipo = posicaoTipo(funcaoLida.toUpper());
        if (tipo < 0) {
            recusar(numero, QStringLiteral("função \"%1\" desconhecida (use ALI, AIE, EE, EEC, SE ou CE).")
                                .arg(mostrar(funcaoLida)));
            return true;
        }
    }
    if (!descricaoValida(c.valor[1], l.descricao)) {
        const QString descricao = QString::fromUtf8(c.valor[1]).trimmed();
        if (descricao.isEmpty()) {
            recusar(numero, QStringLiteral("O campo deve conter valor (DESCRICAO)."));
            return true;
        }
        if (TemCaractereControle(descricao)) {
            recusar(
                numero,
                QStringLiteral("a descrição \"%1\" contém caractere de controle.").arg(mostrar(descricao)));
            return true;
        }
        const qsizetype caracteres = ContarCaracteres(descricao);
        if (caracteres > OperacoesFuncao::LarguraDescricao) {
            recusar(numero, QStringLiteral("a descrição tem %1 caracteres; o máximo é %2.")
                                .arg(caracteres)
                                .arg(OperacoesFuncao::LarguraDescricao));
            return true;
        }
        descricaoLida = descricao.toUtf8();
        l.descricao = descricaoLida;
    }
    qint64 contagens[2] = {0, 0};
    bool contagensOk = true;
    for (int i = 0; i < 2 && contagensOk; ++i) {
        if (!lerContagem(c.valor[2 + i], contagens[i])) {
            contagensOk = false;
            recusar(numero,
                    QStringLiteral("CONTAGEM%1 deve ser um número inteiro não negativo de até %2: \"%3\".")
                        .arg(i + 1)
                        .arg(OperacoesFuncao::ContagemMaxima)
                        .arg(mostrar(QString::fromUtf8(aparar(c.valor[2 + i])))));
        }
    }
    if (!contagensOk)
        return true;
    l.marca.clear();
    l.id = 0;
    l.fator.reset();
    if (c.quantidade > 4 && !marcaDaLinha(numero, c, tipo, QString::fromUtf8(l.descricao), ctx, l, recusar))
        return true;
    l.numero = numero;
    l.avaliacao = &avaliacoes.de(tipo, contagens[0], contagens[1]);
    l.contagem1 = contagens[0];
    l.contagem2 = contagens[1];
    aceitar(l);
    return true;
}

// Reads every line of a CSV `arquivo`: `aceitar` gets each valid function line,
// `recusar` each refused one (number, reason). Returns false when the file
// has no header line. A wrong header is refused and ends the reading.
template <typename Aceitar, typename Recusar, typename Avisar>
bool percorrer(QIODevice &arquivo, Avaliacoes &avaliacoes, ContextoLeitura &ctx, Aceitar &&aceitar,
               Recusar &&recusar, Avisar &&avisar)
{
    LeitorLinhas leitor(arquivo);
    QByteArrayView linha;
    bool longa = false;
    bool cabecalho = false;
    Campos c;
    LinhaLida l;
    QByteArray descricaoLida; // a description that went through QString
    qint64 contadas = 0;
    while (leitor.proxima(linha, longa)) {
        const qint64 numero = leitor.numero();
        if (++contadas % LinhasPorAviso == 0)
            avisar(leitor.lidos());
        if (numero == 1 && linha.startsWith("\xEF\xBB\xBF"))
            linha = linha.sliced(3);
        if (longa) {
            recusar(numero,
                    QStringLiteral("a linha tem mais de %1 bytes.").arg(ImportarFuncoes::TamanhoMaximoLinha));
            if (!cabecalho)
                return true;
            continue;
        }
        if (aparar(linha).isEmpty())
            continue;
        if (!linha.isValidUtf8()) {
            recusar(numero, QStringLiteral("o texto não está em UTF-8."));
            if (!cabecalho)
                return true;
            continue;
        }
        const QString erro = separar(linha, c);
        // A description the export kept from being read as a formula.
        if (erro.isEmpty() && c.quantidade >= 2)
            c.valor[1] = CelulaCsvOriginal(aparar(c.valor[1]));
        if (!avaliar(numero, erro, c, cabecalho, avaliacoes, l, descricaoLida, ctx, aceitar, recusar))
            return true;
    }
    avisar(leitor.lidos());
    return cabecalho;
}

// The header of the registers' own spreadsheet export, under its title
// block: "Função", "Descrição", "Registros Lógicos" or "Arquivos Lógicos",
// "Itens de Dados", then the derived columns. Its first column, or -1.
int cabecalhoExportacao(const LinhaPlanilha &l)
{
    int k = 0;
    while (k < 4 && l.celulas[k].trimmed().isEmpty())
        ++k;
    if (k > LinhaPlanilha::Guardadas - 4)
        return -1;
    const auto e = [&](int i, const char *texto) {
        return l.celulas[k + i].trimmed().compare(QString::fromUtf8(texto), Qt::CaseInsensitive) == 0;
    };
    return e(0, "Função") && e(1, "Descrição") && (e(2, "Registros Lógicos") || e(2, "Arquivos Lógicos")) &&
                   e(3, "Itens de Dados")
               ? k
               : -1;
}

// The same for the first worksheet of an XLSX `arquivo`: each row a line,
// numbered as the spreadsheet numbers it, its cells the fields (columns A
// to D, an empty cell an empty field). A sheet written by the registers'
// export is read from its header on, its four first columns the fields.
template <typename Aceitar, typename Recusar, typename Avisar>
bool percorrerXlsx(QIODevice &arquivo, Avaliacoes &avaliacoes, ContextoLeitura &ctx, Aceitar &&aceitar,
                   Recusar &&recusar, Avisar &&avisar)
{
    const PlanilhaXlsx planilha(arquivo);
    // The sheet is read once: its first rows wait until the export's header
    // is found among them or ruled out.
    constexpr qint64 LinhasTitulo = 20;
    std::vector<LinhaPlanilha> iniciais;
    bool decidido = false;
    qint64 linhaExportacao = 0;
    int inicio = 0;
    bool cabecalho = false, primeiraLonga = false;
    Campos c;
    LinhaLida l;
    QByteArray descricaoLida;
    const auto tratar = [&](const LinhaPlanilha &linha) {
        if (linhaExportacao > 0 && linha.numero <= linhaExportacao) {
            cabecalho = linha.numero == linhaExportacao;
            return true;
        }
        if (linha.longa) {
            recusar(linha.numero,
                    QStringLiteral("a linha tem mais de %1 bytes.").arg(ImportarFuncoes::TamanhoMaximoLinha));
            primeiraLonga = primeiraLonga || !cabecalho;
            return cabecalho;
        }
        bool texto = false;
        const int lidas = linhaExportacao > 0 ? 4 : CamposMaximos;
        for (int i = 0; i < lidas; ++i) {
            c.copia[i] = linha.celulas[inicio + i].toUtf8();
            c.valor[i] = c.copia[i];
            texto = texto || !aparar(c.valor[i]).isEmpty();
        }
        if (linhaExportacao > 0) {
            if (!texto)
                return true;
            c.quantidade = 4; // the derived columns that follow are not read
        } else {
            if (!texto && linha.colunas <= 4)
                return true;
            c.quantidade = std::max(linha.colunas, 4);
            // Empty cells after the header's last column are no fields.
            if (cabecalho && c.quantidade > ctx.colunas) {
                bool alem = false;
                for (int i = ctx.colunas; i < std::min(c.quantidade, CamposMaximos); ++i)
                    alem = alem || !aparar(c.valor[i]).isEmpty();
                if (!alem && c.quantidade <= CamposMaximos)
                    c.quantidade = ctx.colunas;
            }
        }
        l.celula = &linha.celulas[inicio + 1];
        return avaliar(linha.numero, QString(), c, cabecalho, avaliacoes, l, descricaoLida, ctx, aceitar,
                       recusar);
    };
    const auto decidir = [&] {
        decidido = true;
        for (const LinhaPlanilha &linha : iniciais)
            if (!tratar(linha))
                return false;
        iniciais.clear();
        return true;
    };
    planilha.Percorrer(
        ImportarFuncoes::TamanhoMaximoLinha,
        [&](const LinhaPlanilha &linha) {
            if (decidido)
                return tratar(linha);
            iniciais.push_back(linha);
            if (linha.numero <= LinhasTitulo && !linha.longa) {
                const int k = cabecalhoExportacao(linha);
                if (k >= 0) {
                    inicio = k;
                    linhaExportacao = linha.numero;
                } else if (qint64(iniciais.size()) < LinhasTitulo) {
                    return true;
                }
            }
            return decidir();
        },
        avisar);
    if (!decidido)
        decidir();
    return cabecalho || primeiraLonga;
}

// Ids drawn for one group, kept as runs of consecutive values.
class Ids
{
public:
    void sortear(const SorteioIds &sorteio, const QString &tipo, qint64 quantidade)
    {
        while (quantidade > 0) {
            const int bloco = int(std::min<qint64>(quantidade, IdsPorBloco));
            const QList<qint64> ids = sorteio(tipo, bloco);
            if (ids.size() != bloco)
                throw Recusa(QStringLiteral("Não foi possível obter os identificadores das funções."));
            for (const qint64 id : ids) {
                if (!m_faixas.empty() && m_faixas.back().first + m_faixas.back().second == id)
                    ++m_faixas.back().second;
                else
                    m_faixas.emplace_back(id, 1);
            }
            quantidade -= bloco;
        }
    }
    std::optional<qint64> proximo()
    {
        if (m_faixa >= m_faixas.size())
            return std::nullopt;
        const qint64 id = m_faixas[m_faixa].first + m_usados;
        if (++m_usados == m_faixas[m_faixa].second) {
            ++m_faixa;
            m_usados = 0;
        }
        return id;
    }

private:
    std::vector<std::pair<qint64, qint64>> m_faixas; // first id, how many
    size_t m_faixa = 0;
    qint64 m_usados = 0;
};

} // namespace

FormatoImportacao ImportarFuncoes::FormatoPeloNome(const QString &arquivo)
{
    return arquivo.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? FormatoImportacao::Xlsx
                                                                         : FormatoImportacao::Csv;
}

QString ImportarFuncoes::MensagemRecusa(const ResultadoImportacao &r, int maximoLinhas)
{
    QStringList partes;
    for (int i = 0; i < r.recusadas.size() && i < maximoLinhas; ++i)
        partes << QStringLiteral("Linha %1: %2").arg(r.recusadas.at(i).numero).arg(r.recusadas.at(i).motivo);
    const qint64 mostradas = partes.size();
    if (r.totalRecusadas > mostradas)
        partes << QStringLiteral("... e mais %1 linhas recusadas.").arg(r.totalRecusadas - mostradas);
    partes << QStringLiteral("Nenhuma função foi importada.");
    return partes.join(QLatin1Char('\n'));
}

ResultadoImportacao ImportarFuncoes::Importar(const ProjetoAlvo &alvo, QIODevice &arquivo,
                                              const OpcoesImportacao &opcoes)
{
    const ProjetoLido projeto = OperacoesFuncao::ExigirEditavel(m_banco, alvo);
    const bool melhoria = projeto.melhoria();
    const qint64 tamanho = arquivo.isSequential() ? -1 : arquivo.size();
    const auto avisar = [&](EtapaImportacao etapa, qint64 lidos) {
        if (opcoes.progresso && !opcoes.progresso(etapa, lidos, tamanho))
            throw Recusa(QStringLiteral("Importação cancelada."));
    };
    Avaliacoes avaliacoes(melhoria);
    ContextoLeitura ctx;
    ctx.melhoria = melhoria;
    if (melhoria) {
        // The baseline functions an ALTERAÇÃO or EXCLUSÃO line may name.
        for (const GrupoFuncao g : {GrupoFuncao::Dados, GrupoFuncao::Transacao}) {
            QSqlQuery q = m_banco.executar(
                QStringLiteral("select %1, FUNCAO, DESCRICAO from %2 where CO_APLICATIVO = ? and CO_PROJETO = ? "
                               "and CO_PROJETO_D is not null and CO_PROJETO_D <> ''")
                    .arg(OperacoesFuncao::ColunaId(g), OperacoesFuncao::Tabela(g, true)),
                {alvo.aplicativo, alvo.projeto});
            while (q.next())
                ctx.base[chaveBase(g, q.value(1).toString().trimmed(), q.value(2).toString())] << q.value(0).toLongLong();
        }
        GuiasMetricas guias(m_banco);
        if (const QString nome = guias.GuiaDoProjeto(alvo.aplicativo, alvo.projeto); !nome.isEmpty())
            ctx.guia = guias.Buscar(nome);
    }

    // First pass: every line checked, nothing written.
    ResultadoImportacao r;
    const bool xlsx = opcoes.formato == FormatoImportacao::Xlsx;
    const auto ler = [&](auto &&aceitar, auto &&recusar, auto &&aviso) {
        return xlsx ? percorrerXlsx(arquivo, avaliacoes, ctx, aceitar, recusar, aviso)
                    : percorrer(arquivo, avaliacoes, ctx, aceitar, recusar, aviso);
    };
    // Lines that alter or delete a baseline function: saved as the
    // registers save them, after the inserts.
    struct Marcada {
        GrupoFuncao grupo;
        qint64 id;
        QString marca;
        qint64 contagem1, contagem2;
        std::optional<double> fator;
    };
    QList<Marcada> marcadas;
    qint64 novasDados = 0, novasTransacoes = 0;
    // A workbook is read and checked whole here: its valid lines are kept
    // for the inserts, so the write transaction never reads it.
    std::vector<LinhaGuardada> guardadas;
    const bool guardar = xlsx && !opcoes.somenteValidar;
    const bool cabecalho = ler(
        [&](const LinhaLida &l) {
            ++r.linhas;
            ++(l.avaliacao->grupo == GrupoFuncao::Dados ? r.dados : r.transacoes);
            if (l.marca.isEmpty())
                ++(l.avaliacao->grupo == GrupoFuncao::Dados ? novasDados : novasTransacoes);
            else if (r.totalRecusadas == 0)
                marcadas << Marcada{l.avaliacao->grupo, l.id, l.marca, l.contagem1, l.contagem2, l.fator};
            if (r.previa.size() < opcoes.limitePrevia)
                r.previa << paraPrevia(l);
            if (guardar && r.totalRecusadas == 0)
                guardadas.push_back({l.avaliacao, *l.celula, l.contagem1, l.contagem2, l.marca, l.id, l.fator});
        },
        [&](qint64 numero, const QString &motivo) {
            ++r.linhas;
            ++r.totalRecusadas;
            if (r.recusadas.size() < opcoes.limiteRecusadas)
                r.recusadas << LinhaRecusada{numero, motivo};
        },
        [&](qint64 lidos) { avisar(EtapaImportacao::Validando, lidos); });
    if (!cabecalho)
        throw Recusa(QStringLiteral("O arquivo está vazio."));
    if (opcoes.somenteValidar) {
        marcarRepetidas(m_banco, alvo, melhoria, r.previa);
        return r;
    }
    if (!r.aceito())
        throw Recusa(MensagemRecusa(r));
    if (r.linhas == 0)
        return r;

    // Ids in blocks, each in a short transaction of its own: other stations
    // keep saving functions meanwhile.
    Ids idsDados, idsTransacoes;
    idsDados.sortear(m_sorteio, QStringLiteral("FTD"), novasDados);
    idsTransacoes.sortear(m_sorteio, QStringLiteral("FTT"), novasTransacoes);

    // Second pass: every line inserted in one transaction.
    const QString mudou =
        QStringLiteral("O arquivo mudou durante a importação. Nenhuma função foi importada.");
    if (!xlsx && !arquivo.seek(0))
        throw Recusa(QStringLiteral("Não foi possível reler o arquivo: %1").arg(arquivo.errorString()));
    m_banco.transacao([&] {
        OperacoesFuncao::ExigirEditavel(m_banco, alvo);
        const std::unique_ptr<GravadorFuncoes> gravador =
            m_gravador ? m_gravador(m_banco) : GravadorFuncoes::generico(m_banco);
        for (const GrupoFuncao g : {GrupoFuncao::Dados, GrupoFuncao::Transacao}) {
            const QString sql =
                QStringLiteral(
                    "insert into %1 (%2, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, %3, ITENS_DADOS, "
                    "COMPLEXIDADE, PONTOS_FUNCAO%4) values (?, ?, ?, ?, ?, ?, ?, ?, ?%5)")
                    .arg(OperacoesFuncao::Tabela(g, melhoria), OperacoesFuncao::ColunaId(g),
                         OperacoesFuncao::ColunaContagem1(g),
                         melhoria ? QStringLiteral(", MELHORIA") : QString(),
                         melhoria ? QStringLiteral(", ?") : QString());
            gravador->preparar(g, sql, alvo.aplicativo, alvo.projeto);
        }
        qint64 inseridas = 0;
        LinhaGravada g;
        const auto inserir = [&](const LinhaLida &l) {
                if (!l.marca.isEmpty()) {
                    ++inseridas; // saved after the inserts
                    return;
                }
                const Avaliacao &a = *l.avaliacao;
                const auto id = (a.grupo == GrupoFuncao::Dados ? idsDados : idsTransacoes).proximo();
                if (!id)
                    throw Recusa(mudou);
                g.id = *id;
                g.funcao = vista(a.funcao, a.funcaoUtf8);
                g.descricao = l.descricao;
                g.contagem1 = l.contagem1;
                g.contagem2 = l.contagem2;
                g.complexidade = vista(a.complexidade, a.complexidadeUtf8);
                g.pontos = a.pontos;
                g.melhoria = vista(a.melhoria, a.melhoriaUtf8);
                gravador->inserir(a.grupo, g);
                ++inseridas;
        };
        if (xlsx) {
            LinhaLida l;
            QByteArray descricao;
            for (const LinhaGuardada &k : guardadas) {
                descricao = k.celula.trimmed().toUtf8();
                l.avaliacao = k.avaliacao;
                l.descricao = descricao;
                l.contagem1 = k.contagem1;
                l.contagem2 = k.contagem2;
                l.marca = k.marca;
                l.id = k.id;
                l.fator = k.fator;
                inserir(l);
                if (inseridas % LinhasPorAviso == 0)
                    avisar(EtapaImportacao::Gravando, tamanho < 0 ? -1 : tamanho * inseridas / r.linhas);
            }
        } else {
            ler(inserir, [&](qint64, const QString &) { throw Recusa(mudou); },
                [&](qint64 lidos) { avisar(EtapaImportacao::Gravando, lidos); });
        }
        if (inseridas != r.linhas)
            throw Recusa(mudou);
        gravador->concluir();
        // Altered and deleted baseline functions, as the registers save them:
        // a change keeps the row's description and takes the line's counts.
        OperacoesFuncao operacoes(m_banco, m_sorteio);
        for (const Marcada &m : std::as_const(marcadas)) {
            try {
                if (m.marca == Vocabulario::Exclusao) {
                    operacoes.MarcarExclusao(alvo, m.grupo, m.id);
                    continue;
                }
                QSqlQuery q = m_banco.executar(
                    QStringLiteral("select FUNCAO, DESCRICAO from %1 where %2 = ? and CO_APLICATIVO = ? and "
                                   "CO_PROJETO = ?")
                        .arg(OperacoesFuncao::Tabela(m.grupo, true), OperacoesFuncao::ColunaId(m.grupo)),
                    {m.id, alvo.aplicativo, alvo.projeto});
                if (!q.next())
                    throw Recusa(mudou);
                EntradaFuncao e;
                e.id = m.id;
                e.funcao = q.value(0).toString().trimmed();
                e.descricao = q.value(1).toString();
                e.contagem1 = m.contagem1;
                e.contagem2 = m.contagem2;
                e.fatorImpacto = m.fator;
                q.finish();
                operacoes.Salvar(alvo, m.grupo, e);
            } catch (const Recusa &recusa) {
                throw Recusa(recusa.mensagem() + QStringLiteral(" Nenhuma função foi importada."));
            }
        }
    });
    r.importadas = r.linhas;
    if (!m_banco.emTransacao())
        Estatisticas::Atualizar(m_banco,
                                {OperacoesFuncao::Tabela(GrupoFuncao::Dados, melhoria),
                                 OperacoesFuncao::Tabela(GrupoFuncao::Transacao, melhoria)});
    return r;
}

namespace
{

// Any engine, through Qt's driver.
class GravadorGenerico : public GravadorFuncoes
{
public:
    explicit GravadorGenerico(Banco &banco)
        : m_banco(banco), m_consultas{QSqlQuery(banco.db()), QSqlQuery(banco.db())}
    {
    }

    void preparar(GrupoFuncao grupo, const QString &sql, const QString &aplicativo,
                  const QString &projeto) override
    {
        QSqlQuery &q = consulta(grupo);
        if (!q.prepare(sql))
            throw ErroBanco::deQSqlError(q.lastError(), sql);
        m_aplicativo = aplicativo;
        m_projeto = projeto;
        m_comMelhoria[grupo == GrupoFuncao::Dados ? 0 : 1] = sql.count(QLatin1Char('?')) > 9;
    }

    void inserir(GrupoFuncao grupo, const LinhaGravada &l) override
    {
        QSqlQuery &q = consulta(grupo);
        q.bindValue(0, l.id);
        q.bindValue(1, m_aplicativo);
        q.bindValue(2, m_projeto);
        q.bindValue(3, texto(l.funcao));
        q.bindValue(4, texto(l.descricao));
        q.bindValue(5, l.contagem1);
        q.bindValue(6, l.contagem2);
        q.bindValue(7, texto(l.complexidade));
        q.bindValue(8, l.pontos);
        if (m_comMelhoria[grupo == GrupoFuncao::Dados ? 0 : 1])
            q.bindValue(9, texto(l.melhoria));
        m_banco.executarPreparada(q); // under the configured wait for locks
    }

private:
    QSqlQuery &consulta(GrupoFuncao g) { return m_consultas[g == GrupoFuncao::Dados ? 0 : 1]; }
    static QVariant texto(QByteArrayView v)
    {
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(v));
    }

    Banco &m_banco;
    QSqlQuery m_consultas[2];
    bool m_comMelhoria[2] = {false, false};
    QVariant m_aplicativo, m_projeto;
};

} // namespace

std::unique_ptr<GravadorFuncoes> GravadorFuncoes::generico(Banco &banco)
{
    return std::make_unique<GravadorGenerico>(banco);
}
