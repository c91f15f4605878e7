#include "core/Banco.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#include <dlfcn.h>

// Firebird's statements wait for a locked row as long as the other
// transaction lives, and the Qt driver offers no lock timeout. This watch
// cancels the statement of an attachment that is still running when the wait
// ends, through the client library's fb_cancel_operation, found in the
// library the driver already loaded.
class VigiaEspera
{
public:
    VigiaEspera() = default;
    VigiaEspera(const VigiaEspera &) = delete;
    VigiaEspera &operator=(const VigiaEspera &) = delete;
    ~VigiaEspera()
    {
        {
            std::lock_guard trava(m_mutex);
            m_parar = true;
        }
        m_sinal.notify_all();
        if (m_linha.joinable())
            m_linha.join();
    }

    // Starts watching the attachment `conexao` for `milissegundos`; false
    // when cancelling is not available (the statement then waits unwatched).
    bool armar(unsigned int conexao, int milissegundos)
    {
        if (!cancelar())
            return false;
        std::lock_guard trava(m_mutex);
        if (!m_linha.joinable())
            m_linha = std::thread([this] { vigiar(); });
        m_conexao = conexao;
        m_prazo = std::chrono::steady_clock::now() + std::chrono::milliseconds(milissegundos);
        m_armada = true;
        m_disparou = false;
        m_sinal.notify_all();
        return true;
    }

    // Stops watching; true when the wait ended and the statement was cancelled.
    bool desarmar(bool executou)
    {
        std::lock_guard trava(m_mutex);
        m_armada = false;
        const bool disparou = m_disparou;
        if (disparou && executou) {
            // The statement ended just as it was cancelled: the pending
            // cancel would hit the next statement. Disabling clears it.
            chamar(1); // fb_cancel_disable
            chamar(2); // fb_cancel_enable
        }
        return disparou;
    }

private:
    using Cancelar = intptr_t (*)(intptr_t *, unsigned int *, unsigned short);

    static Cancelar cancelar()
    {
        static const Cancelar f = [] {
            void *biblioteca = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
            if (!biblioteca)
                biblioteca = dlopen("libfbclient.so", RTLD_NOW | RTLD_NOLOAD);
            return biblioteca ? reinterpret_cast<Cancelar>(dlsym(biblioteca, "fb_cancel_operation"))
                              : nullptr;
        }();
        return f;
    }

    void chamar(unsigned short opcao)
    {
        intptr_t status[20] = {};
        unsigned int conexao = m_conexao;
        cancelar()(status, &conexao, opcao);
    }

    void vigiar()
    {
        std::unique_lock trava(m_mutex);
        while (!m_parar) {
            if (!m_armada) {
                m_sinal.wait(trava);
                continue;
            }
            if (m_sinal.wait_until(trava, m_prazo) == std::cv_status::timeout && m_armada && !m_disparou &&
                std::chrono::steady_clock::now() >= m_prazo) {
                chamar(3); // fb_cancel_raise
                m_disparou = true;
                m_armada = false;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_sinal;
    std::thread m_linha;
    std::chrono::steady_clock::time_point m_prazo;
    unsigned int m_conexao = 0;
    bool m_armada = false, m_disparou = false, m_parar = false;
};

namespace
{

// The Firebird attachment of a connection, as the client library knows it.
bool conexaoFirebird(const QSqlDatabase &db, unsigned int *conexao)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || h.metaType().sizeOf() != sizeof(unsigned int))
        return false;
    std::memcpy(conexao, h.constData(), sizeof(unsigned int));
    return *conexao != 0;
}

} // namespace

Banco::Banco(QString nomeConexao, Motor motor) : m_nome(std::move(nomeConexao)), m_motor(motor) {}

QSqlDatabase Banco::db() const
{
    return QSqlDatabase::database(m_nome, false);
}

void Banco::definirEspera(int milissegundos)
{
    m_espera = std::max(0, milissegundos);
    if (m_motor == Motor::SQLite) {
        QSqlQuery q(db());
        // busy_timeout 0 would not wait at all: no limit is the largest wait.
        const int ms = m_espera > 0 ? m_espera : std::numeric_limits<int>::max();
        if (!q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms)))
            throw ErroBanco::deQSqlError(q.lastError(), q.lastQuery());
    } else if (m_espera > 0 && !m_vigia) {
        m_vigia = std::make_shared<VigiaEspera>();
    }
}

void Banco::executarPreparada(QSqlQuery &q, const QString &sql) const
{
    unsigned int conexao = 0;
    const bool vigiada = m_motor == Motor::Firebird && m_espera > 0 && m_vigia &&
                         conexaoFirebird(db(), &conexao) && m_vigia->armar(conexao, m_espera);
    const bool executou = q.exec();
    const bool esgotada = vigiada && m_vigia->desarmar(executou);
    if (executou)
        return;
    const ErroBanco erro = ErroBanco::deQSqlError(q.lastError(), sql.isEmpty() ? q.lastQuery() : sql);
    if (esgotada)
        throw ErroBanco(ErroBanco::Tipo::Ocupado, erro.texto(), erro.codigoNativo(), erro.sql());
    throw erro;
}

QSqlQuery Banco::executar(const QString &sql, const QVariantList &valores) const
{
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroBanco::deQSqlError(q.lastError(), sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores.at(i));
    executarPreparada(q, sql);
    return q;
}

QVariant Banco::valor(const QString &sql, const QVariantList &valores) const
{
    QSqlQuery q = executar(sql, valores);
    if (!q.next())
        return {};
    return q.value(0);
}

bool Banco::existeLinha(const QString &sql, const QVariantList &valores) const
{
    QSqlQuery q = executar(sql, valores);
    return q.next();
}

void Banco::transacao(const std::function<void()> &trabalho)
{
    if (m_profundidade > 0) {
        ++m_profundidade;
        try {
            trabalho();
        } catch (...) {
            --m_profundidade;
            throw;
        }
        --m_profundidade;
        return;
    }
    QSqlDatabase conexao = db();
    // SQLite: take the write lock at the start. A deferred transaction that
    // reads first and writes later fails at once when another station wrote
    // in between; an immediate one waits for the lock instead.
    const bool sqlite = m_motor == Motor::SQLite;
    if (sqlite)
        executar(QStringLiteral("BEGIN IMMEDIATE"));
    else if (!conexao.transaction())
        throw ErroBanco::deQSqlError(conexao.lastError(), QStringLiteral("begin transaction"));
    m_profundidade = 1;
    const auto desfazer = [&] {
        if (sqlite) {
            QSqlQuery q(conexao);
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            conexao.rollback();
        }
    };
    try {
        trabalho();
    } catch (...) {
        m_profundidade = 0;
        desfazer();
        throw;
    }
    m_profundidade = 0;
    if (sqlite) {
        QSqlQuery q(conexao);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            const QSqlError erro = q.lastError();
            desfazer();
            throw ErroBanco::deQSqlError(erro, QStringLiteral("COMMIT"));
        }
    } else if (!conexao.commit()) {
        const QSqlError erro = conexao.lastError();
        conexao.rollback();
        throw ErroBanco::deQSqlError(erro, QStringLiteral("commit"));
    }
}

bool Banco::existeTabela(const QString &tabela) const
{
    const QStringList tabelas = db().tables(QSql::Tables);
    for (const QString &t : tabelas)
        if (t.compare(tabela, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
