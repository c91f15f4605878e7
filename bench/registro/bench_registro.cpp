// Times the function register over a large table: opening the qryFunTDd
// dataset and showing its first rows through the model, a search that adds
// conditions with bound values, an order on a column without index, reading
// every row, and saving one new function. SQLite always; Firebird too when
// the test server of scripts/start-firebird.sh is configured (ZOR_FB_DIR...).
//
//   bench_registro [functions=100000] [repetitions=5]
#include "BancoFirebirdTeste.h"

#include "core/Banco.h"
#include "data/Conjunto.h"
#include "data/ConsultasCadastro.h"
#include "data/Esquema.h"
#include "data/FuncoesSQLite.h"
#include "data/ModeloConjunto.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{

// The number of rows lerPrimeiraTela reads at most.
const int LinhasVisiveis = 40; // what a grid of a maximized window shows

// Returns VmRSS from /proc/self/status in kB. The line "VmRSS:   123456 kB" yields 123456. It
// returns 0 when the file cannot be opened or has no such line.
long memoriaKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void falhar(const QString &texto)
{
    std::fprintf(stderr, "bench_registro: %s\n", qPrintable(texto));
    std::exit(1);
}

// Runs each creation statement of the schema for this engine, in order.
void criarTabelas(Banco &banco)
{
    for (const QString &sql : Esquema::scriptCriacao(banco.motor()))
        banco.executar(sql);
}

// n functions over 7 projects of one application; one in a hundred has
// "Média" in its description, the target of the search.
void gerar(Banco &banco, int n)
{
    static const char *funcoes[] = {"ALI", "AIE"};
    static const char *complexidades[] = {"BAIXA", "MÉDIA", "ALTA"};
    banco.transacao([&] {
        QSqlQuery q(banco.db());
        if (!q.prepare(QStringLiteral("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw ErroBanco::deQSqlError(q.lastError());
        for (int i = 1; i <= n; ++i) {
            const QString descricao = i % 100 == 0 ? QStringLiteral("Média de vendas por região %1").arg(i)
                                                   : QStringLiteral("Cadastro de clientes número %1").arg(i);
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("APL"));
            // Projects P00 to P06 come from i % 7. Since 100 % 7 is 2, the "Média" rows with id
            // 100k fall in P03 when k % 7 == 5, which gives 143 rows for n = 100,000.
            q.bindValue(2, QStringLiteral("P%1").arg(i % 7, 2, 10, QLatin1Char('0')));
            q.bindValue(3, QString::fromLatin1(funcoes[i % 2]));
            q.bindValue(4, descricao);
            q.bindValue(5, 1 + i % 5);
            q.bindValue(6, 1 + i % 60);
            q.bindValue(7, QString::fromUtf8(complexidades[i % 3]));
            // Parsed as 7.0 + (i % 3) * 3, giving 7, 10 or 13.
            q.bindValue(8, 7.0 + i % 3 * 3);
            if (!q.exec())
                throw ErroBanco::deQSqlError(q.lastError());
        }
    });
}

// One timed operation: its label, one time per repetition, and the note from the first repetition.
struct Medida {
    const char *nome;
    std::vector<double> ms;
    QString observacao;
};

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // An empty list gives 0. For an even count this is the upper middle.
    return v.empty() ? 0 : v[v.size() / 2];
}

// The grid's first screen: the model's rows and every cell of them read once.
int lerPrimeiraTela(ModeloConjunto &modelo)
{
    int celulas = 0;
    for (int l = 0; l < std::min(LinhasVisiveis, modelo.rowCount()); ++l)
        for (int k = 0; k < modelo.columnCount(); ++k)
            celulas += modelo.data(modelo.index(l, k)).isValid() ? 1 : 0;
    return celulas;
}

// cronometrar runs each step repeticoes times and records the order of the calls; the table is
// printed only after every step has run.
void medir(const char *motor, Banco &banco, int repeticoes)
{
    std::vector<Medida> medidas;
    auto cronometrar = [&](const char *nome, const std::function<QString()> &passo) {
        Medida m{nome, {}, {}};
        for (int r = 0; r < repeticoes; ++r) {
            QElapsedTimer t;
            t.start();
            const QString observacao = passo();
            m.ms.push_back(t.nsecsElapsed() / 1e6);
            if (r == 0) // later runs reuse memory the first one freed
                m.observacao = observacao;
        }
        medidas.push_back(m);
    };

    // Each repetition builds a new qryFunTDd dataset and model, so every run opens the query from
    // nothing.
    cronometrar("abrir qryFunTDd + primeira tela", [&] {
        std::unique_ptr<Conjunto> c(ConsultasCadastro::criarConsulta(QStringLiteral("qryFunTDd"), banco));
        ModeloConjunto modelo(c.get());
        c->abrir();
        lerPrimeiraTela(modelo);
        return QStringLiteral("%1 linhas lidas").arg(modelo.rowCount());
    });
    cronometrar("pesquisa: + upper(DESCRICAO) like '%MÉDIA%'", [&] {
        std::unique_ptr<Conjunto> c(ConsultasCadastro::criarConsulta(QStringLiteral("qryFunTDd"), banco));
        ModeloConjunto modelo(c.get());
        // The filter and its bound values are set before abrir.
        c->definirFiltro(QStringLiteral(" where CO_APLICATIVO = ? and upper(DESCRICAO) like ?"),
                         {QStringLiteral("APL"), QStringLiteral("%MÉDIA%")});
        c->abrir();
        lerPrimeiraTela(modelo);
        return QStringLiteral("%1 linhas lidas").arg(modelo.rowCount());
    });
    cronometrar("pesquisa refinada: + CO_PROJETO = 'P03'", [&] {
        std::unique_ptr<Conjunto> c(ConsultasCadastro::criarConsulta(QStringLiteral("qryFunTDd"), banco));
        ModeloConjunto modelo(c.get());
        c->definirFiltro(
            QStringLiteral(" where CO_APLICATIVO = ? and upper(DESCRICAO) like ? and CO_PROJETO = ?"),
            {QStringLiteral("APL"), QStringLiteral("%MÉDIA%"), QStringLiteral("P03")});
        c->abrir();
        lerPrimeiraTela(modelo);
        // Here the note is quantidade() rather than the model's rowCount().
        return QStringLiteral("%1 linhas (todas)").arg(c->quantidade());
    });
    cronometrar("ordenar por DESCRICAO desc + primeira tela", [&] {
        std::unique_ptr<Conjunto> c(ConsultasCadastro::criarConsulta(QStringLiteral("qryFunTDd"), banco));
        ModeloConjunto modelo(c.get());
        // Only ordenarPor precedes the reading. The note is the DESCRICAO at the current row.
        c->ordenarPor(QStringLiteral("DESCRICAO"), true);
        lerPrimeiraTela(modelo);
        return c->valor(QStringLiteral("DESCRICAO")).toString();
    });
    cronometrar("ler todas as linhas (Último)", [&] {
        std::unique_ptr<Conjunto> c(ConsultasCadastro::criarConsulta(QStringLiteral("qryFunTDd"), banco));
        // The memory reading is taken before abrir; after Ultimo the difference is shown in MB
        // with one decimal.
        const long antes = memoriaKb();
        c->abrir();
        c->Ultimo();
        return QStringLiteral("%1 linhas, +%2 MB")
            .arg(c->quantidadeBuscada())
            .arg((memoriaKb() - antes) / 1024.0, 0, 'f', 1);
    });
    // Ids start above 1,000,000 and increase on every inclusion in the run, shared by all the
    // datasets below, so no two inclusions reuse an id.
    int proximoId = 1000000;
    // One inclusion: Incluir, three fields set, Gravar, then AplicarAtualizacoes. Any failure ends
    // the process.
    auto incluir = [&](Conjunto &c) {
        QString erro;
        if (!c.Incluir(&erro))
            falhar(erro);
        c.definirValor(QStringLiteral("ID_FTD"), ++proximoId);
        c.definirValor(QStringLiteral("CO_APLICATIVO"), QStringLiteral("APL"));
        c.definirValor(QStringLiteral("DESCRICAO"), QStringLiteral("Nova função"));
        if (!c.Gravar(&erro))
            falhar(erro);
        c.AplicarAtualizacoes();
    };
    cronometrar("primeira inclusão aplicada (lê o resto antes)", [&] {
        std::unique_ptr<Conjunto> c(ConsultasCadastro::criarConsulta(QStringLiteral("qryFunTDd"), banco));
        c->abrir();
        incluir(*c);
        return QStringLiteral("%1 linhas na lista").arg(c->quantidadeBuscada());
    });
    {
        // This dataset is shared by the two measures below. One inclusion is made before timing,
        // so the timed ones are all later inclusions.
        std::unique_ptr<Conjunto> c(ConsultasCadastro::criarConsulta(QStringLiteral("qryFunTDd"), banco));
        c->abrir();
        incluir(*c);
        cronometrar("inclusões seguintes na mesma lista", [&] {
            incluir(*c);
            return QStringLiteral("uma transação cada");
        });
        cronometrar("alteração aplicada", [&] {
            QString erro;
            // Each repetition moves to the same position and adds 1 to its ITENS_DADOS.
            c->irPara(50000);
            if (!c->Alterar(&erro))
                falhar(erro);
            c->definirValor(QStringLiteral("ITENS_DADOS"),
                            c->valor(QStringLiteral("ITENS_DADOS")).toInt() + 1);
            if (!c->Gravar(&erro))
                falhar(erro);
            c->AplicarAtualizacoes();
            return QString();
        });
    }

    std::printf("\n%s\n", motor);
    std::printf("  %-46s %9s %9s  %s\n", "operação", "mediana", "mínimo", "");
    // The median and the minimum are printed for each operation.
    for (const Medida &m : medidas)
        std::printf("  %-46s %7.1f ms %6.1f ms  %s\n", m.nome, mediana(m.ms),
                    *std::min_element(m.ms.begin(), m.ms.end()), qPrintable(m.observacao));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // n comes from atoi with no lower bound.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("qryFunTDd sobre %d funções, %d repetições\n", n, repeticoes);

    QTemporaryDir pasta;
    try {
        {
            // The handle lives in an inner scope. The connection stays registered as
            // "bench_sqlite", and Banco later opens it by that name. The SQLite functions are
            // registered on it, and the journal is set to WAL.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_sqlite"));
            db.setDatabaseName(pasta.filePath(QStringLiteral("Zelmora.sqlite")));
            if (!db.open())
                falhar(db.lastError().text());
            registrarFuncoesSQLite(db);
            QSqlQuery(db).exec(QStringLiteral("pragma journal_mode=wal"));
        }
        Banco sqlite(QStringLiteral("bench_sqlite"), Motor::SQLite);
        criarTabelas(sqlite);
        QElapsedTimer t;
        t.start();
        gerar(sqlite, n);
        std::printf("SQLite: %d funções geradas em %.1f s\n", n, t.elapsed() / 1000.0);
        medir("SQLite (arquivo WAL)", sqlite, repeticoes);

        // Without a configured server, only the reason is printed.
        if (BancoFirebirdTeste::disponivel()) {
            QString erro;
            const QString caminho = BancoFirebirdTeste::criar(QStringLiteral("bench_registro"), &erro);
            if (caminho.isEmpty())
                falhar(erro);
            {
                // The opened handle is dropped at the end of the scope; Banco reaches the
                // connection through its name.
                QSqlDatabase db = BancoFirebirdTeste::abrir(caminho, QStringLiteral("bench_firebird"), &erro);
                if (!db.isOpen())
                    falhar(erro);
            }
            Banco firebird(QStringLiteral("bench_firebird"), Motor::Firebird);
            criarTabelas(firebird);
            // The same timer is reused for the Firebird generation.
            t.restart();
            gerar(firebird, n);
            std::printf("\nFirebird: %d funções geradas em %.1f s\n", n, t.elapsed() / 1000.0);
            medir("Firebird (servidor local)", firebird, repeticoes);
        } else {
            std::printf("\nFirebird: %s\n", qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        }
    } catch (const ErroBanco &e) {
        falhar(e.texto() + QStringLiteral(" [") + e.sql() + QLatin1Char(']'));
    }
    return 0;
}
