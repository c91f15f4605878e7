#include "data/GravadorFuncoesSQLite.h"

#include "core/Banco.h"
#include "core/ErroBanco.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <string>

namespace
{

// Lines are written LinhasPorComando at a time by one statement with as many
// values lists (one statement's start-up for many lines); the last few of
// each table one by one.
//
// The statement of many lines is "insert or rollback": a failure in it rolls
// back the whole import's transaction, which the import does anyway on any
// failure. With the default conflict action SQLite would keep a statement
// journal to undo a half-run statement alone, writing every page it touches
// to a temporary file first (ten times the writes of the import itself).
constexpr int LinhasPorComando = 32;

class GravadorSQLite : public GravadorFuncoes
{
public:
    explicit GravadorSQLite(sqlite3 *db) : m_db(db) {}
    ~GravadorSQLite() override
    {
        for (Grupo &g : m_grupos) {
            sqlite3_finalize(g.um);
            sqlite3_finalize(g.varios);
        }
    }
    GravadorSQLite(const GravadorSQLite &) = delete;
    GravadorSQLite &operator=(const GravadorSQLite &) = delete;

    void preparar(GrupoFuncao grupo, const QString &sql, const QString &aplicativo,
                  const QString &projeto) override
    {
        Grupo &g = m_grupos[indice(grupo)];
        g.sql = sql;
        g.um = compilar(sql, g.um);
        g.parametros = sqlite3_bind_parameter_count(g.um);
        // The same values list repeated: "insert ... values (?, ...), (?, ...), ...".
        const QString lista =
            QStringLiteral(", (") + QStringLiteral("?, ").repeated(g.parametros - 1) + QStringLiteral("?)");
        const QLatin1String inserir("insert into ");
        Q_ASSERT(sql.startsWith(inserir, Qt::CaseInsensitive));
        g.varios = compilar(QStringLiteral("insert or rollback into ") + sql.mid(inserir.size()) +
                                lista.repeated(LinhasPorComando - 1),
                            g.varios);
        // Kept by sqlite3_reset: bound once for every line.
        const QByteArray ap = aplicativo.toUtf8(), pr = projeto.toUtf8();
        for (int l = 0; l < LinhasPorComando; ++l) {
            for (sqlite3_stmt *s : {g.um, g.varios}) {
                if (s == g.um && l > 0)
                    continue;
                const int base = l * g.parametros;
                if (sqlite3_bind_text(s, base + 2, ap.constData(), int(ap.size()), SQLITE_TRANSIENT) !=
                        SQLITE_OK ||
                    sqlite3_bind_text(s, base + 3, pr.constData(), int(pr.size()), SQLITE_TRANSIENT) !=
                        SQLITE_OK)
                    throw erro(QStringLiteral("Unable to bind parameters"), sql);
            }
        }
    }

    void inserir(GrupoFuncao grupo, const LinhaGravada &l) override
    {
        Grupo &g = m_grupos[indice(grupo)];
        Retida &r = g.retidas[g.quantidade++];
        r.id = l.id;
        r.contagem1 = l.contagem1;
        r.contagem2 = l.contagem2;
        r.pontos = l.pontos;
        const QByteArrayView textos[4] = {l.funcao, l.descricao, l.complexidade, l.melhoria};
        for (int i = 0; i < 4; ++i) {
            r.texto[i] = textos[i].isNull() ? -1 : qsizetype(g.textos.size());
            r.tamanho[i] = int(textos[i].size());
            g.textos.append(textos[i].data(), size_t(textos[i].size()));
        }
        if (g.quantidade == LinhasPorComando)
            escrever(g, g.varios, 0, LinhasPorComando);
    }

    void concluir() override
    {
        for (Grupo &g : m_grupos)
            for (int i = 0, n = g.quantidade; i < n; ++i)
                escrever(g, g.um, i, 1);
    }

private:
    // A line held until its statement runs; texts as positions in Grupo::textos (-1: NULL).
    struct Retida {
        qint64 id = 0, contagem1 = 0, contagem2 = 0;
        double pontos = 0;
        qsizetype texto[4] = {};
        int tamanho[4] = {};
    };
    struct Grupo {
        QString sql;
        sqlite3_stmt *um = nullptr, *varios = nullptr;
        int parametros = 0;
        Retida retidas[LinhasPorComando];
        int quantidade = 0;
        std::string textos;
    };

    static int indice(GrupoFuncao g) { return g == GrupoFuncao::Dados ? 0 : 1; }

    sqlite3_stmt *compilar(const QString &sql, sqlite3_stmt *anterior)
    {
        sqlite3_finalize(anterior);
        const QByteArray texto = sql.toUtf8();
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v3(m_db, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT, &s,
                               nullptr) != SQLITE_OK)
            throw erro(QStringLiteral("Unable to execute statement"), sql);
        return s;
    }

    // Runs `s` for `quantidade` held lines from `primeira`; the statement's
    // lists take them in order. Empties the group once every line is written.
    void escrever(Grupo &g, sqlite3_stmt *s, int primeira, int quantidade)
    {
        // The texts are bound without a copy: Grupo::textos is unchanged until the step below.
        int rc = SQLITE_OK;
        for (int k = 0; k < quantidade; ++k) {
            const Retida &r = g.retidas[primeira + k];
            const int base = k * g.parametros;
            rc |= sqlite3_bind_int64(s, base + 1, r.id);
            rc |= texto(g, s, base + 4, r, 0);
            rc |= texto(g, s, base + 5, r, 1);
            rc |= sqlite3_bind_int64(s, base + 6, r.contagem1);
            rc |= sqlite3_bind_int64(s, base + 7, r.contagem2);
            rc |= texto(g, s, base + 8, r, 2);
            rc |= sqlite3_bind_double(s, base + 9, r.pontos);
            if (g.parametros > 9)
                rc |= texto(g, s, base + 10, r, 3);
        }
        if (rc != SQLITE_OK)
            throw erro(QStringLiteral("Unable to bind parameters"), g.sql);
        if (sqlite3_step(s) != SQLITE_DONE) {
            const ErroBanco e = erro(QStringLiteral("Unable to fetch row"), g.sql);
            sqlite3_reset(s);
            throw e;
        }
        sqlite3_reset(s);
        if (primeira + quantidade == g.quantidade) {
            g.quantidade = 0;
            g.textos.clear();
        }
    }

    static int texto(const Grupo &g, sqlite3_stmt *s, int i, const Retida &r, int qual)
    {
        if (r.texto[qual] < 0)
            return sqlite3_bind_null(s, i);
        return sqlite3_bind_text(s, i, g.textos.data() + r.texto[qual], r.tamanho[qual], SQLITE_STATIC);
    }

    // The error as Qt's driver reports it: its text, the engine's message,
    // the extended code.
    ErroBanco erro(const QString &texto, const QString &sql) const
    {
        const QString codigo = QString::number(sqlite3_extended_errcode(m_db));
        const QString mensagem = texto + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return ErroBanco(ErroBanco::ocupado(codigo, mensagem) ? ErroBanco::Tipo::Ocupado
                                                              : ErroBanco::classificar(codigo),
                         mensagem, codigo, sql);
    }

    sqlite3 *m_db;
    Grupo m_grupos[2];
};

} // namespace

std::unique_ptr<GravadorFuncoes> CriarGravadorFuncoes(Banco &banco)
{
    if (banco.motor() == Motor::SQLite) {
        const QSqlDatabase db = banco.db();
        const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) {
            if (auto *handle = *static_cast<sqlite3 *const *>(h.constData()))
                return std::make_unique<GravadorSQLite>(handle);
        }
    }
    return GravadorFuncoes::generico(banco);
}
