#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

// A pull reader of the XML of a workbook's parts, linear in the size of its
// input: fed in chunks, it holds one chunk and the current markup at a time
// and never scans a byte twice. Comments, processing instructions and the
// XML declaration are skipped as they come; CDATA sections and text arrive
// as pieces of text. A DOCTYPE is refused, so no entity other than the five
// predefined ones and character references exists. The nesting depth and the
// length of one tag are bounded. The text must be UTF-8.
//
// Every fault (malformed, truncated, past a bound) goes to `falha` with its
// description in Portuguese, without a final period; `falha` must throw.
class LeitorXml
{
public:
    enum class Token { Inicio, Fim, Texto, FimDocumento };

    static constexpr int ProfundidadeMaxima = 256;
    static constexpr qsizetype MarcacaoMaxima = 1024 * 1024;

    // `alimentar` appends the next chunk of the input to its argument and
    // returns false when there is no more.
    LeitorXml(std::function<bool(QByteArray &)> alimentar, std::function<void(const QString &)> falha);

    // The next token; FimDocumento once the whole input was read and found
    // well formed (and again on every later call).
    Token proximo();

    // Local name of the current element (Inicio and Fim).
    const QString &nome() const { return m_nome; }
    // Value of an attribute of the current start tag by its local name and,
    // when `ns` is given, its namespace; without `ns`, an attribute without
    // prefix. Null when absent.
    QString atributo(QStringView local, QStringView ns = {}) const;
    // The piece of text of a Texto token.
    const QString &texto() const { return m_texto; }
    // Bytes of input consumed so far.
    qint64 posicao() const { return m_base + m_pos; }

private:
    struct Atributo {
        QByteArray nome;
        QString valor;
    };
    struct Prefixo {
        QByteArray prefixo;
        QString uri;
        int nivel;
    };

    [[noreturn]] void erro(const QString &descricao);
    bool mais();
    bool garantir(qsizetype bytes);
    void pular(QByteArrayView fim, const char *oque);
    Token textoCdata();
    Token textoSimples();
    Token fimElemento();
    Token fecharElemento();
    Token inicioElemento();
    void declaracao();
    QString decodificar(QByteArrayView bytes, bool atributo);
    QString cru(QByteArrayView bytes);
    QString uriDe(QByteArrayView prefixo) const;

    std::function<bool(QByteArray &)> m_alimentar;
    std::function<void(const QString &)> m_falha;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qint64 m_base = 0;
    bool m_eof = false;
    bool m_inicio = true;
    bool m_cdata = false;
    bool m_fimPendente = false;
    bool m_raizVista = false;
    bool m_raizFechada = false;
    std::vector<QByteArray> m_pilha;
    std::vector<Prefixo> m_prefixos;
    std::vector<Atributo> m_atributos;
    QString m_nome;
    QString m_texto;
};
