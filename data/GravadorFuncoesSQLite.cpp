#include "data/GravadorFuncoesSQLite.h"

#include "core/Banco.h"
#include "core/ErroBanco.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace
{

class GravadorSQLite : public GravadorFuncoes
{
public:
    explicit GravadorSQLite(sqlite3 *db) : m_db(db) {}
    ~GravadorSQLite() override
    {
        for (sqlite3_stmt *s : m_comandos)
            sqlite3_finalize(s);
    }
    GravadorSQLite(const GravadorSQLite &) = delete;
    GravadorSQLite &operator=(const GravadorSQLite &) = delete;

    void preparar(GrupoFuncao grupo, const QString &sql, const QString &aplicativo,
                  const QString &projeto) override
    {
        const int g = indice(grupo);
        m_sql[g] = sql;
        const QByteArray texto = sql.toUtf8();
        sqlite3_finalize(m_comandos[g]);
        m_comandos[g] = nullptr;
        if (sqlite3_prepare_v3(m_db, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT,
                               &m_comandos[g], nullptr) != SQLITE_OK)
            throw erro(QStringLiteral("Unable to execute statement"), sql);
        sqlite3_stmt *s = m_comandos[g];
        m_comMelhoria[g] = sqlite3_bind_parameter_count(s) > 9;
        // Kept by sqlite3_reset: bound once for every line.
        const QByteArray ap = aplicativo.toUtf8(), pr = projeto.toUtf8();
        if (sqlite3_bind_text(s, 2, ap.constData(), int(ap.size()), SQLITE_TRANSIENT) != SQLITE_OK ||
            sqlite3_bind_text(s, 3, pr.constData(), int(pr.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            throw erro(QStringLiteral("Unable to bind parameters"), sql);
    }

    void inserir(GrupoFuncao grupo, const LinhaGravada &l) override
    {
        const int g = indice(grupo);
        sqlite3_stmt *s = m_comandos[g];
        // The texts are bound without a copy: they stay valid until the step below.
        int rc = sqlite3_bind_int64(s, 1, l.id);
        rc |= texto(s, 4, l.funcao);
        rc |= texto(s, 5, l.descricao);
        rc |= sqlite3_bind_int64(s, 6, l.contagem1);
        rc |= sqlite3_bind_int64(s, 7, l.contagem2);
        rc |= texto(s, 8, l.complexidade);
        rc |= sqlite3_bind_double(s, 9, l.pontos);
        if (m_comMelhoria[g])
            rc |= texto(s, 10, l.melhoria);
        if (rc != SQLITE_OK)
            throw erro(QStringLiteral("Unable to bind parameters"), m_sql[g]);
        if (sqlite3_step(s) != SQLITE_DONE) {
            const ErroBanco e = erro(QStringLiteral("Unable to fetch row"), m_sql[g]);
            sqlite3_reset(s);
            throw e;
        }
        sqlite3_reset(s);
    }

private:
    static int indice(GrupoFuncao g) { return g == GrupoFuncao::Dados ? 0 : 1; }

    static int texto(sqlite3_stmt *s, int i, QByteArrayView v)
    {
        if (v.isNull())
            return sqlite3_bind_null(s, i);
        return sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_STATIC);
    }

    // The error as Qt's driver reports it: its text, the engine's message,
    // the extended code.
    ErroBanco erro(const QString &texto, const QString &sql) const
    {
        const QString codigo = QString::number(sqlite3_extended_errcode(m_db));
        return ErroBanco(ErroBanco::classificar(codigo),
                         texto + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db)), codigo, sql);
    }

    sqlite3 *m_db;
    sqlite3_stmt *m_comandos[2] = {nullptr, nullptr};
    QString m_sql[2];
    bool m_comMelhoria[2] = {false, false};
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
