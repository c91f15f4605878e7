// Times a register window over a large table: a window built on the base
// register window over the data module's qryFunTDd, listing one project of
// 100,000 data functions. Measured from the user's side: the window built
// and shown until its first rows are painted, a search typed and Enter
// pressed until the narrowed list is painted, a second search that refines
// the first, ordering by a column, "Último" (the end of the order read
// backwards), the page before it scrolled up to, and the scroll bar dragged
// to the end. The statistics an import leaves are brought up to date after
// the rows are generated, unless "sem-estatisticas" is given. SQLite
// always; Firebird too when the test server of scripts/start-firebird.sh is
// configured (ZOR_FB_DIR...).
//
// With "outras=N" the project's functions come after N functions of another
// project of the same application. On SQLite every step is measured again
// without the index that leads with the project (FUN_TD_D_IDX_PROJETO_CHAVE),
// as databases had it before.
//
//   xvfb-run -a bench_registros_janela [functions=100000] [repetitions=7] [sem-estatisticas] [outras=N]
//   (or QT_QPA_PLATFORM=offscreen)
#include "BancoFirebirdTeste.h"

#include "core/Estatisticas.h"
#include "data/Conjunto.h"
#include "data/TfDMZor.h"
#include "platform/IniArquivo.h"
#include "registers/TfPadraoCadastro.h"
#include "settings/Configuracao.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{

void falhar(const QString &texto)
{
    std::fprintf(stderr, "bench_registros_janela: %s\n", qPrintable(texto));
    std::exit(1);
}

// A data function register as the counting screens will have it: the base
// register window bound to qryFunTDd, one project's functions.
class JanelaFuncoes : public TfPadraoCadastro
{
public:
    explicit JanelaFuncoes(TfDMZor &dm) : TfPadraoCadastro(dm)
    {
        setObjectName(QStringLiteral("fBenchFuncoes"));
        definirConjunto(dm.consulta(QStringLiteral("qryFunTDd")));
        definirColunasGrade({{QStringLiteral("ID_FTD"), {}},
                             {QStringLiteral("FUNCAO"), {}},
                             {QStringLiteral("DESCRICAO"), {}},
                             {QStringLiteral("REG_LOGICOS"), {}},
                             {QStringLiteral("ITENS_DADOS"), {}},
                             {QStringLiteral("COMPLEXIDADE"), {}},
                             {QStringLiteral("PONTOS_FUNCAO"), {}}});
        definirSelectBase(QStringLiteral(" select * from FUN_TD_D "));
        definirFiltro(QStringLiteral(" where CO_APLICATIVO = ? and CO_PROJETO = ? "),
                      {QStringLiteral("APL"), QStringLiteral("P01")});
        // The function registers' own order.
        definirOrdemPadrao(QStringLiteral(" order by ID_FTD "));
        resize(1000, 700);
    }

    // What a click on a cell of the column and a search with Enter do.
    void pesquisar(const QString &campo, const QString &texto)
    {
        for (int p = 0; p < quantidadeColunas(); ++p)
            if (CampoColuna(p) == campo)
                definirColunaPesquisa(p);
        edtSearchText->setText(texto);
        edtSearchTextKeyPress();
    }
    void ordenar(const QString &campo, bool descendente)
    {
        for (int p = 0; p < quantidadeColunas(); ++p)
            if (CampoColuna(p) == campo)
                marcarColuna(p);
        (descendente ? btnDescending : btnAscending)->click();
    }
    void ultimo() { btnLast->click(); }
    void atualizar() { btnRefresh->click(); }
    QTableView *grade() const { return DBGrid; }
};

// Shown on screen: events processed and the window painted.
void pintar(QWidget &janela)
{
    QApplication::processEvents();
    janela.repaint();
}

struct Medida {
    const char *nome;
    std::vector<double> ms;
    QString observacao;
    std::vector<double> cpu; // processor time of the process, ms
};

double processadorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// n functions of project P01, after `outras` functions of another project
// of the same application (lower ids: a baseline that came first).
void gerar(Banco &banco, int n, int outras = 0)
{
    static const char *funcoes[] = {"ALI", "AIE"};
    static const char *complexidades[] = {"Simples", "Média", "Complexa"};
    banco.transacao([&] {
        QSqlQuery q(banco.db());
        if (!q.prepare(QStringLiteral("insert into FUN_TD_D (ID_FTD, CO_APLICATIVO, CO_PROJETO, FUNCAO, DESCRICAO, REG_LOGICOS, ITENS_DADOS, COMPLEXIDADE, PONTOS_FUNCAO) values (?, ?, ?, ?, ?, ?, ?, ?, ?)")))
            throw ErroBanco::deQSqlError(q.lastError());
        for (int i = 1; i <= outras + n; ++i) {
            // One in a hundred descriptions says "Média".
            const QString descricao = i % 100 == 0 ? QStringLiteral("Média de vendas por região %1").arg(i)
                                                   : QStringLiteral("Cadastro de clientes número %1").arg(i);
            q.bindValue(0, i);
            q.bindValue(1, QStringLiteral("APL"));
            q.bindValue(2, i <= outras ? QStringLiteral("P00") : QStringLiteral("P01"));
            q.bindValue(3, QString::fromLatin1(funcoes[i % 2]));
            q.bindValue(4, descricao);
            q.bindValue(5, 1 + i % 5);
            q.bindValue(6, 1 + i % 60);
            q.bindValue(7, QString::fromUtf8(complexidades[i % 3]));
            q.bindValue(8, 7.0 + i % 3 * 3);
            if (!q.exec())
                throw ErroBanco::deQSqlError(q.lastError());
        }
    });
}

// Every step, or with `soFim` only those that read the end of the list.
void medir(const char *motor, TfDMZor &dm, int repeticoes, bool soFim = false)
{
    std::vector<Medida> medidas;
    auto cronometrar = [&](const char *nome, const std::function<void(JanelaFuncoes &)> &preparar,
                           const std::function<QString(JanelaFuncoes &)> &passo) {
        Medida m{nome, {}, {}, {}};
        for (int r = 0; r < repeticoes; ++r) {
            auto janela = std::make_unique<JanelaFuncoes>(dm);
            if (preparar) {
                janela->show();
                pintar(*janela);
                preparar(*janela);
                pintar(*janela);
            }
            QElapsedTimer t;
            const double cpu = processadorMs();
            t.start();
            const QString observacao = passo(*janela);
            pintar(*janela);
            m.ms.push_back(t.nsecsElapsed() / 1e6);
            m.cpu.push_back(processadorMs() - cpu);
            if (r == 0)
                m.observacao = observacao;
            janela->close();
        }
        medidas.push_back(m);
    };
    auto linhas = [](JanelaFuncoes &j) {
        return QStringLiteral("%1 linhas lidas").arg(j.grade()->model()->rowCount());
    };

    if (!soFim) {
        cronometrar("abrir a janela até as primeiras linhas", nullptr, [&](JanelaFuncoes &j) {
            j.show();
            return linhas(j);
        });
        cronometrar("pesquisa \"media\" em Descrição (Enter)", nullptr, [&](JanelaFuncoes &j) {
            j.pesquisar(QStringLiteral("DESCRICAO"), QStringLiteral("media"));
            return linhas(j);
        });
        cronometrar(
            "refinar: + Complexidade \"complexa\"",
            [](JanelaFuncoes &j) { j.pesquisar(QStringLiteral("DESCRICAO"), QStringLiteral("media")); },
            [&](JanelaFuncoes &j) {
                j.pesquisar(QStringLiteral("COMPLEXIDADE"), QStringLiteral("complexa"));
                return linhas(j) + QStringLiteral(", ") + QString::number(j.Filtro().condicoes().size()) +
                       QStringLiteral(" condições");
            });
        cronometrar(
            "refinar de novo: + Itens Dados = 21",
            [](JanelaFuncoes &j) {
                j.pesquisar(QStringLiteral("DESCRICAO"), QStringLiteral("media"));
                j.pesquisar(QStringLiteral("COMPLEXIDADE"), QStringLiteral("complexa"));
            },
            [&](JanelaFuncoes &j) {
                j.pesquisar(QStringLiteral("ITENS_DADOS"), QStringLiteral("21"));
                return linhas(j);
            });
        cronometrar("pesquisa sem resultado em Descrição", nullptr, [&](JanelaFuncoes &j) {
            j.pesquisar(QStringLiteral("DESCRICAO"), QStringLiteral("inexistente"));
            return linhas(j);
        });
        cronometrar(
            "ordenar por Descrição decrescente", [](JanelaFuncoes &) {},
            [&](JanelaFuncoes &j) {
                j.ordenar(QStringLiteral("DESCRICAO"), true);
                return j.grade()->model()->index(0, 4).data().toString();
            });
        cronometrar(
            "Atualiza dados", [](JanelaFuncoes &) {},
            [&](JanelaFuncoes &j) {
                j.atualizar();
                return linhas(j);
            });
    }
    cronometrar(
        "Último", [](JanelaFuncoes &) {},
        [&](JanelaFuncoes &j) {
            j.ultimo();
            return linhas(j) + QStringLiteral(", última ") + j.grade()->model()->index(j.grade()->model()->rowCount() - 1, 0).data().toString();
        });
    cronometrar(
        "Último, depois subir uma página", [](JanelaFuncoes &j) { j.ultimo(); },
        [&](JanelaFuncoes &j) {
            j.grade()->verticalScrollBar()->setValue(0);
            return linhas(j);
        });
    cronometrar(
        "arrastar a barra até o fim", [](JanelaFuncoes &) {},
        [&](JanelaFuncoes &j) {
            QScrollBar *barra = j.grade()->verticalScrollBar();
            barra->setValue(barra->maximum());
            return linhas(j);
        });

    std::printf("\n%s\n", motor);
    std::printf("  %-44s %9s %9s %12s  %s\n", "operação", "mediana", "máximo", "processador", "");
    for (const Medida &m : medidas)
        std::printf("  %-44s %7.1f ms %6.1f ms %9.1f ms  %s\n", m.nome, mediana(m.ms),
                    *std::max_element(m.ms.begin(), m.ms.end()), mediana(m.cpu), qPrintable(m.observacao));
}

// A data module on a new installation in `pasta`: SQLite, or the Firebird
// database `caminhoFirebird` when given.
std::unique_ptr<TfDMZor> conectar(const QString &pasta, const QString &caminhoFirebird, Configuracao *&cfg,
                                  Contexto &ctx)
{
    const QString ini = QDir(pasta).filePath(QStringLiteral("Zelmora.ini"));
    QFile::remove(ini);
    IniArquivo arquivo(ini);
    if (caminhoFirebird.isEmpty()) {
        const QString dados = QDir(pasta).filePath(QStringLiteral("dados"));
        QDir().mkpath(dados);
        arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("ServerName"), dados);
    } else {
        BancoFirebirdTeste::configurar(arquivo, caminhoFirebird);
    }
    arquivo.escrever(QStringLiteral("CurrentVersion"), QStringLiteral("RootDirectory"), pasta);
    if (!arquivo.gravar())
        falhar(QStringLiteral("não foi possível gravar ") + ini);
    cfg = new Configuracao(ini);
    auto dm = std::make_unique<TfDMZor>(*cfg, ctx);
    dm->definirAviso([](const QString &) {});
    if (!dm->db_ZorBeforeConnect())
        falhar(dm->erro());
    return dm;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    // "sem-estatisticas": the rows as written, without the statistics an
    // import or a merge brings up to date (the former state).
    bool comEstatisticas = true;
    int outras = 0;
    for (int i = 3; i < argc; ++i) {
        if (qstrcmp(argv[i], "sem-estatisticas") == 0)
            comEstatisticas = false;
        else if (qstrncmp(argv[i], "outras=", 7) == 0)
            outras = std::max(0, std::atoi(argv[i] + 7));
    }
    std::printf("janela de registro sobre %d funções de um projeto (depois de %d de outro), %d repetições, "
                "plataforma %s\n",
                n, outras, repeticoes, qPrintable(QApplication::platformName()));

    try {
        {
            QTemporaryDir pasta;
            Contexto ctx;
            Configuracao *cfg = nullptr;
            auto dm = conectar(pasta.path(), {}, cfg, ctx);
            QElapsedTimer t;
            t.start();
            gerar(dm->banco(), n, outras);
            std::printf("SQLite: %d funções geradas em %.1f s\n", n + outras, t.elapsed() / 1000.0);
            if (comEstatisticas) {
                t.restart();
                Estatisticas::Atualizar(dm->banco());
                std::printf("SQLite: estatísticas em %.1f s\n", t.elapsed() / 1000.0);
            }
            medir("SQLite (arquivo WAL)", *dm, repeticoes);
            // The baseline of the same run: the key of the whole table walked.
            dm->banco().executar(QStringLiteral("drop index FUN_TD_D_IDX_PROJETO_CHAVE"));
            medir("SQLite sem FUN_TD_D_IDX_PROJETO_CHAVE (antes)", *dm, repeticoes);
            dm.reset();
            delete cfg;
        }
        if (BancoFirebirdTeste::disponivel()) {
            QString erro;
            const QString caminho =
                BancoFirebirdTeste::criar(QStringLiteral("bench_registros_janela"), &erro);
            if (caminho.isEmpty())
                falhar(erro);
            QTemporaryDir pasta;
            Contexto ctx;
            Configuracao *cfg = nullptr;
            auto dm = conectar(pasta.path(), caminho, cfg, ctx);
            QElapsedTimer t;
            t.start();
            gerar(dm->banco(), n, outras);
            std::printf("\nFirebird: %d funções geradas em %.1f s\n", n + outras, t.elapsed() / 1000.0);
            if (comEstatisticas) {
                t.restart();
                Estatisticas::Atualizar(dm->banco());
                std::printf("Firebird: estatísticas em %.1f s\n", t.elapsed() / 1000.0);
            }
            medir("Firebird (servidor local)", *dm, repeticoes);
            // The baseline of the same run: the end of the list without the
            // descending copy of the key, as databases had it before.
            dm->banco().transacao(
                [&] { dm->banco().executar(QStringLiteral("drop index FUN_TD_D_IDX_CHAVE_DESC")); });
            medir("Firebird sem FUN_TD_D_IDX_CHAVE_DESC (antes)", *dm, repeticoes, true);
            dm.reset();
            delete cfg;
        } else {
            std::printf("\nFirebird: %s\n", qPrintable(BancoFirebirdTeste::motivoIndisponivel()));
        }
    } catch (const ErroBanco &e) {
        falhar(e.texto() + QStringLiteral(" [") + e.sql() + QLatin1Char(']'));
    }
    return 0;
}
